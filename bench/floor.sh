#!/usr/bin/env bash
# The game's cold start and peak memory against their floors, paired and interleaved in one run.
#
#   bench/floor.sh [RUNS]
#
# The floors (bench/support/startup_floor.c) open the window and renderer the game opens with
# the same drivers and present one frame:
#   window        that alone;
#   pictures      plus decoding (stb_image, 4 threads) and uploading every picture the game
#                 reads until its first home frames (found by tracing one run of the game);
#   audio         plus opening the sound device as the game does.
# Each round runs the game (as bench/cold_start.sh does) and the three floors one after another,
# so that a drift of the machine's speed falls on all of them; the ratio is the game's median
# over the last floor's. Without a display this measures offscreen and, when Xvfb is installed,
# again under a new Xvfb display; with DISPLAY set, on that display.
#
# With BEFORE set to another build of the game (a copy of its program), each round runs that
# one too, just before this one, so that a change is measured against what it changes in the
# same run.
#
# The memory floor is the peak resident set of the last floor with the pictures of the home
# screen, beside the game's peak over the tour then play: a lower bound, as the tour shows more.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-9}
build=${BUILD_DIR:-build}
app=${APP:-$build/apps/melodybloom/melodybloom}
before=${BEFORE:-}
floor=$build/bench/startup_floor
package=${PACKAGE_DIR:-$build/package}
key=${ASSET_KEY:-1515870810}
for program in "$app" "$floor" ${before:+"$before"}; do
    [ -x "$program" ] || { echo "floor: no $program (build first)" >&2; exit 1; }
done
command -v strace >/dev/null || { echo "floor: needs strace (apt-get install strace)" >&2; exit 1; }

data=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$data"
}
trap cleanup EXIT

median() { sort -n | awk '{v[NR]=$1} END {if (NR) printf "%s", v[int((NR+1)/2)]}'; }
range() { sort -n | awk 'NR==1{lo=$1} {hi=$1} END {printf "%s-%s", lo, hi}'; }

# The pictures the game opens up to its first home frames, in the order it opens them. One
# trace file per thread: in a shared one, a call that another thread's interrupts is split
# over two lines, and its picture would be missed.
startup_pictures() {
    rm -rf "$data/trace" && mkdir -p "$data/trace"
    strace -f -ff -ttt -e trace=openat -o "$data/trace/t" "$app" --package "$package" \
        --data "$data/trace-run" --screenshot "$data/shot.png" --frames 5 >/dev/null 2>&1
    cat "$data"/trace/t.* | sort -n |
        sed -n 's/.*openat([^"]*"\([^"]*\.\(png\|jpg\)\)".*= [0-9].*/\1/p' |
        grep -F "$(realpath "$package")" | grep -v '/fonts/' | awk '!seen[$0]++'
}

# seconds_to_frame LINE_PATTERN BEGIN OUTPUT: milliseconds from BEGIN to the unix time printed.
seconds_to_frame() {
    local drawn
    drawn=$(sed -n "s/.*$1 drawn at unix time \([0-9.]*\) s.*/\1/p" <<<"$3")
    [ -n "$drawn" ] || { echo "floor: no start-up line in:" >&2; echo "$3" >&2; exit 1; }
    awk -v a="$2" -v b="$drawn" 'BEGIN {printf "%.1f", (b - a) * 1000}'
}

