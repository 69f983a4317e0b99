#!/usr/bin/env bash
# Cold start and peak memory of the desktop game, whole processes, median of several runs.
#
#   bench/cold_start.sh [RUNS] [-- APP ARGS...]
#
# Start-up: from the moment the program is started to the first frame drawn after the loading
# scene (the app's --startup-report line). Peak: the largest resident set of the run
# (/usr/bin/time). Without a display the app draws offscreen (SDL's software renderer); under
# X (DISPLAY set, Xvfb too) it draws with SDL's accelerated renderer, whose driver adds its
# own memory. By default the run goes through the loading scene to the home scene and stops a
# few frames later; `-- --play 1 --autoplay --frames 900` gives the peak of playing a song.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-9}
shift || true
[ "${1:-}" = "--" ] && shift
app=${BUILD_DIR:-build}/apps/melodybloom/melodybloom
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--frames 5)
[ -x "$app" ] || { echo "cold_start: no $app (build first)" >&2; exit 1; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

median() { sort -n | awk '{v[NR]=$1} END {if (NR) printf "%s", v[int((NR+1)/2)]}'; }
range() { sort -n | awk 'NR==1{lo=$1} {hi=$1} END {printf "min %s, max %s", lo, hi}'; }

starts=()
peaks=()
for ((i = 0; i <= runs; i++)); do
    begin=$(date +%s.%N)
    out=$(/usr/bin/time -f "peak-kb %M" "$app" --startup-report --data "$data/run$i" \
        --screenshot "$data/shot.png" "${args[@]}" 2>&1) || {
        echo "cold_start: the run failed:" >&2
        echo "$out" >&2
        exit 1
    }
    drawn=$(sed -n 's/.*first frame after loading drawn at unix time \([0-9.]*\) s.*/\1/p' <<<"$out")
    peak=$(sed -n 's/^peak-kb \([0-9]*\)$/\1/p' <<<"$out")
    [ -n "$drawn" ] || { echo "cold_start: no start-up line in:" >&2; echo "$out" >&2; exit 1; }
    # The first run warms the file cache and is not counted.
    [ "$i" -eq 0 ] && continue
    starts+=("$(awk -v a="$begin" -v b="$drawn" 'BEGIN {printf "%.1f", (b - a) * 1000}')")
    peaks+=("$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')")
done

where=offscreen
[ -n "${DISPLAY:-}" ] && where="display $DISPLAY"
echo "melodybloom ${args[*]} ($where), $runs runs"
printf '  start-up to the first frame after loading: median %s ms (%s)\n' \
    "$(printf '%s\n' "${starts[@]}" | median)" "$(printf '%s\n' "${starts[@]}" | range)"
printf '  peak resident memory: median %s MiB (%s)\n' \
    "$(printf '%s\n' "${peaks[@]}" | median)" "$(printf '%s\n' "${peaks[@]}" | range)"
