#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# torvik end to end in the headless backend: title panel, File menu without data, Esc,
# "e", the help screen and an unknown key with data, bad scripts, no display, no graphics, no
# script, the usage text.
#   headless_test.sh TORVIK PNG_PROBE TEST_DIR EXAMPLES_DIR
set -u
torvik=$1
probe=$2
here=$3
examples=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# torvik keeps its preferences in a file of this test, never beside the program or in the
# user's folder; the runs of the test share it, as one user's runs would.
export TORVIK_CONFIG="$work/prefs/torvik.cfg"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# 1. An empty folder: title panel, then the File menu; Esc opens it again; "e" ends at once.
mkdir "$work/empty"
cat > "$work/empty/script" <<'SCRIPT'
text title.txt
wait 60
snap file_menu.png
key Esc
snap file_menu_again.png
key e
SCRIPT
(cd "$work/empty" && VPC_BACKEND=headless VPC_SCRIPT=script VPC_LOG=beeps.log \
    "$torvik" > stdout.txt 2> stderr.txt)
status=$?
[ "$status" -eq 0 ] || fail "empty folder: exit status $status"
cmp -s "$work/empty/title.txt" "$here/golden/title_panel.txt" ||
    fail "title panel differs from golden/title_panel.txt"
"$probe" rows "$work/empty/file_menu.png" 459 479 > "$work/empty/file_menu_rows.txt"
cmp -s "$work/empty/file_menu_rows.txt" "$here/golden/file_menu_rows.txt" ||
    fail "status and menu lines of the File menu differ from golden/file_menu_rows.txt"
cmp -s "$work/empty/file_menu.png" "$work/empty/file_menu_again.png" ||
    fail "the File menu after Esc is not the File menu"
grep -qx ' Goodbye from TORVIK\.\.\.' "$work/empty/stdout.txt" || fail "no farewell on stdout"
[ ! -s "$work/empty/beeps.log" ] || fail "unexpected beeps: $(cat "$work/empty/beeps.log")"

# 2. With data: F1 shows the help screen; an unknown key beeps 2800 Hz for 5 hundredths;
#    "reRead" in the File menu loads the file again and comes back to the plot.
mkdir "$work/data"
cp "$examples/plotinfo" "$work/data/"
[ -f "$examples/plotinfo.bin" ] && cp "$examples/plotinfo.bin" "$work/data/"
cat > "$work/data/script" <<'SCRIPT'
wait 60
key F1
text help.txt
key Esc
key q
key f
key r
snap reread.png
key Esc
key y
SCRIPT
(cd "$work/data" && VPC_BACKEND=headless VPC_SCRIPT=script VPC_LOG=beeps.log \
    "$torvik" plotinfo > stdout.txt 2> stderr.txt)
status=$?
[ "$status" -eq 0 ] || fail "with data: exit status $status"
cmp -s "$work/data/help.txt" "$here/../viewer_app/golden/help_screen.txt" ||
    fail "help screen differs from viewer_app/golden/help_screen.txt"
grep -qx 'beep 2800 5' "$work/data/beeps.log" || fail "no 'beep 2800 5' for an unknown key"
[ -s "$work/data/reread.png" ] || fail "no plot after reRead in the File menu"

# 2b. A pattern longer than the screen's capacity: without --max-points the first 9600
#     points with the warning on the screen and one line on standard error; with
#     --max-points 100000 all of it, the last peak (148 degrees, column 628) drawn.
mkdir "$work/big"
awk 'BEGIN { for (i = 0; i < 100000; i++) { x = 5 + i * 0.00145; y = 5000 * exp(-((x - 148) / 0.05)^2)
             printf "%.5f %.2f\n", x, y } }' > "$work/big/end.xye"
printf 'wait 60\ntext report.txt\nkey Enter\nwait 30\nsnap plot.png\nkey Esc\nkey y\n' > "$work/big/script"
(cd "$work/big" && VPC_BACKEND=headless VPC_SCRIPT=script "$torvik" end.xye > out.txt 2> err.txt) ||
    fail "long pattern: exit status $?"
