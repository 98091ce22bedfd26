#!/usr/bin/env bash
# Screenshots of the built page (tools/build-web.sh) in headless Chromium and Firefox: device
# pixel ratio 1 and 2, a 360×640 phone screen, the error box. Usage: web-screenshot.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-web/screenshots}")
bash tools/web-node-modules.sh
cd tests/web && exec node screenshot.mjs "$out"
