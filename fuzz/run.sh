#!/bin/sh
# Runs every fuzz target of a fuzz build for SECONDS each, all at once (one core each), over a
# fresh copy of its committed corpus, so that new inputs stay in the build folder and the tree
# stays clean. Fails when any target finds a crash, a leak or a broken property; the input
# that did it is in BUILD/fuzz-artifacts/.
#
# usage: fuzz/run.sh BUILD SECONDS
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
targets="fuzz_composer fuzz_strings fuzz_cdo_headers fuzz_mapi_message"

rm -rf "$build/fuzz-corpus" "$build/fuzz-artifacts" "$build/fuzz-logs"
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
pids=""
for t in $targets; do
    mkdir -p "$build/fuzz-corpus/$t"
    cp "$here/corpus/$t/"* "$build/fuzz-corpus/$t/"
    dict=""
    [ -f "$here/$t.dict" ] && dict="-dict=$here/$t.dict"
    # shellcheck disable=SC2086
    (cd "$build/fuzz-artifacts" &&
        exec "$build/bin/$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 \
            -rss_limit_mb=2048 -artifact_prefix="$build/fuzz-artifacts/$t-" $dict \
            "$build/fuzz-corpus/$t" >"$build/fuzz-logs/$t.log" 2>&1) &
    pids="$pids $!"
done

failed=0
set -- $pids
for t in $targets; do
    pid=$1
    shift
    if wait "$pid"; then status=ok; else status=FAILED; failed=1; fi
    log="$build/fuzz-logs/$t.log"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -E '^#[0-9]+' "$log" | tail -1 | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\) corp: \([^ ]*\).*/cov \1, features \2, corpus \3/p')
    echo "$t: $status, ${execs:-?} executions, ${cov:-no coverage line} (log: $log)"
    if [ "$status" = FAILED ]; then
        grep -E 'property violated|ERROR:|SUMMARY' "$log" | head -5 | sed 's/^/    /'
    fi
done
exit $failed
