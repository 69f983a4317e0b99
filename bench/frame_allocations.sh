#!/usr/bin/env bash
# Heap allocations in the frames of a real run: the desktop game plays song 1 with the bot, the
# counter (bench/support/frame_allocations.c, LD_PRELOAD) counting every thread's allocations
# between two presented frames.
#
#   bench/frame_allocations.sh [FRAMES] [-- APP ARGS...]
#
# Counted are the frames of the run: from one second after the first frame after loading (when
# the deep link has pushed the run and its scene is built) to the end. Offscreen without a
# display, with the display's renderer when DISPLAY is set (Xvfb too).
#
# With TRACE=FILE, FILE gets where the allocations come from (bench/support/allocation_sites.py):
# the call stacks of the allocations from frame TRACE_FROM on (default 300, past loading and the
# run's first second), most frequent first, summed by library and the game's function that
# called it. Libraries without debug information show their exported names only.
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-1200}
shift || true
[ "${1:-}" = "--" ] && shift
build=${BUILD_DIR:-build}
app=$build/apps/melodybloom/melodybloom
counter=$build/bench/libframe_allocations.so
for f in "$app" "$counter"; do
    [ -e "$f" ] || { echo "frame_allocations: no $f (build first)" >&2; exit 1; }
done
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--play 1 --autoplay)

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

trace=()
[ -n "${TRACE:-}" ] && trace=(MELODYBLOOM_ALLOC_TRACE="$data/trace" MELODYBLOOM_ALLOC_TRACE_FROM="${TRACE_FROM:-300}")
out=$(env "${trace[@]}" MELODYBLOOM_ALLOC_LOG="$data/log" LD_PRELOAD="$(realpath "$counter")" \
    "$app" --startup-report --data "$data/store" --frames "$frames" \
    --screenshot "$data/shot.png" "${args[@]}" 2>&1) || {
    echo "frame_allocations: the run failed:" >&2
    echo "$out" >&2
    exit 1
}
loaded=$(sed -n 's/.*first frame after loading drawn at unix time \([0-9.]*\) s.*/\1/p' <<<"$out")
[ -n "$loaded" ] || { echo "frame_allocations: no start-up line in:" >&2; echo "$out" >&2; exit 1; }

where=offscreen
[ -n "${DISPLAY:-}" ] && where="display $DISPLAY"
echo "melodybloom ${args[*]} --frames $frames ($where)"
awk -v from="$loaded" '
    $1 > from + 1 { n++; all[n] = $2; main[n] = $3; if ($2 > 0) some++; if ($3 > 0) mainSome++ }
    function median(a, k,   i, j, t, b) {
        for (i = 1; i <= k; i++) b[i] = a[i]
        for (i = 2; i <= k; i++) { t = b[i]; for (j = i - 1; j >= 1 && b[j] > t; j--) b[j + 1] = b[j]; b[j + 1] = t }
        return k ? b[int((k + 1) / 2)] : 0
    }
    function max(a, k,   i, m) { m = 0; for (i = 1; i <= k; i++) if (a[i] > m) m = a[i]; return m }
    END {
        if (!n) { print "  no frame of the run was counted"; exit 1 }
        printf "  frames of the run: %d\n", n
        printf "  that allocate (any thread): %d (%.1f %%), median %d, max %d allocations a frame\n",
            some, 100 * some / n, median(all, n), max(all, n)
        printf "  that allocate on the drawing thread: %d (%.1f %%), median %d, max %d\n",
            mainSome, 100 * mainSome / n, median(main, n), max(main, n)
    }' <(head -n -1 "$data/log") # the last frame drawn is the closing screenshot's, not the run's
if [ -n "${TRACE:-}" ]; then
    python3 bench/support/allocation_sites.py "$data/trace" "${TRACE_TOP:-40}" >"$TRACE"
    echo "  where they come from: $TRACE"
fi
