#!/usr/bin/env bash
# Measures Mirnavo's start-up against a bare Qt window (one window, one line edit): the median
# time from exec until the window is mapped and the median peak resident memory, started
# alternately under one Xvfb. A benchmark, not a test: it prints figures and fails only if a
# program does not start.  Usage: tools/measure/bench-startup.sh [RUNS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-15}
build=${2:-build}
probe=$build/bench/startup_probe
programs=("$build/app/mirnavo" "$build/bench/bare_window")
for p in "$probe" "${programs[@]}"; do
  [ -x "$p" ] || { echo "missing $p: build first (cmake --build $build)" >&2; exit 2; }
done

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display QT_QPA_PLATFORM=xcb

results=$(mktemp)
for run in $(seq "$runs"); do
  for p in "${programs[@]}"; do
    echo "$(basename "$p") $("$probe" "$p")" >>"$results"
  done
done

python3 - "$results" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, *fields = line.split()
    values = dict(f.split("=") for f in fields)
    rows.setdefault(name, []).append((float(values["map_ms"]), int(values["peak_rss_kib"])))
med = {n: (statistics.median(r[0] for r in v), statistics.median(r[1] for r in v)) for n, v in rows.items()}
for name, (ms, kib) in med.items():
    print(f"{name:12s} map {ms:8.1f} ms   peak RSS {kib / 1024:7.1f} MiB   ({len(rows[name])} runs)")
(m_ms, m_kib), (b_ms, b_kib) = med["mirnavo"], med["bare_window"]
print(f"ratio        map {m_ms / b_ms:8.2f}      peak RSS {m_kib / b_kib:7.2f}")
PY
rm -f "$results"