grep -qx ' Warning: Input points are truncated to 9600 points *' "$work/big/report.txt" ||
    fail "long pattern: no warning on the screen"
grep -qx "torvik: $work/big/end.xye: read 9600 of 100000 points; --max-points 100000 reads them all" \
    "$work/big/err.txt" || fail "long pattern: the cut is not said on stderr: $(cat "$work/big/err.txt")"
! "$probe" rows "$work/big/plot.png" 21 21 | grep -q 'FF5555' || fail "long pattern: drawn past the cut"
(cd "$work/big" && VPC_BACKEND=headless VPC_SCRIPT=script "$torvik" --max-points 100000 end.xye \
    > out.txt 2> err.txt) || fail "--max-points 100000: exit status $?"
! grep -q 'Warning' "$work/big/report.txt" || fail "--max-points 100000: a warning"
[ ! -s "$work/big/err.txt" ] || fail "--max-points 100000: said $(cat "$work/big/err.txt")"
"$probe" rows "$work/big/plot.png" 21 21 | grep -q '^y=21: 32xAAAAAA 1xAA0000 595xAAAAAA 1xFF5555 ' ||
    fail "--max-points 100000: the peak at 148 degrees is not drawn"

# 3. A malformed script line is reported with its number before the program runs.
printf 'wait 60\nfrobnicate 3\n' > "$work/bad_script"
(cd "$work" && VPC_BACKEND=headless VPC_SCRIPT=bad_script "$torvik" > bad_out.txt 2> bad_err.txt)
status=$?
[ "$status" -eq 2 ] || fail "malformed script: exit status $status, not 2"
grep -q 'line 2' "$work/bad_err.txt" || fail "malformed script: line number not reported"
[ ! -s "$work/bad_out.txt" ] || fail "malformed script: the program ran"

# 4. The window backend without a display ends with a message, not a crash.
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY VPC_BACKEND=sdl "$torvik" \
    > nodisplay_out.txt 2> nodisplay_err.txt)
status=$?
[ "$status" -ne 0 ] && [ "$status" -lt 128 ] || fail "no display: exit status $status"
[ -s "$work/nodisplay_err.txt" ] || fail "no display: no message"

# 5. The script running out while torvik waits ends it with status 3.
printf 'wait 60\n' > "$work/short_script"
(cd "$work/empty" && VPC_BACKEND=headless VPC_SCRIPT=../short_script "$torvik" \
    > /dev/null 2> "$work/short_err.txt")
status=$?
[ "$status" -eq 3 ] || fail "script ran out: exit status $status, not 3"

# 6. A monochrome adapter without graphics stops before any file is read.
(cd "$work/empty" && VPC_VIDEO=mda VPC_BACKEND=headless VPC_SCRIPT=script "$torvik" \
    > /dev/null 2> "$work/mda_err.txt")
status=$?
[ "$status" -eq 1 ] || fail "monochrome adapter: exit status $status, not 1"
grep -qx ' For Hercules video adatper you must run MSHERC\.  ' "$work/mda_err.txt" ||
    fail "monochrome adapter: no message"

# 7. No display and no script: one line on how to give it one, status 2, before it starts;
#    the usage text needs neither, and "--help" asks for it as "-h" does.
(cd "$work/empty" && env -u DISPLAY -u WAYLAND_DISPLAY -u VPC_BACKEND -u VPC_SCRIPT "$torvik" \
    plotinfo > "$work/noscript_out.txt" 2> "$work/noscript_err.txt")
status=$?
[ "$status" -eq 2 ] || fail "no display, no script: exit status $status, not 2"
[ "$(wc -l < "$work/noscript_err.txt")" -eq 1 ] && grep -q 'DISPLAY' "$work/noscript_err.txt" &&
    grep -q 'VPC_SCRIPT' "$work/noscript_err.txt" || fail "no display, no script: no one-line advice"
