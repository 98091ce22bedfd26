#!/usr/bin/env python3
"""Writes the web page's form and its manifest from the Qt form definition (app/unit1.ui): the
designed window and its touch layout, in HTML and CSS, with the names that screen readers read.
Usage: web_form.py FORM.ui PAGE_TEMPLATE.html SITE_FOLDER
"""

import html
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

from ui_form import (COLOUR_ROLES, DESIGN_DPI_POINTS, accessible_texts, click_focus_only, colour,
                     control_kind, font_points, prop, read_only, rect_of, tab_names, text_of,
                     write_outputs)

# The page's colours for the form's palette roles, in its light and dark theme and where the
# user forces their own colours. The light theme is Windows 10's, the look of the desktop
# programs there; the dark one keeps its relations (fields set off from the window, read-only
# fields greyed, a bevel lit from the top left); forced colours are the system's own. The bevel's
# roles are Qt's names for the Windows edge colours: Light the highlight, Dark the shadow,
# Shadow the dark shadow; Midlight is both the read-only field and the sunken edge's inner light.
WEB_PALETTE = {
    # role: (light, dark, forced)
    "Button": ("#f0f0f0", "#202020", "Canvas"),
    "Base": ("#ffffff", "#141414", "Field"),
    "Midlight": ("#e3e3e3", "#2f2f2f", "Field"),
    "Light": ("#ffffff", "#5a5a5a", "ButtonBorder"),
    "Dark": ("#a0a0a0", "#0a0a0a", "ButtonBorder"),
    "Shadow": ("#696969", "#000000", "ButtonBorder"),
    "WindowText": ("#000000", "#f0f0f0", "CanvasText"),
    "Text": ("#000000", "#f0f0f0", "FieldText"),
}
# The text of a read-only field: the field's text, but greyed where the system's colours rule.
WEB_READ_ONLY_TEXT = ("var(--text)", "var(--text)", "GrayText")
WEB_THEMES = ("light", "dark", "forced")
WEB_THEME_MEDIA = {"dark": "(prefers-color-scheme:dark)", "forced": "(forced-colors:active)"}
WEB_FALLBACK_FACES = ["MS PGothic", "IPAPGothic", "IPA Pゴシック", "Hiragino Kaku Gothic ProN",
                      "Hiragino Sans", "Yu Gothic", "Meiryo", "Noto Sans CJK JP", "Noto Sans JP",
                      "Droid Sans Japanese"]
WEB_LANGUAGE = "ja"
# The manifest's icons; the site's build renders the PNGs from the SVG under these names.
WEB_ICONS = [("icon.svg", "any", "image/svg+xml"), ("icon-192.png", "192x192", "image/png"),
             ("icon-512.png", "512x512", "image/png")]

# The touch layout, one column of captioned fields, on screens narrower than this. Phones held
# upright (320 to about 430 CSS pixels) would just hold the designed window, but with its 12-pixel
# text, which iOS zooms into on every focus; held sideways, and on desktops, the window is shown.
WEB_TOUCH_BELOW = 600
# Its sizes in CSS pixels: fields a finger can hit, text that needs no zoom (16 pixels in a field
# keeps iOS from zooming), and the form's emphasised field (larger type in the form, the
# difference) larger still and kept in view at the bottom of the screen.
WEB_TOUCH = {
    "field_height": 44,
    "field_text": 16,
    "caption_text": 15,
    "note_text": 14,
    "emphasised_height": 52,
    "emphasised_caption_text": 18,
    "row_gap": 8,
    "group_gap": 16,
    "edge": 12,
}


def web_colour(widget, name, default):
    # The roles a control may take are the Windows table's; the page names each by its variable.
    return colour(widget, name, default, {role: f"var({css_variable(role)})" for role in COLOUR_ROLES})


def css_variable(role):
    """The custom property that holds a palette role's colour: WindowText is --window-text."""
    return "--" + re.sub(r"(?<!^)(?=[A-Z])", "-", role).lower()


def palette_css():
    """The roles' colours as custom properties, the light theme first and the others each in
    its own media query."""
    rules = []
    for index, theme in enumerate(WEB_THEMES):
        values = [f"{css_variable(role)}:{colours[index]}" for role, colours in WEB_PALETTE.items()]
        values.append(f"--read-only-text:{WEB_READ_ONLY_TEXT[index]}")
        rule = f":root{{{';'.join(values)}}}"
        rules.append(f"@media {WEB_THEME_MEDIA[theme]}{{{rule}}}" if theme in WEB_THEME_MEDIA else rule)
    return rules


