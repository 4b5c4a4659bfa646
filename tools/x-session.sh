# Sourced by the scripts that run Weftwork on an X server of their own (bench/cpu_share.sh,
# tools/screenshot.sh). StartXSession starts Xvfb on a free display and points DISPLAY at it;
# OpenWeftwork starts the program there with the options given and sets AppPid and Window.
# Both end when the script exits.

XvfbPid=
AppPid=
Window=

StopXSession() {
    if [ -n "$AppPid" ]; then
        kill "$AppPid" 2>/dev/null || true
        wait "$AppPid" 2>/dev/null || true
    fi
    if [ -n "$XvfbPid" ]; then
        kill "$XvfbPid" 2>/dev/null || true
        wait "$XvfbPid" 2>/dev/null || true
    fi
}

# StartXSession WIDTHxHEIGHT
StartXSession() {
    # A display number no other X server holds.
    local Number=90
    while [ -e "/tmp/.X11-unix/X$Number" ] || [ -e "/tmp/.X$Number-lock" ]; do
        Number=$((Number + 1))
    done
    Xvfb ":$Number" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
    XvfbPid=$!
    trap StopXSession EXIT
    export DISPLAY=":$Number"
    for _ in $(seq 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
}

# OpenWeftwork PROGRAM [OPTION...]
OpenWeftwork() {
    QT_QPA_PLATFORM=xcb "$@" >/dev/null 2>&1 &
    AppPid=$!
    Window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$AppPid" --name '^Weftwork$' |
        head -n 1)
    if [ -z "$Window" ]; then
        echo "The Weftwork window did not appear." >&2
        exit 1
    fi
}
