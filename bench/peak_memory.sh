#!/usr/bin/env bash
# Peak resident memory of the desktop game in the three ways it is measured, median of several
# runs each (/usr/bin/time's maximum resident set of the whole process).
#
#   bench/peak_memory.sh [RUNS]
#
#   play        the game drawing as a player's run does (offscreen without a display, SDL's
#               software renderer), song 1 played by the bot for 900 frames
#   headless    the same run headless (software rasterizer, pictures kept on the CPU side)
#   tour        every screen and dialog visited through real touches, then songs played
#               (--tour --tour-window: the game's own renderer): the goal is 80 MiB
#   tour (headless)  the tour as `make screenshots` runs it
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
app=${BUILD_DIR:-build}/apps/melodybloom/melodybloom
[ -x "$app" ] || { echo "peak_memory: no $app (build first)" >&2; exit 1; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

median() { sort -n | awk '{v[NR]=$1} END {if (NR) printf "%s", v[int((NR+1)/2)]}'; }
range() { sort -n | awk 'NR==1{lo=$1} {hi=$1} END {printf "min %s, max %s", lo, hi}'; }

# measure NAME ARGS...: one line with the median peak of RUNS runs. "@RUN@" in ARGS becomes a
# new folder for each run, so every run starts with a fresh store.
measure() {
    local name=$1
    shift
    local peaks=()
    for ((i = 0; i < runs; i++)); do
        local dir="$data/run$((++serial))"
        mkdir -p "$dir"
        local args=("${@//@RUN@/$dir}")
        local out
        out=$(/usr/bin/time -f "peak-kb %M" "$app" "${args[@]}" 2>&1) || {
            echo "peak_memory: the $name run failed:" >&2
            echo "$out" >&2
            exit 1
        }
        local peak
        peak=$(sed -n 's/^peak-kb \([0-9]*\)$/\1/p' <<<"$out")
        peaks+=("$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')")
    done
    printf '  %-16s median %s MiB (%s)\n' "$name" "$(printf '%s\n' "${peaks[@]}" | median)" \
        "$(printf '%s\n' "${peaks[@]}" | range)"
}
serial=0

where=offscreen
[ -n "${DISPLAY:-}" ] && where="display $DISPLAY"
echo "melodybloom peak resident memory ($where), $runs runs each"
play=(--play 1 --autoplay --frames 900)
measure play --data @RUN@ --screenshot @RUN@/shot.png "${play[@]}"
measure headless --headless --data @RUN@ --screenshot @RUN@/shot.png "${play[@]}"
measure tour --tour @RUN@/shots --tour-window
measure "tour (headless)" --tour @RUN@/shots