def theme_colours(form):
    """The window's colour in the light and the dark theme, for the browser's own frame."""
    web_colour(form, "colorRole", "Button")  # refuses a role the form may not take
    light, dark, _ = WEB_PALETTE[text_of(form, "colorRole", "Button")]
    return light, dark


def css_pixels(points):
    # Design pixels at the form's 96 dpi; every length on the page is a multiple of --u, one
    # design pixel, so the whole form scales as one.
    return f"calc({points * 96 / DESIGN_DPI_POINTS:g} * var(--u))"


def css_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def css_length(pixels):
    return f"calc({pixels} * var(--u))"


def reading_order(widgets):
    """The controls as the window is read: row by row from the top, left to right in a row."""
    return sorted(widgets, key=lambda w: (rect_of(w)[1], rect_of(w)[0]))


def touch_css(form, widgets):
    """The touch layout: every field on a line of its own beside its caption, in the window's
    reading order, with a wider gap where the window starts a new row; labels that name a field
    give way to the fields' own captions, other labels (notes) span the line. The field in the
    form's larger type is larger here too and stays in view at the bottom of the screen."""
    size = WEB_TOUCH
    form_points = font_points(form)
    edge = f"{size['edge']}px"
    rules = [
        "body{margin:0}",
        f"#Form1{{--u:1px;display:grid;grid-template-columns:max-content minmax(0,1fr);"
        f"column-gap:{edge};row-gap:{size['row_gap']}px;align-items:center;width:auto;"
        f"height:auto;padding:{edge} 0;overflow:visible;font-size:{size['caption_text']}px}}",
        # The columns are the form's, so that every caption and every field line up.
        f"#Form1 .field{{display:grid;grid-column:1/-1;grid-template-columns:subgrid;"
        f"align-items:center;padding:0 {edge}}}",
        "#Form1 .caption{display:block;position:static;white-space:normal}",
        f"#Form1 .field>input{{position:static;width:100%;height:{size['field_height']}px;"
        f"font-size:{size['field_text']}px;padding:0 8px}}",
        f"#Form1>label{{position:static;grid-column:1/-1;margin:0 {edge};height:auto;"
        f"line-height:1.4;white-space:normal;font-size:{size['note_text']}px}}",
    ]
    line = 0
    previous_top = None
    for widget in reading_order(widgets):
        name, kind, _ = control_kind(widget)
        top = rect_of(widget)[1]
        if kind == "Bevel" or (kind == "Label" and text_of(widget, "buddy")):
            rules.append(f"#{name}{{display:none}}")
            continue
        line += 1
        placed = f"#Form1 #{name}-field" if kind == "Edit" else f"#Form1 #{name}"
        rule = [f"grid-row:{line}"]
        if previous_top is not None and top != previous_top:
            rule.append(f"margin-top:{size['group_gap'] - size['row_gap']}px")
        previous_top = top
        if kind == "Edit" and font_points(widget) > form_points:
            rule += ["position:sticky", "bottom:0", "z-index:1",
                     f"padding-block:{size['row_gap']}px", "background:var(--button)",
                     "border-top:1px solid var(--dark)"]
            rules.append(f"#Form1 #{name}{{height:{size['emphasised_height']}px;font-size:"
                         f"{size['field_text'] * font_points(widget) / form_points:.4g}px}}")
            rules.append(f"#{name}-caption{{font-size:{size['emphasised_caption_text']}px}}")
            # A field scrolled into view (by focus, or when the screen keyboard shrinks the
            # view) stops above this one rather than behind it.
            bar = size["emphasised_height"] + 2 * size["row_gap"] + 1
            rules.append(f"html{{scroll-padding-bottom:{bar + size['row_gap']}px}}")
        rules.append(f"{placed}{{{';'.join(rule)}}}")
    return rules


