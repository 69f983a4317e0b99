#!/usr/bin/env bash
# The tour with the layout audit at every size in every language given, JOBS tours at a time.
# Each tour's screenshots, its log and a contact sheet of them (contact.png) land in
# OUT/<size>/<lang>/; every finding is printed, naming the screen, the size, the language and
# the node, and any finding fails the check.
#   layout_check.sh GAME OUT JOBS "SIZES" "LANGS"
set -uo pipefail
game=$1 out=$2 jobs=$3 sizes=$4 langs=$5

rm -rf "$out"
mkdir -p "$out"
for size in $sizes; do for lang in $langs; do echo "$size $lang"; done; done |
    xargs -P "$jobs" -L 1 sh -c '
        out=$0 game=$1 size=$2 lang=$3
        dir="$out/$size/$lang"
        mkdir -p "$dir"
        if "$game" --tour "$dir" --size "$size" --lang "$lang" --ads on --layout-audit \
            >"$dir/tour.log" 2>&1; then
            echo "ok      $size $lang"
        else
            echo "FAILED  $size $lang"
        fi' "$out" "$game" | sort

failed=0
for log in "$out"/*/*/tour.log; do
    if grep -q "tour: did not get to\|layout .*: " "$log"; then
        grep "tour: did not get to\|layout .*: " "$log"
        failed=1
    fi
done
# One sheet of every screen per tour, to look at them all at once.
ls -d "$out"/*/* | xargs -P "$jobs" -n 1 "$(dirname "$0")/contact_sheet.sh"
tours=$(ls -d "$out"/*/* | wc -l)
if [ "$failed" -ne 0 ]; then
    echo "layout-check: findings above (screenshots and logs in $out)"
    exit 1
fi
echo "layout-check: $tours tours, no findings"
