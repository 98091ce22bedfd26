#!/usr/bin/env bash
# Installs the browser tests' npm packages (tests/web, pinned by its lockfile) when they are not
# there yet, without a browser download: the scripts drive Debian's browsers.
set -euo pipefail
cd "$(dirname "$0")/../../tests/web"
[ -d node_modules ] || PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts
