#!/usr/bin/env python3
"""Writes the Windows shell's control table, or the web page's form, from the Qt form
definition (app/unit1.ui).

The .ui file is the one description of the window; this turns it into C++ data for the
Windows shell and into HTML and CSS for the page, so a change of layout, caption, font,
colour, read-only setting, tab order or the names that screen readers read is made once.
Usage: gen_form_table.py FORM.ui OUTPUT.inc
       gen_form_table.py --web FORM.ui PAGE_TEMPLATE.html SITE_FOLDER
"""

import html
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

# Qt's palette roles as the form names them, and the Windows system colours they stand for.
COLOUR_ROLES = {
    "Button": "SystemColour::kButtonFace",
    "Base": "SystemColour::kWindow",
    "Midlight": "SystemColour::k3DLight",
    "WindowText": "SystemColour::kWindowText",
    "Text": "SystemColour::kWindowText",
}
KINDS = {"QLabel": "Label", "TBevel": "Bevel", "TEdit": "Edit"}
# Control IDs: a base per kind plus the number in the control's name (Edit3 is 1003).
ID_BASES = {"Edit": 1000, "Label": 2000, "Bevel": 3000}
DESIGN_DPI_POINTS = 72


class FormError(Exception):
    pass


def prop(widget, name):
    for element in widget.findall("property"):
        if element.get("name") == name:
            return element
    return None


def text_of(widget, name, default=""):
    element = prop(widget, name)
    if element is None:
        return default
    value = element.find("string")
    if value is None:
        value = element.find("cstring")
    return value.text or "" if value is not None else default


def number_of(widget, name):
    element = prop(widget, name)
    if element is None or element.find("number") is None:
        raise FormError(f"{widget.get('name')}: no number {name}")
    return int(element.find("number").text)


def rect_of(widget):
    element = prop(widget, "geometry")
    if element is None:
        raise FormError(f"{widget.get('name')}: no geometry")
    rect = element.find("rect")
    return [int(rect.find(part).text) for part in ("x", "y", "width", "height")]


def font_points(widget):
    element = prop(widget, "font")
    if element is None:
        return 0
    size = element.find("font/pointsize")
    return int(size.text) if size is not None else 0


def colour(widget, name, default, roles=COLOUR_ROLES):
    role = text_of(widget, name, default)
    if role not in roles:
        raise FormError(f"{widget.get('name')}: unknown colour role {role!r}")
    return roles[role]


def control_kind(widget):
    """The control's name, kind and number, from a name that must match its class."""
    name = widget.get("name")
    kind = KINDS.get(widget.get("class"))
    match = re.fullmatch(r"(Edit|Label|Bevel)(\d+)", name or "")
    if kind is None or match is None or match.group(1) != kind:
        raise FormError(f"unexpected control {name!r} of class {widget.get('class')!r}")
    return name, kind, int(match.group(2))


def accessible_texts(widget):
    """What assistive technology reads for a control: its accessible name and description,
    each "" where the form gives none."""
    return text_of(widget, "accessibleName"), text_of(widget, "accessibleDescription")


def wide(text):
    # Every character outside ASCII as a universal character name, so the generated file reads
    # the same whatever the compiler takes as the source's character set.
    out = []
    for char in text:
        if char in '"\\':
            out.append("\\" + char)
        elif 0x20 <= ord(char) < 0x7F:
            out.append(char)
        else:
            out.append(f"\\u{ord(char):04X}" if ord(char) <= 0xFFFF else f"\\U{ord(char):08X}")
    return 'L"' + "".join(out) + '"'


def controls(form, tab_orders, handlers):
    rows = []
    for widget in form.findall("widget"):
        name, kind, number = control_kind(widget)
        left, top, width, height = rect_of(widget)
        read_only = prop(widget, "readOnly") is not None and prop(widget, "readOnly").find(
            "bool").text == "true"
        focus = prop(widget, "focusPolicy")
        tab_stop = kind == "Edit" and (focus is None or focus.find("enum").text != "Qt::ClickFocus")
        caption = text_of(widget, "text")
        background = colour(widget, "colorRole", "Button")
        accessible_name, accessible_description = accessible_texts(widget)
        rows.append(
            f"    {{ControlKind::k{kind}, \"{name}\", {ID_BASES[kind] + number}, "
            f"{left}, {top}, {width}, {height}, {wide(caption)}, {font_points(widget)}, "
            f"{background}, {str(read_only).lower()}, {str(tab_stop).lower()}, "
            f"{tab_orders.get(name, -1)}, {str(name in handlers).lower()}, "
            f"{wide(accessible_name)}, {wide(accessible_description)}}},")
    return rows


