#!/usr/bin/env bash
# Audits the built page (tools/build-web.sh) with Lighthouse, pinned in tools/measure/lighthouse, in
# Debian's chromium, headless, against the site served locally (tools/serve-web.sh): the mobile
# and the desktop preset. Prints each preset's four scores, its metrics and the audits that did
# not pass; keeps the JSON reports in build-web/lighthouse/. Usage: web-lighthouse.sh [SITE]
set -euo pipefail
cd "$(dirname "$0")/../.."
lists=(web-measure)
command -v npm >/dev/null || lists+=(node)
bash tools/install-packages.sh "${lists[@]}" >&2
site=${1:-}
[[ -n $site ]] || site=$(bash tools/build-web.sh | tail -n 1)
reports=build-web/lighthouse
mkdir -p "$reports"
(cd tools/measure/lighthouse && [ -d node_modules ] || npm ci --no-audit --no-fund --ignore-scripts >&2)

server_log=$(mktemp)
bash tools/serve-web.sh 0 "$site" >"$server_log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$server_log"' EXIT
url=
for _ in $(seq 100); do
  url=$(head -n 1 "$server_log")
  [[ -n $url ]] && break
  sleep 0.1
done
[[ -n $url ]] || { echo "web-lighthouse.sh: the server did not start" >&2; exit 1; }

# As the browser tests run it: nothing reaches out to the network of its own accord.
flags="--headless=new --disable-gpu --no-first-run --disable-background-networking"
flags+=" --disable-component-update --disable-sync --disable-default-apps"
[[ $(id -u) -ne 0 ]] || flags+=" --no-sandbox"
for preset in mobile desktop; do
  preset_option=()
  [[ $preset == mobile ]] || preset_option=(--preset="$preset")
  CHROME_PATH=/usr/bin/chromium tools/measure/lighthouse/node_modules/.bin/lighthouse "$url" \
    "${preset_option[@]}" --chrome-flags="$flags" --output=json \
    --output-path="$reports/$preset.json" --quiet
done
node tools/measure/lighthouse/summary.mjs "$reports/mobile.json" "$reports/desktop.json"
