"""The form generators on small form definitions: what they write and what they refuse."""

import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

GENERATORS = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "generators")

FORM = """<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>TForm1</class>
 <widget class="QWidget" name="TForm1">
  <property name="windowTitle"><string>Title "quoted" \\ back</string></property>
  <property name="font"><font><family>Face</family><pointsize>9</pointsize></font></property>
  <property name="designPosition" stdset="0"><point><x>1</x><y>2</y></point></property>
  <property name="pixelsPerInch" stdset="0"><number>96</number></property>
  <property name="textHeight" stdset="0"><number>12</number></property>
  <property name="colorRole" stdset="0"><string>Button</string></property>
  {controls}
 </widget>
 <tabstops><tabstop>Edit2</tabstop><tabstop>Edit1</tabstop></tabstops>
 <connections>
  <connection><sender>Edit2</sender><signal>textChanged(QString)</signal><receiver>TForm1</receiver><slot>Edit2Change()</slot></connection>
 </connections>
</ui>
"""

CONTROLS = """
  <widget class="QLabel" name="Label1">
   <property name="geometry"><rect><x>3</x><y>4</y><width>5</width><height>6</height></rect></property>
   <property name="text"><string>距離</string></property>
  </widget>
  <widget class="QLabel" name="Label2">
   <property name="geometry"><rect><x>20</x><y>4</y><width>5</width><height>6</height></rect></property>
   <property name="text"><string>単価</string></property>
   <property name="buddy"><cstring>Edit2</cstring></property>
  </widget>
  <widget class="TEdit" name="Edit1">
   <property name="geometry"><rect><x>10</x><y>20</y><width>30</width><height>40</height></rect></property>
   <property name="font"><font><family>Face</family><pointsize>15</pointsize></font></property>
   <property name="focusPolicy"><enum>Qt::ClickFocus</enum></property>
   <property name="colorRole" stdset="0"><string>Midlight</string></property>
   <property name="text"><string>0</string></property>
   <property name="readOnly"><bool>true</bool></property>
   <property name="accessibleName"><string notr="true">単価 "A" &lt;1&gt;</string></property>
   <property name="accessibleDescription"><string notr="true">1行目\の価格 &amp; B</string></property>
  </widget>
  <widget class="TEdit" name="Edit2">
   <property name="geometry"><rect><x>1</x><y>1</y><width>1</width><height>1</height></rect></property>
   <property name="colorRole" stdset="0"><string>Base</string></property>
   <property name="text"><string>0</string></property>
  </widget>
"""

TEMPLATE = "<html lang={{lang}}><title>{{title}}</title><meta content={{theme_colour}}>" \
    "<meta content={{theme_colour_dark}}><style>{{form_style}}</style><form>{{form}}</form></html>"


def generate(generator, controls, arguments, outputs):
    """Runs a generator on a form with these controls, in a folder of its own that also holds
    the page template; arguments name files in that folder. Returns (exit code, the outputs'
    texts or None where not written, error text)."""
    with tempfile.TemporaryDirectory() as folder:
        for name, text in (("form.ui", FORM.replace("{controls}", controls)),
                           ("page.html", TEMPLATE)):
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                f.write(text)
        result = subprocess.run([sys.executable, os.path.join(GENERATORS, generator)] +
                                [os.path.join(folder, a) for a in arguments],
                                capture_output=True, text=True)
        texts = []
        for name in outputs:
            path = os.path.join(folder, name)
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    texts.append(f.read())
            else:
                texts.append(None)
        return result.returncode, texts, result.stderr


def run(controls):
    code, (text,), error = generate("win_form_table.py", controls, ["form.ui", "form.inc"],
                                   ["form.inc"])
    return code, text, error


def run_web(controls):
    """The page and manifest written for a form: (exit code, page, manifest, error text)."""
    code, (page, manifest), error = generate(
        "web_form.py", controls, ["form.ui", "page.html", ""],
        ["index.html", "manifest.webmanifest"])
    return code, page, manifest, error


