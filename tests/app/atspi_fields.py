"""Mirnavo's text fields as a screen reader finds them over AT-SPI, and as the form definition
describes them. Shared by the scripts that read the running program from another process; needs
Debian's python3-pyatspi (run them with /usr/bin/python3).
"""

import time
import xml.etree.ElementTree as ElementTree

import pyatspi

TEXT_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)


class FormError(Exception):
    pass


def property_value(widget, name):
    """The text of a <property> of a <widget> in a Qt Designer form, or None."""
    for prop in widget.findall("property"):
        if prop.get("name") == name:
            value = prop[0]
            return value.text or ""
    return None


def form_fields(form_path):
    """Every edit field of the form, in the form's order: its object name, accessible name and
    description, whether it is read-only, the text of the label that labels it, and its initial
    text. A label labels the field whose buddy it is only when its text is the field's name: a
    column heading is not a field's label, which a screen reader would speak in its place."""
    root = ElementTree.parse(form_path).getroot()
    widgets = list(root.iter("widget"))
    label_for = {}
    for widget in widgets:
        buddy = property_value(widget, "buddy")
        if widget.get("class") == "QLabel" and buddy:
            label_for[buddy] = property_value(widget, "text")
    fields = []
    for widget in widgets:
        if widget.get("class") != "TEdit":
            continue
        object_name = widget.get("name")
        name = property_value(widget, "accessibleName")
        description = property_value(widget, "accessibleDescription")
        if not name or not description:
            raise FormError(f"{form_path}: {object_name} lacks an accessible name or description")
        fields.append({
            "object": object_name,
            "name": name,
            "description": description,
            "read_only": property_value(widget, "readOnly") == "true",
            "labelled_by": label_for.get(object_name) if label_for.get(object_name) == name
            else None,
            "text": property_value(widget, "text") or "",
        })
    names = [field["name"] for field in fields]
    if len(set(names)) != len(names):
        raise FormError(f"{form_path}: two fields share an accessible name")
    return fields


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is not None and application.name == name:
            return application
    return None


def descendants(accessible, roles):
    """The accessibles with one of `roles` below accessible, in tree order."""
    found = []
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRole() in roles:
            found.append(child)
        found.extend(descendants(child, roles))
    return found


def text_fields(accessible):
    return descendants(accessible, TEXT_ROLES)


def text_of(field):
    text = field.queryText()
    return text.getText(0, text.characterCount)


def poll(seconds, attempt):
    """Calls attempt() every 0.1 s until it returns something other than None or `seconds`
    have passed; returns its last result. While the application is still registering its
    objects, a call may raise: that counts as not yet."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            result = attempt()
            if result is not None:
                return result
        except Exception:
            pass
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.1)