[ ! -s "$work/noscript_out.txt" ] || fail "no display, no script: the program ran"
for help in --help -h /?; do
    (cd "$work/empty" && env -u DISPLAY -u WAYLAND_DISPLAY -u VPC_BACKEND -u VPC_SCRIPT \
        "$torvik" "$help" > "$work/help_out.txt" 2> "$work/help_err.txt")
    status=$?
    [ "$status" -eq 0 ] || fail "$help: exit status $status"
    grep -q 'Usage: torvik \[plotinfo\]' "$work/help_out.txt" || fail "$help: no usage on stdout"
    # "--help" adds the formats and options beyond the classic text, each within the 80
    # columns of the text screen; "-h" and "/?" keep the classic text alone.
    if [ "$help" = --help ]; then
        grep -q '^  --max-points N ' "$work/help_out.txt" &&
            grep -q '^                -i - powder CIF' "$work/help_out.txt" ||
            fail "--help: not the formats and options beyond the usage text"
        [ "$(awk 'length($0) > 80' "$work/help_out.txt" | wc -l)" -eq 0 ] ||
            fail "--help: a line wider than the screen"
    else
        ! grep -q -- '--max-points' "$work/help_out.txt" || fail "$help: more than the classic text"
    fi
done

# 8. The window backend is a module loaded only for a window: the usage text, even with a
#    display, maps no SDL library; a missing module says so and falls back to headless.
(cd "$work/empty" && LD_DEBUG=libs DISPLAY=:98 "$torvik" -h > /dev/null 2> "$work/libs.txt")
status=$?
[ "$status" -eq 0 ] || fail "usage with a display: exit status $status"
! grep -q 'libSDL2' "$work/libs.txt" || fail "the usage text loaded SDL"
(cd "$work/empty" && env -u VPC_BACKEND DISPLAY=:98 VPC_WINDOW_MODULE="$work/missing.so" \
    VPC_SCRIPT=script "$torvik" > /dev/null 2> "$work/nomodule_err.txt")
status=$?
[ "$status" -eq 0 ] || fail "missing window module: exit status $status, not a headless run"
grep -q '^no window backend (.*): running headless$' "$work/nomodule_err.txt" ||
    fail "missing window module: no 'no window backend' line"
# Without a script as well: the fault named is the module, not a display that is there.
(cd "$work/empty" && env -u VPC_BACKEND -u VPC_SCRIPT DISPLAY=:98 \
    VPC_WINDOW_MODULE="$work/missing.so" "$torvik" > /dev/null 2> "$work/nomodule_err.txt")
grep -q 'install the window module' "$work/nomodule_err.txt" &&
    ! grep -q 'set DISPLAY' "$work/nomodule_err.txt" ||
    fail "missing window module, no script: $(cat "$work/nomodule_err.txt")"
# The figures' cairo is a module too: the usage text maps none of it.
! grep -q 'libcairo' "$work/libs.txt" || fail "the usage text loaded cairo"

# 9. Background setting by the mouse: F7, four points clicked, Calcul, Write with the offered
#    names, Clear, Read them back (the same picture), Read of a missing file beeps.
mkdir "$work/background"
cp "$examples/plotinfo" "$work/background/"
[ -f "$examples/plotinfo.bin" ] && cp "$examples/plotinfo.bin" "$work/background/"
cat > "$work/background/script" <<'SCRIPT'
wait 60
key F7
click left 100 330
click left 250 300
click left 400 330
click left 560 320
key Alt+C
snap curve.png
key Alt+W
key Enter
key Enter
key Alt+L
key Alt+R
key Enter
snap reread.png
key Alt+R
type nothere.xy
key Enter
key Esc
key Esc
key y
SCRIPT
(cd "$work/background" && VPC_BACKEND=headless VPC_SCRIPT=script VPC_LOG=beeps.log \
    "$torvik" plotinfo > /dev/null 2> stderr.txt)
status=$?
[ "$status" -eq 0 ] || fail "background setting: exit status $status"
"$probe" same "$work/background/curve.png" "$here/golden/background_curve.png" ||
    fail "background curve differs from golden/background_curve.png"
"$probe" same "$work/background/curve.png" "$work/background/reread.png" ||
    fail "the points read back do not give the same curve"
[ "$(wc -l < "$work/background/backgrnd.xy")" -eq 4 ] || fail "backgrnd.xy: not four points"
[ "$(wc -l < "$work/background/backgrnd.dat")" -eq 500 ] ||
    fail "backgrnd.dat: not 500 lines of eight values"
