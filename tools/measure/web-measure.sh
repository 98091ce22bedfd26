#!/usr/bin/env bash
# Measures the built page (tools/build-web.sh) against its goals in headless Chromium: transfer
# size, time to a working form, layout shift; in Debian's chromium and in chromium-headless-shell,
# which it installs. Usage: web-measure.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/install-packages.sh web-measure >&2
bash tools/lib/web-node-modules.sh
cd tests/web && exec node measure.mjs "$@"
