#!/usr/bin/env bash
# Serves the built page (build-web/site/, from tools/build-web.sh) on 127.0.0.1 and prints its
# address. Usage: serve-web.sh [PORT] [SITE_FOLDER]; without a port, or with 0, a free one.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-0}
site=${2:-build-web/site}
if [[ ! -f $site/index.html ]]; then
  echo "serve-web.sh: no page in $site; build it with: bash tools/build-web.sh" >&2
  exit 1
fi
exec python3 -u tools/lib/serve_web.py "$port" "$site"