measure_startup() {
    local where=$1
    mapfile -t pictures < <(startup_pictures)
    local game=() window=() decode=() audio=() earlier=()
    for ((i = 0; i <= runs; i++)); do
        local begin out
        local e=
        if [ -n "$before" ]; then
            begin=$(date +%s.%N)
            out=$("$before" --package "$package" --startup-report --data "$data/before$i" \
                --screenshot "$data/shot.png" --frames 5 2>&1)
            e=$(seconds_to_frame "first frame after loading" "$begin" "$out")
        fi
        begin=$(date +%s.%N)
        out=$("$app" --package "$package" --startup-report --data "$data/run$i" \
            --screenshot "$data/shot.png" --frames 5 2>&1)
        local g
        g=$(seconds_to_frame "first frame after loading" "$begin" "$out")
        begin=$(date +%s.%N)
        out=$("$floor" 2>&1)
        local w
        w=$(seconds_to_frame "first frame" "$begin" "$out")
        begin=$(date +%s.%N)
        out=$("$floor" --key "$key" "${pictures[@]}" 2>&1)
        local d
        d=$(seconds_to_frame "first frame" "$begin" "$out")
        begin=$(date +%s.%N)
        out=$("$floor" --audio --key "$key" "${pictures[@]}" 2>&1)
        local a
        a=$(seconds_to_frame "first frame" "$begin" "$out")
        # The first round warms the file cache and is not counted.
        [ "$i" -eq 0 ] && continue
        game+=("$g") window+=("$w") decode+=("$d") audio+=("$a")
        [ -n "$e" ] && earlier+=("$e")
    done
    local gm am
    gm=$(printf '%s\n' "${game[@]}" | median)
    am=$(printf '%s\n' "${audio[@]}" | median)
    echo "start-up to the first home frame ($where), $runs rounds, ${#pictures[@]} pictures:"
    printf '  %-28s median %7s ms (%s)\n' "game" "$gm" "$(printf '%s\n' "${game[@]}" | range)"
    if [ -n "$before" ]; then
        printf '  %-28s median %7s ms (%s)\n' "game before" \
            "$(printf '%s\n' "${earlier[@]}" | median)" "$(printf '%s\n' "${earlier[@]}" | range)"
    fi
    printf '  %-28s median %7s ms (%s)\n' "floor: window" "$(printf '%s\n' "${window[@]}" | median)" \
        "$(printf '%s\n' "${window[@]}" | range)"
    printf '  %-28s median %7s ms (%s)\n' "floor: + pictures" \
        "$(printf '%s\n' "${decode[@]}" | median)" "$(printf '%s\n' "${decode[@]}" | range)"
    printf '  %-28s median %7s ms (%s)\n' "floor: + pictures + audio" "$am" \
        "$(printf '%s\n' "${audio[@]}" | range)"
    awk -v g="$gm" -v f="$am" 'BEGIN {printf "  ratio game / floor: %.2f\n", g / f}'
    if [ -n "$before" ]; then
        awk -v g="$(printf '%s\n' "${earlier[@]}" | median)" -v f="$am" \
            'BEGIN {printf "  ratio game before / floor: %.2f\n", g / f}'
    fi
}

peak_kb() { sed -n 's/^peak-kb \([0-9]*\)$/\1/p' <<<"$1"; }

measure_memory() {
    local where=$1
    mapfile -t everything < <(startup_pictures)
    local game=() floors=() earlier=()
    for ((i = 0; i < runs; i++)); do
        local out
        if [ -n "$before" ]; then
            mkdir -p "$data/before-tour$i"
            out=$(/usr/bin/time -f "peak-kb %M" "$before" --package "$package" \
                --data "$data/before-tour$i" --tour "$data/before-tour$i/shots" --tour-window 2>&1)
            earlier+=("$(awk -v k="$(peak_kb "$out")" 'BEGIN {printf "%.1f", k / 1024}')")
        fi
        mkdir -p "$data/tour$i"
        out=$(/usr/bin/time -f "peak-kb %M" "$app" --package "$package" --data "$data/tour$i" \
            --tour "$data/tour$i/shots" --tour-window 2>&1)
        game+=("$(awk -v k="$(peak_kb "$out")" 'BEGIN {printf "%.1f", k / 1024}')")
        out=$(/usr/bin/time -f "peak-kb %M" "$floor" --audio --key "$key" "${everything[@]}" 2>&1)
        floors+=("$(awk -v k="$(peak_kb "$out")" 'BEGIN {printf "%.1f", k / 1024}')")
    done
    local gm fm
    gm=$(printf '%s\n' "${game[@]}" | median)
    fm=$(printf '%s\n' "${floors[@]}" | median)
    echo "peak resident memory ($where), $runs pairs:"
    printf '  %-28s median %7s MiB (%s)\n' "game: tour then play" "$gm" \
        "$(printf '%s\n' "${game[@]}" | range)"
    if [ -n "$before" ]; then
        printf '  %-28s median %7s MiB (%s)\n' "game before: tour then play" \
            "$(printf '%s\n' "${earlier[@]}" | median)" "$(printf '%s\n' "${earlier[@]}" | range)"
    fi
    printf '  %-28s median %7s MiB (%s)\n' "floor: ${#everything[@]} home pictures" "$fm" \
        "$(printf '%s\n' "${floors[@]}" | range)"
    awk -v g="$gm" -v f="$fm" 'BEGIN {printf "  ratio game / floor: %.2f\n", g / f}'
}

if [ -n "${DISPLAY:-}" ]; then
    measure_startup "display $DISPLAY"
    exit 0
fi
measure_startup offscreen
measure_memory offscreen
if command -v Xvfb >/dev/null; then
    # A display number of its own, free of other runs.
    for ((n = 90 + RANDOM % 100; ; n++)); do
        [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for ((t = 0; t < 50; t++)); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
    done
    DISPLAY=":$n" measure_startup "Xvfb :$n"
fi
