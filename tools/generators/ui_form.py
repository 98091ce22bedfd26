"""Reads the Qt form definition (app/unit1.ui), the one description of the window, for the
generators that turn it into the Windows shell's control table and the web page's form."""

import re
import sys
import xml.etree.ElementTree as ET

# The palette roles a control's or the form's colour may take.
COLOUR_ROLES = ("Button", "Base", "Midlight", "WindowText", "Text")
KINDS = {"QLabel": "Label", "TBevel": "Bevel", "TEdit": "Edit"}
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


def colour(widget, name, default, roles):
    """The value that roles gives for the widget's colour role; roles names every role in
    COLOUR_ROLES."""
    role = text_of(widget, name, default)
    if role not in COLOUR_ROLES:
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




def read_only(widget):
    element = prop(widget, "readOnly")
    return element is not None and element.find("bool").text == "true"


def click_focus_only(widget):
    """Whether the control takes the focus only from a click, so it is left out of the tab order."""
    focus = prop(widget, "focusPolicy")
    return focus is not None and focus.find("enum").text == "Qt::ClickFocus"


def tab_names(root):
    return [stop.text for stop in root.findall("tabstops/tabstop")]


def write_outputs(ui_path, outputs):
    """Writes each output {path: text of the form} once all of them are made, so a form that is
    refused leaves no output behind; returns the exit code."""
    try:
        texts = {path: make(ui_path) for path, make in outputs.items()}
    except (FormError, ET.ParseError, AttributeError, ValueError) as error:
        sys.stderr.write(f"{ui_path}: {error}\n")
        return 1
    for path, text in texts.items():
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
    return 0