[ "$(cat "$work/background/beeps.log")" = "beep 3300 10" ] ||
    fail "background: beeps $(cat "$work/background/beeps.log"), not one 'beep 3300 10'"

# 10. Labels: two placed with the cursor and typed in place, written to torvik.lab, all
#     deleted, read back and drawn again.
mkdir "$work/labels"
cp "$examples/plotinfo" "$work/labels/"
[ -f "$examples/plotinfo.bin" ] && cp "$examples/plotinfo.bin" "$work/labels/"
cat > "$work/labels/script" <<'SCRIPT'
wait 60
key l
key Enter
key Enter
click left 130 60
type Si (111)
key Enter
click left 60 471
key Right
key Enter
mouse 250 120
key Enter
type MgO
key Enter
key Esc
snap labels.png
key l
key Right
key Right
key Enter
key Enter
key Right
key Right
key Enter
key Esc
snap cleared.png
key l
key Right
key Enter
key Enter
key Esc
snap reread.png
key Esc
key y
SCRIPT
(cd "$work/labels" && VPC_BACKEND=headless VPC_SCRIPT=script "$torvik" plotinfo > /dev/null \
    2> stderr.txt)
status=$?
[ "$status" -eq 0 ] || fail "labels: exit status $status"
grep -q '^ 144 104  32.25   7634. 0 !Si (111)        $' "$work/labels/torvik.lab" ||
    fail "labels: torvik.lab lacks the first label"
[ "$(wc -l < "$work/labels/torvik.lab")" -eq 2 ] || fail "labels: torvik.lab is not two lines"
"$probe" same "$work/labels/reread.png" "$here/golden/labels_read_back.png" ||
    fail "labels read back differ from golden/labels_read_back.png"

# 11. Preferences survive the run: the first run sets the keyboard delay to position 10 in the
#     setup screens and ends; the file has 15 lines with the delay 11; the second run starts
#     with it and writes it back unchanged.
mkdir "$work/config"
cp "$examples/plotinfo" "$work/config/"
printf 'wait 60\nkey s\nkey u\nkey d\nkey 0\nkey Esc\nkey Esc\nkey Esc\nkey y\n' > "$work/config/first"
printf 'wait 60\nkey Esc\nkey y\n' > "$work/config/second"
(cd "$work/config" && TORVIK_CONFIG="$work/config/prefs/torvik.cfg" VPC_BACKEND=headless \
    VPC_SCRIPT=first "$torvik" plotinfo > /dev/null 2>&1)
[ "$(wc -l < "$work/config/prefs/torvik.cfg")" -eq 15 ] || fail "configuration: not 15 lines"
grep -q "^0 11  5 25" "$work/config/prefs/torvik.cfg" || fail "configuration: delay not saved"
cp "$work/config/prefs/torvik.cfg" "$work/config/after_first.cfg"
(cd "$work/config" && TORVIK_CONFIG="$work/config/prefs/torvik.cfg" VPC_BACKEND=headless \
    VPC_SCRIPT=second "$torvik" plotinfo > /dev/null 2>&1)
cmp -s "$work/config/prefs/torvik.cfg" "$work/config/after_first.cfg" ||
    fail "configuration: the second run did not start with the first run's preferences"

# 12. Every setup screen as it first shows, and a label written downwards.
mkdir "$work/setup"
cp "$examples/plotinfo" "$work/setup/"
[ -f "$examples/plotinfo.bin" ] && cp "$examples/plotinfo.bin" "$work/setup/"
cat > "$work/setup/script" <<'SCRIPT'
wait 60
key s
snap setup_line.png
key c
snap setup_colors.png
key Esc
key o
snap setup_observed.png
key Esc
key y
snap setup_yscale.png
key Esc
key u
snap setup_cursor.png
key Esc
key s
snap setup_mouse.png
key Esc
key Esc
key F2
snap setup_difference.png
key Esc
key Esc
key F5
snap setup_refined_background.png
key Esc
key l
key Enter
key End
key Enter
key Enter
type down
key Enter
key Esc
snap labels_down.png
key Esc
key y
SCRIPT
(cd "$work/setup" && VPC_BACKEND=headless VPC_SCRIPT=script "$torvik" plotinfo > /dev/null \
    2> stderr.txt)
