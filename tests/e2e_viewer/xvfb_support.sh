# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the window tests: skips (status 77) without Xvfb or xdotool, makes the work
# folder $work (removed at exit together with torvik ($torvik_pid) and Xvfb), and starts a
# private X server whose display becomes $DISPLAY.
for tool in Xvfb xdotool; do
    if ! command -v "$tool" > /dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=
torvik_pid=
cleanup() {
    [ -n "$torvik_pid" ] && kill "$torvik_pid" 2> /dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
    wait 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# torvik keeps its preferences in a file of this test, never beside the program or in the
# user's folder; the runs of the test share it, as one user's runs would.
export TORVIK_CONFIG="$work/prefs/torvik.cfg"

# Xvfb picks a free display number itself and writes it to descriptor 3, so parallel tests
# never race for one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" \
    > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb_pid" 2> /dev/null; then
        echo "SKIP: Xvfb did not start"
        cat "$work/xvfb.log"
        exit 77
    fi
    sleep 0.1
done
display=$(head -n 1 "$work/display")
export DISPLAY=":$display"