def generate(ui_path):
    root = ET.parse(ui_path).getroot()
    form = root.find("widget")
    tab_names = [stop.text for stop in root.findall("tabstops/tabstop")]
    tab_orders = {name: index for index, name in enumerate(tab_names)}
    handlers = {c.find("sender").text for c in root.findall("connections/connection")}
    position = prop(form, "designPosition").find("point")
    family = prop(form, "font").find("font/family").text
    lines = [
        "// Generated by tools/gen_form_table.py from app/unit1.ui. Do not edit.",
        "inline constexpr FormDefinition kForm1Definition{",
        f"    {wide(text_of(form, 'windowTitle'))},",
        f"    {position.find('x').text}, {position.find('y').text},",
        f"    {wide(family)}, {font_points(form)},",
        f"    {number_of(form, 'pixelsPerInch')}, {number_of(form, 'textHeight')},",
        f"    {colour(form, 'colorRole', 'Button')}, {colour(form, 'fontColorRole', 'WindowText')},",
        "};",
        "",
        "inline constexpr ControlDefinition kForm1Controls[] = {",
        *controls(form, tab_orders, handlers),
        "};",
        "",
    ]
    return "\n".join(lines)


# The page: colours for the palette roles (as Windows 10 draws them, the look of the desktop
# programs there), and faces after the form's own that a phone or desktop is likely to have.
WEB_COLOURS = {
    "Button": "#f0f0f0",
    "Base": "#ffffff",
    "Midlight": "#e3e3e3",
    "WindowText": "#000000",
    "Text": "#000000",
}
WEB_FALLBACK_FACES = ["MS PGothic", "IPAPGothic", "IPA Pゴシック", "Hiragino Kaku Gothic ProN",
                      "Hiragino Sans", "Yu Gothic", "Meiryo", "Noto Sans CJK JP", "Noto Sans JP",
                      "Droid Sans Japanese"]
WEB_LANGUAGE = "ja"
# The manifest's icons; the site's build renders the PNGs from the SVG under these names.
WEB_ICONS = [("icon.svg", "any", "image/svg+xml"), ("icon-192.png", "192x192", "image/png"),
             ("icon-512.png", "512x512", "image/png")]


def web_colour(widget, name, default):
    return colour(widget, name, default, WEB_COLOURS)


def css_pixels(points):
    # Design pixels at the form's 96 dpi; every length on the page is a multiple of --u, one
    # design pixel, so the whole form scales as one.
    return f"calc({points * 96 / DESIGN_DPI_POINTS:g} * var(--u))"


def css_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def css_length(pixels):
    return f"calc({pixels} * var(--u))"


