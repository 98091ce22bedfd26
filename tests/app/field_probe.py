#!/usr/bin/python3
"""Reads the running program over AT-SPI for the scripts that drive it, finding each field by
the accessible name that the form definition gives it, and waits for the state a script needs.

Usage: field_probe.py FORM.ui APPLICATION_NAME SECONDS COMMAND [ARGUMENTS]
  fields OBJECT=TEXT...  waits until each named field (Edit1...) shows TEXT
  focus OBJECT           waits until that field has the keyboard focus
  alert CAPTION          waits for a dialog or alert titled CAPTION; prints the texts it shows
Exit status 0 once the state is reached; 1, with what was seen, when the time runs out.
"""

import sys

import pyatspi

from atspi_fields import descendants, find_application, form_fields, poll, text_fields, text_of


def fields_by_object(application_name, form):
    """The application's text fields, keyed by the form's object names, or None while some are
    missing."""
    application = find_application(application_name)
    if application is None:
        return None
    by_name = {field.name: field for field in text_fields(application)}
    found = {want["object"]: by_name.get(want["name"]) for want in form}
    return found if all(found.values()) else None


def expect_fields(application_name, form, seconds, wanted):
    def reached():
        found = fields_by_object(application_name, form)
        if found is None:
            return None
        return found if all(text_of(found[o]) == t for o, t in wanted.items()) else None

    if poll(seconds, reached) is not None:
        return 0
    found = poll(1, lambda: fields_by_object(application_name, form)) or {}
    seen = " ".join(f"{o}={text_of(f)!r}" for o, f in found.items())
    print(f"fields read: {seen or 'none'}")
    return 1


def expect_focus(application_name, form, seconds, wanted):
    def focused():
        found = fields_by_object(application_name, form)
        if found is None:
            return None
        for object_name, field in found.items():
            if field.getState().contains(pyatspi.STATE_FOCUSED):
                return object_name
        return ""

    last = [None]

    def reached():
        last[0] = focused()
        return last[0] if last[0] == wanted else None

    if poll(seconds, reached) is not None:
        return 0
    print(f"focus is on {last[0] or 'no field'}")
    return 1


def expect_alert(application_name, seconds, caption):
    roles = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)

    def alert_texts():
        application = find_application(application_name)
        if application is None:
            return None
        for window in descendants(application, roles):
            if window.name == caption:
                labels = descendants(window, (pyatspi.ROLE_LABEL,))
                return [label.name for label in labels if label.name]
        return None

    texts = poll(seconds, alert_texts)
    if texts is None:
        print(f"no dialog titled {caption!r}")
        return 1
    for text in texts:
        print(text)
    return 0


def main():
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    form_path, application_name, seconds, command = sys.argv[1:5]
    arguments = sys.argv[5:]
    seconds = float(seconds)
    form = form_fields(form_path)
    if command == "fields":
        wanted = dict(argument.split("=", 1) for argument in arguments)
        return expect_fields(application_name, form, seconds, wanted)
    if command == "focus" and len(arguments) == 1:
        return expect_focus(application_name, form, seconds, arguments[0])
    if command == "alert" and len(arguments) == 1:
        return expect_alert(application_name, seconds, arguments[0])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
