#!/usr/bin/python3
"""Reads Mirnavo's text fields over AT-SPI, as a screen reader does, and compares what they
say with what the form definition gives them: accessible name, description, read-only state,
the heading that labels them, and the text they show.

Usage: read_accessible_names.py FORM.ui [APPLICATION_NAME] [SECONDS]
Needs Debian's python3-pyatspi (run it with /usr/bin/python3) and an accessibility bus with
the application already registered on it, or about to be. Exit status 0 when every field
matches, 1 when one does not, 2 when the form definition itself lacks a name or description.
"""

import sys

import pyatspi

from atspi_fields import FormError, find_application, form_fields, poll, text_fields, text_of


def describe(field):
    """What a screen reader can speak about a text field."""
    labelled_by = []
    for relation in field.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labelled_by.extend(relation.getTarget(i).name for i in range(relation.getNTargets()))
    return {
        "role": field.getRoleName(),
        "name": field.name,
        "description": field.description,
        "read_only": field.getState().contains(pyatspi.STATE_READ_ONLY),
        "labelled_by": labelled_by,
        "text": text_of(field),
    }


def read_fields(application_name, wanted, seconds):
    """Polls until the application shows at least `wanted` text fields or time runs out;
    returns what it saw last."""
    seen = []

    def attempt():
        application = find_application(application_name)
        if application is None:
            return None
        seen[:] = [describe(field) for field in text_fields(application)]
        return seen if len(seen) >= wanted else None

    poll(seconds, attempt)
    return seen


def main():
    form_path = sys.argv[1]
    application_name = sys.argv[2] if len(sys.argv) > 2 else "mirnavo"
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 30
    try:
        expected = form_fields(form_path)
    except FormError as error:
        print(error)
        return 2
    seen = read_fields(application_name, len(expected), seconds)
    if not seen:
        print(f"no text fields of an application named {application_name!r} on the "
              "accessibility bus")
        return 1

    by_name = {field["name"]: field for field in seen}
    problems = []
    if len(seen) != len(expected):
        problems.append(f"{len(seen)} text fields over AT-SPI, the form defines {len(expected)}")
    for want in expected:
        got = by_name.pop(want["name"], None)
        if got is None:
            problems.append(f"{want['object']}: no text field named {want['name']!r}")
            continue
        kind = "read only" if got["read_only"] else "input"
        print(f"{want['object']:<7}{got['role']:<6}{kind:<11}{got['name']} | "
              f"{got['description']} | labelled by {got['labelled_by'] or '-'} | "
              f"text {got['text']!r}")
        if got["description"] != want["description"]:
            problems.append(f"{want['object']}: description {got['description']!r}, "
                            f"expected {want['description']!r}")
        if got["read_only"] != want["read_only"]:
            problems.append(f"{want['object']}: read-only is {got['read_only']}")
        labels = [want["labelled_by"]] if want["labelled_by"] else []
        if got["labelled_by"] != labels:
            problems.append(f"{want['object']}: labelled by {got['labelled_by']}, "
                            f"expected {labels}")
        if got["text"] != want["text"]:
            problems.append(f"{want['object']}: text {got['text']!r}, expected {want['text']!r}")
    for name in by_name:
        problems.append(f"a text field named {name!r} that the form does not define")

    for problem in problems:
        print("FAIL:", problem)
    if problems:
        return 1
    print("accessible names over AT-SPI: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
