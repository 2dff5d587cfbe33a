#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+C (SIGINT) ends torvik in a real window within a second with status 130 and leaves the
# preferences file whole: once in its main loop, once during the title panel of a run that
# this script started in the background, which a shell starts with SIGINT ignored. Skips
# (status 77) when Xvfb or xdotool is missing.
#   xvfb_interrupt_test.sh TORVIK EXAMPLES_DIR
set -u
torvik=$1
examples=$2
. "$(dirname "$0")/xvfb_support.sh"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A run that ends through its own dialogue writes the preferences the interrupted runs find.
mkdir "$work/first"
printf 'wait 60\nkey e\n' > "$work/first/script"
(cd "$work/first" && VPC_BACKEND=headless VPC_SCRIPT=script "$torvik" > out.txt 2> err.txt)
status=$?
if [ "$status" -ne 0 ] || [ ! -s "$TORVIK_CONFIG" ]; then
    echo "FAIL: the first run ended with status $status and no preferences"
    cat "$work/first/err.txt"
    exit 1
fi
cp "$TORVIK_CONFIG" "$work/prefs.before"

cp "$examples/plotinfo" "$work/"
[ -f "$examples/plotinfo.bin" ] && cp "$examples/plotinfo.bin" "$work/"
now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# The check after each run: status 130 within a second of Ctrl+C, the preferences as they were
# and nothing left beside them.
check() {
    name=$1
    status=$2
    elapsed=$3
    [ "$status" -eq 130 ] || fail "$name: exit status $status, not 130 ($(cat "$work/$name.err"))"
    [ "$elapsed" -lt 1000 ] || fail "$name: ended $elapsed ms after Ctrl+C"
    cmp -s "$TORVIK_CONFIG" "$work/prefs.before" || fail "$name: the preferences changed"
    leftovers=$(ls -A "$(dirname "$TORVIK_CONFIG")" | grep -vx "$(basename "$TORVIK_CONFIG")")
    [ -z "$leftovers" ] || fail "$name: left beside the preferences: $leftovers"
}

# 1. As a user's command: SIGINT after 5 seconds, in the main loop.
start=$(now_ms)
(cd "$work" && exec env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" VPC_BACKEND=sdl \
    timeout --preserve-status -k 10 -s INT 5 "$torvik" plotinfo \
    > "$work/main_loop.out" 2> "$work/main_loop.err")
status=$?
check main_loop "$status" $(($(now_ms) - start - 5000))

# 2. Started in the background of this script, so with SIGINT ignored; SIGINT during the title
#    panel.
(cd "$work" && exec env ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" VPC_BACKEND=sdl \
    "$torvik" plotinfo > "$work/background.out" 2> "$work/background.err") &
torvik_pid=$!
sleep 1
kill -INT "$torvik_pid"
start=$(now_ms)
tries=0
while kill -0 "$torvik_pid" 2> /dev/null && [ "$tries" -lt 30 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
elapsed=$(($(now_ms) - start))
if kill -0 "$torvik_pid" 2> /dev/null; then
    kill "$torvik_pid"
fi
wait "$torvik_pid"
status=$?
torvik_pid=
check background "$status" "$elapsed"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
