#!/usr/bin/env bash
# The page in real browsers: installs what is missing (Debian's Chromium and Firefox ESR, its
# WebKitGTK with WebKitWebDriver, Node.js, the test's npm packages from
# tests/web/package-lock.json), builds the page with tools/build-web.sh and runs tests/web in
# Chromium and Firefox, headless, then in WebKit under a virtual X server and a D-Bus session of
# its own. No browser is downloaded.
set -euo pipefail
cd "$(dirname "$0")/.."
lists=(web-test)
# Node.js from elsewhere (it brings its own npm) is used as it is; Debian's otherwise.
command -v npm >/dev/null || lists+=(node)
bash tools/install-packages.sh "${lists[@]}"
start=$SECONDS
site=$(bash tools/build-web.sh | tail -n 1)
# The page's module is optimised as no test build is (tools/cross-test.sh wasm runs those): its
# script's tests and the recorded sessions run over it too.
module=$(dirname "$site")/web/module
node tests/web/core_test.mjs "$module"
node tests/web/session_vectors.mjs "$module" tests/vectors/session.jsonl
export PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_HEADLESS_SHELL_DOWNLOAD=1
(cd tests/web && npm ci --no-audit --no-fund --ignore-scripts)
# Chromium and Firefox run headless, each test file with browsers, a server and site copies of
# its own, so the three files run at once. WebKit's windows share one X server, where one
# window can take the focus from another (side by side, a test typed into a field whose text
# was no longer selected): there the files run one after another.
(cd tests/web && MIRNAVO_SITE=$site npm test)
echo "web-test: Chromium and Firefox done at $((SECONDS - start)) s"
(cd tests/web && MIRNAVO_SITE=$site MIRNAVO_BROWSERS=webkit xvfb-run -a dbus-run-session -- npm run test:webkit)
echo "web-test: passed in $((SECONDS - start)) s"
