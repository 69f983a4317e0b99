#!/usr/bin/env bash
# Runs the fuzz targets named after DIR (every target of fuzz/targets.txt when none is named)
# for SECONDS each, JOBS of them at a time (each libFuzzer run uses one core), from
# DIR/corpus/<target> and DIR/seeds/<target>, with the dictionary the list gives; logs in
# DIR/logs/<target>.log, inputs that crash in DIR/findings/. Prints each target's executions;
# fails naming the targets that found something, or a target the list does not have.
#   fuzz/run.sh DIR SECONDS JOBS [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."
dir=${1:?usage: fuzz/run.sh DIR SECONDS JOBS [TARGET...]}
seconds=${2:?}
jobs=${3:?}
shift 3
list=fuzz/targets.txt
[ $# -gt 0 ] || set -- $(awk '/^fuzz_/ {print $1}' "$list")
for t in "$@"; do
    grep -q "^$t " "$list" || { echo "fuzz/run.sh: no target $t in $list"; exit 2; }
done
mkdir -p "$dir/findings" "$dir/logs"

# One target; its exit status lands in its log folder for the summary below.
run_one() {
    local t=$1 dict
    dict=$(awk -v t="$t" '$1 == t && $3 != "-" {print $3}' "$list")
    mkdir -p "$dir/corpus/$t" "$dir/seeds/$t"
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        ${dict:+-dict=fuzz/dict/$dict.dict} -artifact_prefix="$dir/findings/$t-" \
        "$dir/corpus/$t" "$dir/seeds/$t" > "$dir/logs/$t.log" 2>&1
    echo $? > "$dir/logs/$t.status"
}

running=0
for t in "$@"; do
    rm -f "$dir/logs/$t.status"
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

failed=""
for t in "$@"; do
    [ "$(cat "$dir/logs/$t.status" 2>/dev/null)" = 0 ] || failed="$failed $t"
    echo "$t: $(grep -m1 '^stat::number_of_executed_units' "$dir/logs/$t.log" | awk '{print $2}') executions"
done
if [ -n "$failed" ]; then
    echo "make fuzz: findings in$failed (see $dir/logs)"
    exit 1
fi
