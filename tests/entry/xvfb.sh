# Sourced by the Xvfb tests: start_xvfb WORK starts a private X server and exports DISPLAY, or
# fails. The display number is drawn at random from a range that no other suite uses, skipping
# numbers whose lock or socket exists, and tried again when another server takes it first;
# -displayfd tells when the server is ready. -noreset: without it the server resets whenever
# its last client leaves (the library's display check, an xdotool query) and refuses the next
# connection while it does.
xvfb=""
start_xvfb() {
    work=$1
    for attempt in $(seq 1 20); do
        number=$(( 10000 + $(od -An -N2 -tu2 /dev/urandom) % 20000 ))
        [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
        : >"$work/displayfd"
        Xvfb ":$number" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
            3>"$work/displayfd" >>"$work/xvfb.log" 2>&1 &
        xvfb=$!
        for i in $(seq 1 300); do
            [ -s "$work/displayfd" ] && break
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.1
        done
        if [ "$(cat "$work/displayfd" 2>/dev/null)" = "$number" ] && kill -0 "$xvfb" 2>/dev/null; then
            export DISPLAY=":$number"
            return 0
        fi
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
        xvfb=""
    done
    echo "Xvfb did not start on any of 20 displays; see $work/xvfb.log"
    cat "$work/xvfb.log"
    return 1
}

stop_xvfb() {
    [ -n "$xvfb" ] || return 0
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=""
}