class Elements(html.parser.HTMLParser):
    """The page's elements in document order, each as (tag, attributes, text)."""

    def __init__(self, page):
        super().__init__()
        self.elements = []
        self.feed(page)

    def handle_starttag(self, tag, attrs):
        self.elements.append([tag, dict(attrs), ""])

    def handle_data(self, data):
        if self.elements:
            self.elements[-1][2] = (self.elements[-1][2] + data).strip()


def css_rules(page):
    """The page's style as {media: {selector: {property: value}}}, with None for the rules
    outside any @media; declarations of one selector are merged in their order."""
    style = re.search(r"<style>(.*)</style>", page, re.S).group(1)
    rules = {}

    def parse(text, media):
        at = 0
        while (opening := text.find("{", at)) >= 0:
            depth, end = 1, opening + 1
            while depth:
                depth += {"{": 1, "}": -1}.get(text[end], 0)
                end += 1
            head, body = text[at:opening].strip(), text[opening + 1:end - 1]
            if head.startswith("@media"):
                parse(body, head[len("@media"):].strip())
            else:
                declarations = rules.setdefault(media, {}).setdefault(head, {})
                for declaration in body.split(";"):
                    if ":" in declaration:
                        name, value = declaration.split(":", 1)
                        declarations[name.strip()] = value.strip()
            at = end

    parse(style, None)
    return rules


def pixels(value):
    match = re.fullmatch(r"([\d.]+)px", value)
    if match is None:
        raise AssertionError(f"not a length in pixels: {value!r}")
    return float(match.group(1))


