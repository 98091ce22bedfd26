#!/usr/bin/env bash
# Screenshots of the built page (tools/build-web.sh) in headless Chromium and Firefox: the
# designed window at device pixel ratio 1 and 2 and 1280 wide, phones upright (light, dark,
# forced colours, the view shrunk by a keyboard) and sideways, a tablet, the error box.
# Usage: web-screenshot.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build-web/screenshots}")
bash tools/lib/web-node-modules.sh
cd tests/web && exec node screenshot.mjs "$out"
