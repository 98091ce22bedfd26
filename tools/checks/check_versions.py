#!/usr/bin/env python3
"""Checks that the release notes, the AppStream metainfo and the Debian changelog all name the
project's version (CMake's, the one place it is set) as their newest entry, with the same date.

  tools/checks/check_versions.py VERSION SOURCE_DIR
"""

import email.utils
import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

NEWS = "NEWS.md"
METAINFO = "data/org.mirnavo.Mirnavo.metainfo.xml"
CHANGELOG = "debian/changelog"


def newest_news(root):
    """(version, date) of NEWS.md's first "## VERSION (YYYY-MM-DD)" heading."""
    for line in (root / NEWS).read_text(encoding="utf-8").splitlines():
        if line.startswith("## "):
            match = re.fullmatch(r"## (\S+) \((\d{4}-\d{2}-\d{2})\)", line)
            if not match:
                raise ValueError(f"{NEWS}: heading not of the form '## VERSION (YYYY-MM-DD)': {line}")
            return match.group(1), match.group(2)
    raise ValueError(f"{NEWS}: no version heading")


def newest_metainfo(root):
    releases = ElementTree.parse(root / METAINFO).getroot().findall("./releases/release")
    if not releases:
        raise ValueError(f"{METAINFO}: no release")
    # AppStream lists releases newest first.
    return releases[0].get("version"), releases[0].get("date")


def newest_changelog(root):
    """(upstream version, date) of the changelog's first entry; the Debian revision is dropped."""
    text = (root / CHANGELOG).read_text(encoding="utf-8")
    head = re.match(r"mirnavo \(([^)\s]+)\) ", text)
    trailer = re.search(r"^ -- .+>  (.+)$", text, re.MULTILINE)
    if not head or not trailer:
        raise ValueError(f"{CHANGELOG}: first entry is not 'mirnavo (VERSION) ...' with a trailer")
    version = head.group(1)
    upstream = version.rsplit("-", 1)[0] if "-" in version else version
    date = email.utils.parsedate_to_datetime(trailer.group(1)).date().isoformat()
    return upstream, date


def problems(version, root):
    root = Path(root)
    found = {}
    errors = []
    for name, read in ((NEWS, newest_news), (METAINFO, newest_metainfo), (CHANGELOG, newest_changelog)):
        try:
            found[name] = read(root)
        except (OSError, ValueError, ElementTree.ParseError) as error:
            errors.append(str(error))
    for name, (newest, _) in found.items():
        if newest != version:
            errors.append(f"{name}: newest entry is {newest}, the project's version is {version}")
    dates = {date for _, date in found.values()}
    if len(dates) > 1:
        errors.append("the newest entries differ in date: " +
                      ", ".join(f"{name} {date}" for name, (_, date) in found.items()))
    return errors


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    errors = problems(sys.argv[1], sys.argv[2])
    for error in errors:
        print(error, file=sys.stderr)
    sys.exit(1 if errors else 0)
