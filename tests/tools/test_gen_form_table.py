"""The form-table generator on small form definitions: what it writes and what it refuses."""

import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "gen_form_table.py")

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
    "<style>{{form_style}}</style><form>{{form}}</form></html>"


def generate(controls, arguments, outputs):
    """Runs the generator on a form with these controls, in a folder of its own that also holds
    the page template; arguments name files in that folder. Returns (exit code, the outputs'
    texts or None where not written, error text)."""
    with tempfile.TemporaryDirectory() as folder:
        for name, text in (("form.ui", FORM.replace("{controls}", controls)),
                           ("page.html", TEMPLATE)):
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                f.write(text)
        result = subprocess.run([sys.executable, GENERATOR] +
                                [a if a.startswith("--") else os.path.join(folder, a)
                                 for a in arguments],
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
    code, (text,), error = generate(controls, ["form.ui", "form.inc"], ["form.inc"])
    return code, text, error


def run_web(controls):
    """The page and manifest written for a form: (exit code, page, manifest, error text)."""
    code, (page, manifest), error = generate(
        controls, ["--web", "form.ui", "page.html", ""], ["index.html", "manifest.webmanifest"])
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


def style_rules(page):
    """The page's style sheets as {selector: {property: value}}, values with their white space
    dropped and colours in lower case, so that only what the declarations say is compared."""
    rules = {}
    for sheet in re.findall(r"<style[^>]*>(.*?)</style>", page, re.S):
        sheet = re.sub(r"/\*.*?\*/", "", sheet, flags=re.S)
        for selector, block in re.findall(r"([^{}]+)\{([^{}]*)\}", sheet):
            declarations = rules.setdefault(" ".join(selector.split()), {})
            for declaration in block.split(";"):
                name, colon, value = declaration.partition(":")
                if colon:
                    value = re.sub(r"\s+", "", value)
                    if re.fullmatch(r"#[0-9a-fA-F]+", value):
                        value = value.lower()
                    declarations[name.strip()] = value
    return rules


class GeneratePageTest(unittest.TestCase):
    def assert_declarations(self, rules, selector, expected, absent=()):
        self.assertIn(selector, rules)
        for name, value in expected.items():
            self.assertEqual(rules[selector].get(name), re.sub(r"\s+", "", value),
                             f"{selector} {name}")
        for name in absent:
            self.assertNotIn(name, rules[selector], f"{selector} {name}")

    def test_places_each_control_in_design_pixels(self):
        code, page, _, error = run_web(CONTROLS)
        self.assertEqual(code, 0, error)
        rules = style_rules(page)
        # The form is the controls' bounding box; one design pixel is --u.
        self.assert_declarations(rules, "#Form1", {
            "--u": "min(1px, (100vw - 16px) / 40)", "width": "calc(40 * var(--u))",
            "height": "calc(60 * var(--u))", "font-family": "var(--form-face)",
            "font-size": "calc(12 * var(--u))", "background": "#f0f0f0", "color": "#000000"})
        face = rules[":root"]["--form-face"]
        self.assertTrue(face.startswith('"Face","MSPGothic","IPAPGothic","IPAPゴシック",'), face)
        self.assertTrue(face.endswith('"DroidSansJapanese",sans-serif'), face)
        # A label takes its caption's width: no width of its own.
        self.assert_declarations(rules, "#Label1", {
            "left": "calc(3 * var(--u))", "top": "calc(4 * var(--u))",
            "height": "calc(6 * var(--u))", "line-height": "calc(6 * var(--u))",
            "background": "#f0f0f0"}, absent=["width"])
        self.assert_declarations(rules, "#Edit1", {
            "left": "calc(10 * var(--u))", "top": "calc(20 * var(--u))",
            "width": "calc(30 * var(--u))", "height": "calc(40 * var(--u))",
            "font-size": "calc(20 * var(--u))", "background": "#e3e3e3"})
        self.assert_declarations(rules, "#Edit2", {
            "left": "calc(1 * var(--u))", "top": "calc(1 * var(--u))",
            "width": "calc(1 * var(--u))", "height": "calc(1 * var(--u))",
            "background": "#ffffff"}, absent=["font-size"])
        self.assertIn('<html lang=ja><title>Title &quot;quoted&quot; \\ back</title>'
                      '<meta content=#f0f0f0>', page)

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
        description = [e for e in elements if e[1].get("id") == "Edit1-description"]
        self.assertEqual(description, [["span", {"id": "Edit1-description", "hidden": None},
                                        '1行目\\の価格 & B']])
        self.assertIn(["label", {"id": "Label1"}, "距離"], elements)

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
