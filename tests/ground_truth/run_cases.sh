#!/usr/bin/env bash
# Runs every test case of a GoogleTest program that the filter names in a process
# of its own, several at once: cases that spend their time waiting on a line run
# side by side even where the program holds one dialog at a time.
#   run_cases.sh PROGRAM FILTER JOBS
set -euo pipefail
program=$1 filter=$2 jobs=$3
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

"$program" --gtest_list_tests --gtest_filter="$filter" |
    awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' >"$results/cases"
[ -s "$results/cases" ] || { echo "no test case matches $filter" >&2; exit 1; }

export program results
xargs -P "$jobs" -I{} bash -c '
    log="$results/$(echo "{}" | tr / _).log"
    if ! "$program" --gtest_filter="{}" >"$log" 2>&1; then echo "{}" >>"$results/failed"; fi
    grep -h "^[A-Za-z0-9]*: sent" "$log" || true
' <"$results/cases"

if [ -s "$results/failed" ]; then
    while read -r failed; do
        echo "== $failed"
        cat "$results/$(echo "$failed" | tr / _).log"
    done <"$results/failed"
    exit 1
fi
echo "$(wc -l <"$results/cases") cases passed"