def web_form(ui_path):
    """The form's elements and their style: (HTML, CSS, title, (light, dark) window colour)."""
    root = ET.parse(ui_path).getroot()
    form = root.find("widget")
    tab_order = tab_names(root)
    form_points = font_points(form)
    widgets = form.findall("widget")
    right = bottom = 0
    for widget in widgets:
        left, top, width, height = rect_of(widget)
        right, bottom = max(right, left + width), max(bottom, top + height)
    faces = [prop(form, "font").find("font/family").text] + WEB_FALLBACK_FACES
    form_background = web_colour(form, "colorRole", "Button")
    css = [
        # The error box shows its text in the form's face too.
        f":root{{--form-face:{','.join(css_string(f) for f in faces)},sans-serif}}",
        *palette_css(),
        f"#Form1{{--u:min(1px,(100vw - 16px) / {right});width:{css_length(right)};"
        f"height:{css_length(bottom)};font-family:var(--form-face);"
        f"font-size:{css_pixels(form_points)};background:{form_background};"
        f"color:{web_colour(form, 'fontColorRole', 'WindowText')}}}"
    ]
    frames, drawn, fields = [], [], {}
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
        # A control in the window's own colour shows the window through it: a label's box is
        # no taller than its line, and a background of its own, cutting its glyphs' tops and
        # bottoms, would leave a contrast check unable to say what the text stands on.
        background = web_colour(widget, "colorRole", "Button")
        if kind != "Bevel" and background != form_background:
            rule.append(f"background:{background}")
        css.append(f"#{name}{{{';'.join(rule)}}}")
        caption = html.escape(text_of(widget, "text"))
        if kind == "Bevel":
            frames.append(f'<div id="{name}" class="bevel" aria-hidden="true"></div>')
        elif kind == "Label":
            buddy = text_of(widget, "buddy")
            target = f' for="{html.escape(buddy)}"' if buddy else ""
            drawn.append(f'<label id="{name}"{target}>{caption}</label>')
        else:
            fields[name] = web_field(widget, name, caption)
    touch_media = f"(max-width:{WEB_TOUCH_BELOW - 0.02:g}px)"
    css.append(f"@media {touch_media}{{{''.join(touch_css(form, widgets))}}}")
    # Fields in the tab order, so the document's order is the keyboard's and a screen reader's;
    # those the form leaves out of the tab order follow in their own.
    ordered = [n for n in tab_order if n in fields] + [n for n in fields if n not in tab_order]
    # Frames first, beneath the labels that stand in them: drawn over the labels, a frame would
    # hide from a contrast check what the labels stand on.
    markup = "\n".join(frames + drawn + [fields[n] for n in ordered])
    return markup, "\n".join(css), text_of(form, "windowTitle"), theme_colours(form)


def web_field(widget, name, caption):
    """A field with its own caption, its accessible name word for word: the touch layout shows
    the caption, the designed one the window's labels. The name stays the aria-label, as the
    window's row 2 shows no label of its own for the field; the caption, equal to it, keeps the
    visible label and the name one text."""
    attributes = [f'id="{name}"', 'type="text"', f'value="{caption}"', 'spellcheck="false"']
    attributes.append("readonly" if read_only(widget) else 'inputmode="decimal"')
    if click_focus_only(widget):
        attributes.append('tabindex="-1"')
    accessible_name, description = accessible_texts(widget)
    label = ""
    if accessible_name:
        attributes.append(f'aria-label="{html.escape(accessible_name)}"')
        label = (f'<label id="{name}-caption" class="caption" for="{name}">'
                 f'{html.escape(accessible_name)}</label>')
    described = ""
    if description:
        attributes.append(f'aria-describedby="{name}-description"')
        described = (f'<span id="{name}-description" hidden>{html.escape(description)}'
                     '</span>')
    return (f'<div id="{name}-field" class="field">{label}<input {" ".join(attributes)}>'
            f'{described}</div>')


def generate_page(ui_path, template):
    markup, css, title, (light, dark) = web_form(ui_path)
    values = {"title": html.escape(title), "lang": WEB_LANGUAGE, "theme_colour": light,
              "theme_colour_dark": dark, "form_style": css, "form": markup}
    return re.sub(r"\{\{(\w+)\}\}", lambda m: values[m.group(1)], template)


def generate_manifest(ui_path):
    _, _, title, (background, _) = web_form(ui_path)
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
    if len(argv) != 4:
        sys.stderr.write("usage: web_form.py FORM.ui PAGE_TEMPLATE.html SITE_FOLDER\n")
        return 2
    try:
        outputs = web_outputs(argv[2], argv[3])
    except OSError as error:
        sys.stderr.write(f"{error}\n")
        return 1
    return write_outputs(argv[1], outputs)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
