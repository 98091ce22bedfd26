#!/usr/bin/env bash
# Measures the built page (tools/build-web.sh) against its goals: transfer size, the time to a
# first keystroke's result on a first and a second visit against a bare page, and layout shift;
# in Debian's chromium, chromium-headless-shell and Firefox ESR, which it installs.
# Usage: web-measure.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/install-packages.sh web-measure >&2
bash tools/lib/web-node-modules.sh
cd tests/web && exec node measure.mjs "$@"