status=$?
[ "$status" -eq 0 ] || fail "setup screens: exit status $status"
for screen in setup_line setup_colors setup_observed setup_yscale setup_cursor setup_mouse \
    setup_difference setup_refined_background labels_down; do
    "$probe" same "$work/setup/$screen.png" "$here/golden/$screen.png" ||
        fail "$screen differs from golden/$screen.png"
done

# What is right in the screens above, read back from their pixels: the status line (4, 461,
# 35 characters; the read-out follows it) and the menu line (4, 471) of VGA, the edge of the
# highlighted item read as a blank.
line_text() {
    "$probe" text "$1" 4 "$2" "$3" | tr '#' ' ' | sed 's/ *$//'
}
expect_lines() {
    [ "$(line_text "$1" 461 35)" = "$2" ] ||
        fail "$(basename "$1"): status line '$(line_text "$1" 461 35)', not '$2'"
    [ "$(line_text "$1" 471 77)" = "$3" ] ||
        fail "$(basename "$1"): menu line '$(line_text "$1" 471 77)', not '$3'"
}
expect_lines "$work/setup/setup_line.png" "SETUP:" \
    "Marker  H k l ObsDat Yscale Limits Colors Radiat cUrsor mouSe"
expect_lines "$work/setup/setup_colors.png" "SETUP/COLORS:" \
    "Screen Calcul Observ Differ cUrsor  Menu  Border Title  sLider"
expect_lines "$work/setup/setup_observed.png" "Obseved pattern:" " Dots   Line  Square ErrBar"
expect_lines "$work/setup/setup_yscale.png" "Intensity scale:" "Linear  Root"
expect_lines "$work/setup/setup_cursor.png" "Cursor lines and ballistics" \
    " None  Horizo Vertic  Both         Delay  Speed  Accel."
expect_lines "$work/setup/setup_mouse.png" "" "Mouse button: Normal Reverse"
expect_lines "$work/setup/setup_difference.png" "Differential pattern:" \
    "  oFF    On   Height 0level Normal Weight Scale"
expect_lines "$work/setup/setup_refined_background.png" "Refined background" " Draw  Offset"
expect_lines "$work/background/curve.png" "Background setting mode      N=  4" \
    "Calcul  Write  Read  Clear                              Replot  Zoom  Return"
# The first label read back where it was placed, (144, 104), its text from (141, 101).
[ "$("$probe" text "$work/labels/reread.png" 141 101 8)" = "Si (111)" ] ||
    fail "labels read back: no 'Si (111)' at (141, 101)"
# The upward label was placed at the top of the frame, row 14, in column 334, where the read-out
# gives 10 + (334 - 32) * 119.97 / 604 = 69.985 degrees. Read back under the 2-theta binding its
# column is INT((69.99 - 10) * 604 / 119.97 + 32) = 334 again, and its row is raised to
# 14 + 8 * 3 - 8 = 30 so that the three letters end below the top: turned glyphs from (331, 27)
# upwards, the pointer still crossing the last one.
grep -q '^ 334  14  69\.99 .* 1 !MgO  ' "$work/labels/torvik.lab" ||
    fail "labels: torvik.lab lacks the upward label at (334, 14), 69.99 degrees"
[ "$("$probe" text "$work/labels/reread.png" 331 27 3 up)" = "MgO" ] ||
    fail "labels read back: no upward 'MgO' from (331, 27)"
# The downward label typed in place at the pointer's start, ((32 + 636) div 2, 433 div 3) =
# (334, 144): upright glyphs stacked down from (331, 141), the pointer over the first.
[ "$("$probe" text "$work/setup/labels_down.png" 331 141 4 down)" = "down" ] ||
    fail "labels_down: no downward 'down' from (331, 141)"

[ "$failures" -eq 0 ] || exit 1
echo "all end-to-end checks passed"