def contrast(foreground, background):
    """WCAG's contrast ratio of two colours written #rrggbb."""
    def luminance(colour):
        channels = [int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5)]
        r, g, b = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    lighter, darker = sorted((luminance(foreground), luminance(background)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


class GenerateFormTableTest(unittest.TestCase):
    def test_writes_each_control_with_its_settings(self):
        code, text, _ = run(CONTROLS)
        self.assertEqual(code, 0)
        self.assertIn('L"Title \\"quoted\\" \\\\ back"', text)
        self.assertIn("    1, 2,\n", text)
        self.assertIn('{ControlKind::kLabel, "Label1", 2001, 3, 4, 5, 6, L"\\u8DDD\\u96E2", 0, '
                      'SystemColour::kButtonFace, false, false, -1, false, L"", L""},', text)
        # Read-only, click focus only, own font, second in the tab order, no handler, and the
        # names for screen readers escaped as the captions are.
        self.assertIn('{ControlKind::kEdit, "Edit1", 1001, 10, 20, 30, 40, L"0", 15, '
                      "SystemColour::k3DLight, true, false, 1, false, "
                      'L"\\u5358\\u4FA1 \\"A\\" <1>", L"1\\u884C\\u76EE\\\\\\u306E\\u4FA1\\u683C & B"},', text)
        self.assertIn('{ControlKind::kEdit, "Edit2", 1002, 1, 1, 1, 1, L"0", 0, '
                      'SystemColour::kWindow, false, true, 0, true, L"", L""},', text)

    def test_refuses_what_it_cannot_place(self):
        cases = {
            "unknown class": CONTROLS.replace('class="QLabel"', 'class="QPushButton"'),
            "name of another kind": CONTROLS.replace('name="Label1"', 'name="Edit9"'),
            "unknown colour role": CONTROLS.replace("Midlight", "Shadow"),
            "no geometry": CONTROLS.replace(
                '<property name="geometry"><rect><x>3</x><y>4</y><width>5</width><height>6</height></rect></property>', ""),
        }
        for what, controls in cases.items():
            with self.subTest(what):
                code, text, error = run(controls)
                self.assertEqual(code, 1)
                self.assertIsNone(text)
                self.assertIn("form.ui", error)


class GeneratePageTest(unittest.TestCase):
    def test_places_each_control_in_design_pixels(self):
        code, page, _, error = run_web(CONTROLS)
        self.assertEqual(code, 0, error)
        rules = css_rules(page)[None]
        # The form is the controls' bounding box; one design pixel is --u.
        self.assertEqual(rules["#Form1"], {
            "--u": "min(1px,(100vw - 16px) / 40)", "width": "calc(40 * var(--u))",
            "height": "calc(60 * var(--u))", "font-family": "var(--form-face)",
            "font-size": "calc(12 * var(--u))", "background": "var(--button)",
            "color": "var(--window-text)"})
        self.assertEqual(rules[":root"]["--form-face"].split(",")[:4],
                         ['"Face"', '"MS PGothic"', '"IPAPGothic"', '"IPA Pゴシック"'])
        self.assertTrue(rules[":root"]["--form-face"].endswith('"Droid Sans Japanese",sans-serif'))
        # A label takes its caption's width, and in the window's colour no background of its own.
        self.assertEqual(rules["#Label1"], {
            "left": "calc(3 * var(--u))", "top": "calc(4 * var(--u))",
            "height": "calc(6 * var(--u))", "line-height": "calc(6 * var(--u))"})
        self.assertEqual(rules["#Edit1"], {
            "left": "calc(10 * var(--u))", "top": "calc(20 * var(--u))",
            "width": "calc(30 * var(--u))", "height": "calc(40 * var(--u))",
            "font-size": "calc(20 * var(--u))", "background": "var(--midlight)"})
        self.assertEqual(rules["#Edit2"]["background"], "var(--base)")
        # The browser's frame in the window's colour, light and dark.
        self.assertIn('<html lang=ja><title>Title &quot;quoted&quot; \\ back</title>'
                      '<meta content=#f0f0f0><meta content=#202020>', page)

    def test_colours_of_each_theme_with_readable_text(self):
        _, page, _, _ = run_web(CONTROLS)
        rules = css_rules(page)
        themes = {"light": rules[None][":root"],
                  "dark": rules["(prefers-color-scheme:dark)"][":root"],
                  "forced": rules["(forced-colors:active)"][":root"]}
        roles = ["--button", "--base", "--midlight", "--light", "--dark", "--shadow",
                 "--window-text", "--text", "--read-only-text"]
        for theme, colours in themes.items():
            with self.subTest(theme):
                self.assertLessEqual(set(roles), set(colours))
        # The system's colours where the user forces them: fields, greyed results, the bevel.
        self.assertEqual({role: themes["forced"][role] for role in roles}, {
            "--button": "Canvas", "--base": "Field", "--midlight": "Field",
            "--light": "ButtonBorder", "--dark": "ButtonBorder", "--shadow": "ButtonBorder",
            "--window-text": "CanvasText", "--text": "FieldText", "--read-only-text": "GrayText"})
        for theme in ("light", "dark"):
            colours = dict(themes[theme])
            if colours["--read-only-text"].startswith("var("):
                colours["--read-only-text"] = colours[colours["--read-only-text"][4:-1]]
            for text, surface in (("--window-text", "--button"), ("--text", "--base"),
                                  ("--read-only-text", "--midlight"),
                                  ("--read-only-text", "--base")):
                with self.subTest(theme=theme, text=text, surface=surface):
                    self.assertGreaterEqual(contrast(colours[text], colours[surface]), 4.5)
        # The light theme is the window's on Windows.
        self.assertEqual(themes["light"]["--button"], "#f0f0f0")

    def test_touch_layout_in_reading_order_with_sizes_for_a_finger(self):
        _, page, _, _ = run_web(CONTROLS)
        rules = css_rules(page)
        media = [m for m in rules if m and "max-width" in m]
        self.assertEqual(len(media), 1, media)
        touch = rules[media[0]]
        self.assertEqual(touch["#Form1"]["display"], "grid")
        field = touch["#Form1 .field>input"]
        self.assertGreaterEqual(pixels(field["height"]), 44)
        self.assertGreaterEqual(pixels(field["font-size"]), 16)
        self.assertGreaterEqual(pixels(touch["#Form1"]["font-size"]), 14)
        self.assertGreaterEqual(pixels(touch["#Form1>label"]["font-size"]), 14)
        # Read row by row from the top: Edit2 (top 1), the note Label1 (top 4), Edit1 (top 20);
        # Label2 names Edit2, whose own caption takes its place.
        self.assertEqual(touch["#Form1 #Edit2-field"], {"grid-row": "1"})
        self.assertEqual(touch["#Form1 #Label1"]["grid-row"], "2")
        self.assertEqual(touch["#Label2"], {"display": "none"})
        emphasised = touch["#Form1 #Edit1-field"]
        self.assertEqual(emphasised["grid-row"], "3")
        self.assertIn("margin-top", emphasised)
        # Edit1, in the form's larger type, stays in view and is larger still.
        self.assertEqual((emphasised["position"], emphasised["bottom"]), ("sticky", "0"))
        self.assertGreater(pixels(touch["#Form1 #Edit1"]["font-size"]), pixels(field["font-size"]))
        self.assertGreaterEqual(pixels(touch["#Form1 #Edit1"]["height"]), 44)
        self.assertGreater(pixels(touch["html"]["scroll-padding-bottom"]),
                           pixels(touch["#Form1 #Edit1"]["height"]))

    def test_fields_in_tab_order_with_their_settings_and_names(self):
        _, page, _, _ = run_web(CONTROLS)
        elements = Elements(page).elements
        fields = [(attrs["id"], attrs) for tag, attrs, _ in elements if tag == "input"]
        self.assertEqual([name for name, _ in fields], ["Edit2", "Edit1"])
        editable, result = fields[0][1], fields[1][1]
        self.assertEqual(editable, {"id": "Edit2", "type": "text", "value": "0",
                                    "spellcheck": "false", "inputmode": "decimal"})
        self.assertEqual(result, {"id": "Edit1", "type": "text", "value": "0",
                                  "spellcheck": "false", "readonly": None, "tabindex": "-1",
                                  "aria-label": '単価 "A" <1>',
                                  "aria-describedby": "Edit1-description"})
        # Each field in a wrapper of its own, after its caption: its accessible name, word for
        # word. A field with no name has no caption.
        at = elements.index(["input", result, ""])
        self.assertEqual(elements[at - 2:at],
                         [["div", {"id": "Edit1-field", "class": "field"}, ""],
                          ["label", {"id": "Edit1-caption", "class": "caption", "for": "Edit1"},
                           '単価 "A" <1>']])
        self.assertEqual(elements[elements.index(["input", editable, ""]) - 1],
                         ["div", {"id": "Edit2-field", "class": "field"}, ""])
        description = [e for e in elements if e[1].get("id") == "Edit1-description"]
        self.assertEqual(description, [["span", {"id": "Edit1-description", "hidden": None},
                                        '1行目\\の価格 & B']])
        self.assertIn(["label", {"id": "Label1"}, "距離"], elements)
        self.assertIn(["label", {"id": "Label2", "for": "Edit2"}, "単価"], elements)

    def test_manifest_from_the_form(self):
        _, _, manifest, _ = run_web(CONTROLS)
        data = json.loads(manifest)
        self.assertEqual((data["name"], data["lang"], data["display"], data["theme_color"]),
                         ('Title "quoted" \\ back', "ja", "standalone", "#f0f0f0"))
        self.assertEqual([icon["src"] for icon in data["icons"]],
                         ["icon.svg", "icon-192.png", "icon-512.png"])

    def test_refuses_what_it_cannot_place(self):
        for what, controls in {
            "unknown class": CONTROLS.replace('class="QLabel"', 'class="QPushButton"'),
            "unknown colour role": CONTROLS.replace("Midlight", "Shadow"),
        }.items():
            with self.subTest(what):
                code, page, manifest, error = run_web(controls)
                self.assertEqual(code, 1)
                self.assertIsNone(page)
                self.assertIsNone(manifest)
                self.assertIn("form.ui", error)


if __name__ == "__main__":
    unittest.main()
