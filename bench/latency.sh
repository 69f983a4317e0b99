#!/usr/bin/env bash
# Touch to first mix of the note, on a quiet and on a loaded machine: the desktop game's latency
# probe (song 1 tapped by simulated fingers through SDL's queue) run ROUNDS times each way, the
# loaded runs beside stress-ng keeping every core busy at the probe's own priority.
#
#   bench/latency.sh [ROUNDS] [-- APP ARGS...]
#
# Offscreen without a display; the sound device when there is one, else SDL's dummy driver.
# The goal: p99 at most 5 ms and every tap at most 10 ms, loaded too, with no late callbacks.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-2}
shift || true
[ "${1:-}" = "--" ] && shift
build=${BUILD_DIR:-build}
app=$build/apps/melodybloom/melodybloom
[ -x "$app" ] || { echo "latency: no $app (build first)" >&2; exit 1; }
command -v stress-ng >/dev/null || { echo "latency: needs stress-ng (apt-get install stress-ng)" >&2; exit 1; }

data=$(mktemp -d)
stress=
cleanup() {
    [ -n "$stress" ] && kill "$stress" 2>/dev/null && wait "$stress" 2>/dev/null
    rm -rf "$data"
}
trap cleanup EXIT

probe() {
    "$app" --package "$build/package" --data "$data/store" --play 1 --latency-probe "$@" 2>&1 |
        grep -E "audio driver|mixer buffer|touch to mix|queue to play|play to mix|frame step|callbacks|goal"
}

for ((r = 1; r <= rounds; ++r)); do
    echo "== round $r, quiet"
    probe "$@"
    echo "== round $r, loaded (stress-ng --cpu $(nproc))"
    stress-ng --cpu "$(nproc)" --quiet &
    stress=$!
    sleep 1
    probe "$@"
    kill "$stress"
    wait "$stress" 2>/dev/null || true
    stress=
done
