#!/bin/sh
# The C host exits right after its window is closed, many times over: every run must end with
# exit status 0 after the call returned, never by a signal. Closing while the page still loads
# and exiting at once is when the web engine's GPU and compositor threads, left running, used
# to crash the host in the exit handlers (SIGSEGV in libGLX, a few runs in a hundred). Two
# hosts run side by side in each round: the load makes the race show more often.
set -u
host=$1
template=$2
image=$3
rounds=${4:-100}
budget=${5:-50}
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d)
pids=""
trap 'for p in $pids; do kill $p 2>/dev/null; done; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$work" || exit 1
unset QT_QPA_PLATFORM
start=$(date +%s)
runs=0
failed=0
for round in $(seq 1 "$rounds"); do
    [ $(( $(date +%s) - start )) -lt "$budget" ] || break
    pids=""
    for slot in 1 2; do
        mkdir -p "$work/$slot"
        TMPDIR="$work/$slot" "$host" "$template" "$image" >"$work/$slot/out" 2>"$work/$slot/err" &
        pids="$pids $!"
    done
    # Escape to every report window as soon as it is there, again until both hosts end (an
    # Escape sent before a window takes keys is lost); at most 60 s by the clock, however slow
    # the engine starts on a busy machine.
    round_end=$(( $(date +%s) + 60 ))
    while [ "$(date +%s)" -lt "$round_end" ]; do
        alive=0
        for p in $pids; do kill -0 $p 2>/dev/null && alive=1; done
        [ $alive -eq 1 ] || break
        for win in $(xdotool search --name '^Incident Report$' 2>/dev/null); do
            xdotool key --window "$win" Escape >/dev/null 2>&1
        done
        sleep 0.02
    done
    slot=0
    for p in $pids; do
        slot=$((slot + 1))
        if kill -0 $p 2>/dev/null; then
            echo "round $round: a host did not end within 60 s of its start"
            cat "$work/$slot/err"
            exit 1
        fi
        wait $p
        rc=$?
        runs=$((runs + 1))
        if [ $rc -ne 0 ] || ! grep -q returned "$work/$slot/out"; then
            if [ $rc -gt 128 ]; then
                echo "round $round: a host died by signal $((rc - 128)) (exit status $rc)"
            else
                echo "round $round: a host exited $rc; expected 0 after \"returned\""
            fi
            tail -n 20 "$work/$slot/err"
            failed=$((failed + 1))
        fi
    done
    pids=""
done
echo "$runs runs, $failed failed"
[ "$runs" -gt 0 ] && [ $failed -eq 0 ]