def web_form(ui_path):
    """The form's elements and their style: (HTML, CSS, title, form colour)."""
    root = ET.parse(ui_path).getroot()
    form = root.find("widget")
    tab_names = [stop.text for stop in root.findall("tabstops/tabstop")]
    form_points = font_points(form)
    widgets = form.findall("widget")
    right = bottom = 0
    for widget in widgets:
        left, top, width, height = rect_of(widget)
        right, bottom = max(right, left + width), max(bottom, top + height)
    faces = [prop(form, "font").find("font/family").text] + WEB_FALLBACK_FACES
    background = web_colour(form, "colorRole", "Button")
    css = [
        # The error box shows its text in the form's face too.
        f":root{{--form-face:{','.join(css_string(f) for f in faces)},sans-serif}}",
        f"#Form1{{--u:min(1px,(100vw - 16px) / {right});width:{css_length(right)};"
        f"height:{css_length(bottom)};font-family:var(--form-face);"
        f"font-size:{css_pixels(form_points)};background:{background};"
        f"color:{web_colour(form, 'fontColorRole', 'WindowText')}}}"
    ]
    drawn, fields = [], {}
    for widget in widgets:
        name, kind, _ = control_kind(widget)
        left, top, width, height = rect_of(widget)
        rule = [f"left:{css_length(left)}", f"top:{css_length(top)}"]
        # Labels take the size of their caption in the face in use, as on the desktop.
        if kind != "Label":
            rule.append(f"width:{css_length(width)}")
        rule.append(f"height:{css_length(height)}")
        if kind == "Label":
            rule.append(f"line-height:{css_length(height)}")
        if font_points(widget):
            rule.append(f"font-size:{css_pixels(font_points(widget))}")
        if kind != "Bevel":
            rule.append(f"background:{web_colour(widget, 'colorRole', 'Button')}")
        css.append(f"#{name}{{{';'.join(rule)}}}")
        caption = html.escape(text_of(widget, "text"))
        if kind == "Bevel":
            drawn.append(f'<div id="{name}" class="bevel" aria-hidden="true"></div>')
        elif kind == "Label":
            buddy = text_of(widget, "buddy")
            target = f' for="{html.escape(buddy)}"' if buddy else ""
            drawn.append(f'<label id="{name}"{target}>{caption}</label>')
        else:
            fields[name] = web_field(widget, name, caption)
    # Fields in the tab order, so the document's order is the keyboard's and a screen reader's;
    # those the form leaves out of the tab order follow in their own.
    ordered = [n for n in tab_names if n in fields] + [n for n in fields if n not in tab_names]
    markup = "\n".join(drawn + [fields[n] for n in ordered])
    return markup, "\n".join(css), text_of(form, "windowTitle"), background


def web_field(widget, name, caption):
    read_only = prop(widget, "readOnly") is not None and prop(widget, "readOnly").find(
        "bool").text == "true"
    focus = prop(widget, "focusPolicy")
    click_only = focus is not None and focus.find("enum").text == "Qt::ClickFocus"
    attributes = [f'id="{name}"', 'type="text"', f'value="{caption}"', 'spellcheck="false"']
    attributes.append("readonly" if read_only else 'inputmode="decimal"')
    if click_only:
        attributes.append('tabindex="-1"')
    accessible_name, description = accessible_texts(widget)
    if accessible_name:
        attributes.append(f'aria-label="{html.escape(accessible_name)}"')
    described = ""
    if description:
        attributes.append(f'aria-describedby="{name}-description"')
        described = (f'\n<span id="{name}-description" hidden>{html.escape(description)}'
                     '</span>')
    return f"<input {' '.join(attributes)}>{described}"


def generate_page(ui_path, template):
    markup, css, title, background = web_form(ui_path)
    values = {"title": html.escape(title), "lang": WEB_LANGUAGE, "theme_colour": background,
              "form_style": css, "form": markup}
    return re.sub(r"\{\{(\w+)\}\}", lambda m: values[m.group(1)], template)


def generate_manifest(ui_path):
    _, _, title, background = web_form(ui_path)
    manifest = {
        "name": title,
        "short_name": title,
        "lang": WEB_LANGUAGE,
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": background,
        "theme_color": background,
        "icons": [{"src": src, "sizes": sizes, "type": kind} for src, sizes, kind in WEB_ICONS],
    }
    return json.dumps(manifest, ensure_ascii=False, indent=2) + "\n"


def web_outputs(template_path, folder):
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    return {
        os.path.join(folder, "index.html"): lambda ui_path: generate_page(ui_path, template),
        os.path.join(folder, "manifest.webmanifest"): generate_manifest,
    }


def main(argv):
    if len(argv) == 5 and argv[1] == "--web":
        ui_path = argv[2]
        try:
            outputs = web_outputs(argv[3], argv[4])
        except OSError as error:
            sys.stderr.write(f"{error}\n")
            return 1
    elif len(argv) == 3:
        ui_path, outputs = argv[1], {argv[2]: generate}
    else:
        sys.stderr.write("usage: gen_form_table.py FORM.ui OUTPUT.inc\n"
                         "       gen_form_table.py --web FORM.ui PAGE_TEMPLATE.html SITE_FOLDER\n")
        return 2
    try:
        texts = {path: write(ui_path) for path, write in outputs.items()}
    except (FormError, ET.ParseError, AttributeError, ValueError) as error:
        sys.stderr.write(f"{ui_path}: {error}\n")
        return 1
    for path, text in texts.items():
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
