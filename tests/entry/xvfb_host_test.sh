#!/bin/sh
# The C host on a real X server: the window appears, Escape closes it, the call returns and the
# report file is gone.
set -u
host=$1
template=$2
image=$3
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
export TMPDIR="$work"
start_xvfb "$work" || exit 1
unset QT_QPA_PLATFORM
"$host" "$template" "$image" >"$work/host.out" 2>"$work/host.err" &
pid=$!
win=""
for i in $(seq 1 300); do
    win=$(xdotool search --name '^Incident Report$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || { echo "no report window appeared"; cat "$work/host.err"; kill $pid; exit 1; }
# The report file is written before the page loads: waited for, with a limit.
for i in $(seq 1 300); do
    ls "$work"/tessarel-*/tempIncident.htm >/dev/null 2>&1 && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
ls "$work"/tessarel-*/tempIncident.htm >/dev/null 2>&1 || { echo "no report file while open"; exit 1; }
# Escape until the call returns, at most 60 s: a key sent before the window takes keys is lost.
end=$(( $(date +%s) + 60 ))
while kill -0 $pid 2>/dev/null && [ "$(date +%s)" -lt "$end" ]; do
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus "$win" >/dev/null 2>&1
    xdotool key --window "$win" Escape >/dev/null 2>&1
    for i in $(seq 1 20); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
done
if kill -0 $pid 2>/dev/null; then echo "the call did not return after Escape"; kill $pid; exit 1; fi
wait $pid; rc=$?
[ $rc -eq 0 ] || { echo "host exited $rc"; cat "$work/host.err"; exit 1; }
grep -q returned "$work/host.out" || { echo "the call did not return"; exit 1; }
if ls "$work"/tessarel-*/tempIncident.htm >/dev/null 2>&1; then echo "report file left behind"; exit 1; fi
ls "$work"/tessarel-*/image.jpg >/dev/null || { echo "image copy missing"; exit 1; }
echo "1 passed, 0 failed"
