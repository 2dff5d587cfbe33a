#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# vctesd in a real terminal (tmux): the form is drawn in colour, keys reach it, F2 converts,
# and the terminal modes are as before once the program has ended -- after F2, after Ctrl+C
# and after SIGTERM. Usage: tmux_terminal_test.sh VCTESD_BINARY. Exit 77 (skipped) without tmux.
set -u
bin="$1"
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed"; exit 77; }

dir=$(mktemp -d)
# One tmux server per run: a server still shutting down refuses a new session on its socket.
run=0
socket="$dir/tmux0.socket"
session="vctesd"
cleanup() {
    for s in "$dir"/tmux*.socket; do
        tmux -S "$s" kill-server 2>/dev/null
    done
    rm -rf "$dir"
}
trap cleanup EXIT
printf 'h1\nh2\nh3\nh4\n  10.000   0.020  10.080     Quartz\n' > "$dir/DATA.VCT"
printf '  2.00       400  2.00       100  1.00        81  1.00        64  1.00        49\n' \
    >> "$dir/DATA.VCT"

fail() {
    echo "FAIL: $1"
    tmux -S "$socket" capture-pane -p -t "$session" 2>/dev/null
    exit 1
}

# Waits until the pane shows the text (up to 10 s).
wait_for_text() {
    i=0
    while [ $i -lt 100 ]; do
        tmux -S "$socket" capture-pane -p -t "$session" | grep -q -- "$1" && return 0
        sleep 0.1
        i=$((i + 1))
    done
    fail "the terminal never showed \"$1\""
}

wait_for_file() {
    i=0
    while [ $i -lt 100 ]; do
        [ -s "$1" ] && return 0
        sleep 0.1
        i=$((i + 1))
    done
    fail "no $1"
}

# Starts vctesd in a fresh pane that records the terminal modes before and after it and its
# exit status; the pid file holds the program's process id (exec keeps it). The pane's shell
# survives the Ctrl+C that ends the program.
start() {
    rm -f "$dir/before" "$dir/after" "$dir/status" "$dir/pid"
    tmux -S "$socket" kill-server 2>/dev/null
    run=$((run + 1))
    socket="$dir/tmux$run.socket"
    tmux -S "$socket" new-session -d -s "$session" -x 90 -y 30 \
        "trap : INT; cd '$dir' && stty -a > before; sh -c 'echo \$\$ > pid; LANG=C.UTF-8 VPC_BACKEND=terminal exec \"$bin\"'; echo \$? > status.tmp; stty -a > after; mv status.tmp status; sleep 60"
    # A moment for the server to start before it is asked for the pane.
    sleep 0.5
    wait_for_text "VCT/ESD File Conversion Programme"
    wait_for_text "F2=OK; Esc=Quit"
}

check_restored() {
    wait_for_file "$dir/status"
    [ "$(cat "$dir/status")" = "$1" ] || fail "exit status $(cat "$dir/status"), expected $1"
    cmp -s "$dir/before" "$dir/after" || fail "terminal modes differ after the program: $(diff "$dir/before" "$dir/after")"
}

# 1. Type the names, convert with F2.
start
tmux -S "$socket" capture-pane -e -p -t "$session" | grep -q '\[[0-9;]*44m' \
    || fail "the form's blue background is not drawn"
tmux -S "$socket" send-keys -t "$session" D A T A Enter O U T
wait_for_text "Output file : OUT"
# Cursor keys and a lone Esc: open the pick list, move in it, leave it unchanged.
tmux -S "$socket" send-keys -t "$session" Enter Enter
wait_for_text "Input info"
tmux -S "$socket" send-keys -t "$session" Down Up Up
wait_for_text "ESD to VCT"
tmux -S "$socket" send-keys -t "$session" Escape
i=0
while tmux -S "$socket" capture-pane -p -t "$session" | grep -q "Input info"; do
    [ $i -lt 100 ] || fail "Esc did not close the pick list"
    sleep 0.1
    i=$((i + 1))
done
wait_for_text "Conversion  : VCT to ESD"
tmux -S "$socket" send-keys -t "$session" F2
check_restored 0
"$bin" --to-esd "$dir/DATA" "$dir/CLI" >/dev/null || fail "command-line conversion"
cmp -s "$dir/OUT.ESD" "$dir/CLI.ESD" || fail "the form's ESD file differs from the command line's"

# 2. Ctrl+C in the middle of typing.
start
tmux -S "$socket" send-keys -t "$session" x y z C-c
check_restored 130

# 3. SIGTERM from outside.
start
kill -TERM "$(cat "$dir/pid")"
check_restored 143
echo "vctesd terminal test passed"
