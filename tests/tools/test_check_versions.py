"""tools/checks/check_versions.py on the tree itself and on small trees where one place disagrees.

  test_check_versions.py VERSION SOURCE_DIR   (CMake's project version and the source tree)
"""

import os
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "checks"))
import check_versions  # noqa: E402

NEWS = "# news\n\n## {version} ({date})\n\nText.\n\n## 0.9.0 (2026-01-01)\n"
METAINFO = """<?xml version="1.0" encoding="UTF-8"?>
<component type="desktop-application"><releases>
  <release version="{version}" date="{date}"/><release version="0.9.0" date="2026-01-01"/>
</releases></component>
"""
CHANGELOG = """mirnavo ({version}) unstable; urgency=medium

  * Entry.

 -- Someone <someone@example.org>  {date}

mirnavo (0.9.0) unstable; urgency=medium

  * Older.

 -- Someone <someone@example.org>  Thu, 01 Jan 2026 00:00:00 +0000
"""
GOOD = {"news": ("2.0.0", "2026-03-04"), "metainfo": ("2.0.0", "2026-03-04"),
        "changelog": ("2.0.0-1", "Wed, 04 Mar 2026 23:30:00 +0000")}


def write_tree(root, news, metainfo, changelog):
    for path, template, (version, date) in (
            (check_versions.NEWS, NEWS, news), (check_versions.METAINFO, METAINFO, metainfo),
            (check_versions.CHANGELOG, CHANGELOG, changelog)):
        target = Path(root) / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(template.format(version=version, date=date), encoding="utf-8")


class CheckVersions(unittest.TestCase):
    def test_the_tree_names_the_project_version_everywhere(self):
        self.assertEqual(check_versions.problems(VERSION, SOURCE_DIR), [])

    def test_small_trees(self):
        cases = [
            ("all agree", {}, "2.0.0", []),
            ("native changelog version", {"changelog": ("2.0.0", "Wed, 04 Mar 2026 00:00:00 +0000")},
             "2.0.0", []),
            ("project moved on", {}, "2.0.1", ["NEWS.md", "metainfo", "debian/changelog"]),
            ("news behind", {"news": ("1.9.0", "2026-03-04")}, "2.0.0", ["NEWS.md: newest entry is 1.9.0"]),
            ("metainfo behind", {"metainfo": ("1.9.0", "2026-03-04")}, "2.0.0", ["metainfo.xml: newest"]),
            ("changelog behind", {"changelog": ("1.9.0-1", "Wed, 04 Mar 2026 00:00:00 +0000")}, "2.0.0",
             ["debian/changelog: newest entry is 1.9.0"]),
            ("dates differ", {"metainfo": ("2.0.0", "2026-03-05")}, "2.0.0", ["differ in date"]),
            ("heading without date", {"news": ("2.0.0", "soon")}, "2.0.0", ["heading not of the form"]),
        ]
        for name, changes, version, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, **{**GOOD, **changes})
                errors = check_versions.problems(version, root)
                self.assertEqual(len(errors), len(expected), errors)
                for fragment in expected:
                    self.assertTrue(any(fragment in error for error in errors), (fragment, errors))

    def test_missing_file_is_reported(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, **GOOD)
            (Path(root) / check_versions.CHANGELOG).unlink()
            errors = check_versions.problems("2.0.0", root)
            self.assertEqual(len(errors), 1)
            self.assertIn("changelog", errors[0])


if __name__ == "__main__":
    VERSION, SOURCE_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
