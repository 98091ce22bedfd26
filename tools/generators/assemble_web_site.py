#!/usr/bin/env python3
"""Adds the page to a site folder that already holds the core's module: the form generated from
app/unit1.ui with the hashes of its inline script and style in its content security policy, the
page's scripts, the icons, the manifest and, last, the service worker with the list of every file
and a version that is the hash of their contents.
Usage: assemble_web_site.py SITE_FOLDER
"""

import base64
import hashlib
import html.parser
import json
import os
import shutil
import subprocess
import sys

import web_form

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

SERVICE_WORKER = "sw.js"
PAGE = "index.html"
# Where the page's policy lists what it runs and applies from the page itself.
INLINE_HASHES = {"script": "%INLINE_SCRIPT_HASHES%", "style": "%INLINE_STYLE_HASHES%"}


class InlineCode(html.parser.HTMLParser):
    """The texts of the page's inline scripts and styles, as a browser hashes them."""

    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.texts = {kind: [] for kind in INLINE_HASHES}
        self.open = None

    def handle_starttag(self, tag, attrs):
        if tag in INLINE_HASHES and not (tag == "script" and dict(attrs).get("src")):
            self.open = tag
            self.texts[tag].append("")

    def handle_endtag(self, tag):
        if tag == self.open:
            self.open = None

    def handle_data(self, data):
        if self.open:
            self.texts[self.open][-1] += data


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return f"'sha256-{base64.b64encode(digest).decode()}'"


def allow_inline_code(site):
    """Writes the hashes of the page's inline scripts and styles into its policy, so that an
    edit of either needs nothing more than a new build."""
    path = os.path.join(site, PAGE)
    with open(path, encoding="utf-8", newline="") as f:
        page = f.read()
    # The browser hashes the text with its line ends as it parsed them.
    parser = InlineCode()
    parser.feed(page.replace("\r\n", "\n").replace("\r", "\n"))
    parser.close()
    for kind, placeholder in INLINE_HASHES.items():
        if page.count(placeholder) != 1:
            raise ValueError(f"{PAGE}: {placeholder} should be in the page's policy once")
        hashes = " ".join(sorted({source_hash(text) for text in parser.texts[kind]}))
        # With no inline code of its kind the policy allows none.
        page = page.replace(placeholder, hashes or "")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(page)


def render_icons(site):
    svg = os.path.join(ROOT, "data", "icons", "org.mirnavo.Mirnavo.svg")
    for name, sizes, _ in web_form.WEB_ICONS:
        target = os.path.join(site, name)
        if name.endswith(".svg"):
            shutil.copyfile(svg, target)
            continue
        size = sizes.split("x")[0]
        subprocess.run(["rsvg-convert", "-w", size, "-h", size, "-o", target, svg], check=True)


def site_files(site):
    """Every file of the site but the service worker itself, in a fixed order."""
    files = []
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if path != SERVICE_WORKER:
                files.append(path)
    return sorted(files)


def write_service_worker(site):
    files = site_files(site)
    digest = hashlib.sha256()
    for path in files:
        digest.update(path.encode() + b"\0")
        with open(os.path.join(site, path), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(os.path.join(ROOT, "web", "sw.js.in"), encoding="utf-8") as f:
        template = f.read()
    text = template.replace("{{version}}", digest.hexdigest()[:16]).replace(
        "{{files}}", json.dumps(files))
    with open(os.path.join(site, SERVICE_WORKER), "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: assemble_web_site.py SITE_FOLDER\n")
        return 2
    site = argv[1]
    os.makedirs(site, exist_ok=True)
    code = web_form.main(["web_form.py", os.path.join(ROOT, "app", "unit1.ui"),
                          os.path.join(ROOT, "web", "index.html.in"), site])
    if code != 0:
        return code
    allow_inline_code(site)
    shutil.copyfile(os.path.join(ROOT, "web", "page.js"), os.path.join(site, "page.js"))
    render_icons(site)
    write_service_worker(site)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
