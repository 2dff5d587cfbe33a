#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# torvik --export end to end: the PNG is the screen (the reviewed snapshots), SVG, EPS and
# HP-GL are read by real renderers, a folder gets one file per input, bad options and
# unreadable files end with their status and leave no file, and no SDL library is mapped.
#   export_test.sh TORVIK PNG_PROBE EXAMPLES_DIR GOLDEN_DIR READER_FIXTURES
set -u
torvik=$1
probe=$2
examples=$3
golden=$4
fixtures=$5
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
# torvik keeps its preferences in a file of this test, never beside the program or in the
# user's folder; the runs of the test share it, as one user's runs would.
export TORVIK_CONFIG="$work/prefs/torvik.cfg"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# Exports never look at the environment's script or display.
export VPC_SCRIPT=/nonexistent/script DISPLAY=:98
unset VPC_VIDEO VPC_BACKEND

mkdir "$work/ex"
cp "$examples/plotinfo" "$examples/plotinfo.bin" "$work/ex/"
cd "$work/ex" || exit 1

# 1. PNG: the pixels of the headless snapshots, on each adapter; a whole scale factor.
for case in ":example_vga.png" "vga:example_vga.png" "ega:example_ega.png" \
    "herc:example_herc.png"; do
    video=${case%%:*}
    snap=${case#*:}
    option=""
    [ -n "$video" ] && option="--video $video"
    # shellcheck disable=SC2086
    "$torvik" --export "x_$video.png" $option plotinfo > out.txt 2> err.txt
    status=$?
    [ "$status" -eq 0 ] || fail "png ${video:-default}: status $status: $(cat err.txt)"
    [ ! -s out.txt ] && [ ! -s err.txt ] || fail "png ${video:-default}: said something"
    "$probe" same "x_$video.png" "$golden/$snap" > /dev/null ||
        fail "png ${video:-default}: not the pixels of $snap"
done
"$torvik" --export x3.png --scale 3 plotinfo || fail "--scale 3: status $?"
"$probe" scaled x_.png x3.png 3 || fail "--scale 3 is not every pixel made 3 x 3"
# Without a file the viewer reads plotinfo, as it does at the screen.
"$torvik" --export default.png || fail "no file: status $?"
"$probe" same default.png x_.png > /dev/null || fail "no file: not the plot of plotinfo"

# 2. SVG rendered by rsvg-convert: the frame, the curves and the markers where the screen
#    has them. The text is drawn by a font other than the screen's, so the comparison takes
#    the frame below the title: 97 % of the drawn pixels of each picture must be found in the
#    other within one pixel, in about their colour.
"$torvik" --export x.svg plotinfo || fail "svg: status $?"
if command -v rsvg-convert > /dev/null; then
    rsvg-convert x.svg -o x_svg.png 2> rsvg.txt || fail "svg: rsvg-convert failed"
    [ ! -s rsvg.txt ] || fail "svg: rsvg-convert said $(cat rsvg.txt)"
    "$probe" ink-match x_.png x_svg.png 28 14 639 440 97 > match.txt ||
        fail "svg: the drawing differs from the screen: $(cat match.txt)"
    "$torvik" --export h.svg --video herc --scale 2 plotinfo || fail "herc svg: status $?"
    rsvg-convert h.svg -o h_svg.png || fail "herc svg: rsvg-convert failed"
    [ "$("$probe" size h_svg.png)" = "1440 696" ] || fail "herc svg at scale 2: not 1440 x 696"
else
    # ./test installs it: without the renderer the acceptance of the SVG is not checked at all.
    fail "rsvg-convert is missing (Debian package librsvg2-bin): the SVG cannot be rendered"
fi

# 3. EPS by Ghostscript and HP-GL by hp2xx, without a message.
"$torvik" --export x.eps plotinfo || fail "eps: status $?"
head -1 x.eps | grep -q '^%!PS-Adobe-.* EPSF-' || fail "eps: no EPS header"
if command -v gs > /dev/null; then
    gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r72 -o eps.png x.eps \
        > gs.txt 2>&1 || fail "eps: Ghostscript failed"
    [ ! -s gs.txt ] || fail "eps: Ghostscript said $(cat gs.txt)"
else
    fail "gs is missing (Debian package ghostscript): the EPS cannot be rendered"
fi
"$torvik" --export x.hpgl plotinfo || fail "hpgl: status $?"
if command -v hp2xx > /dev/null; then
    hp2xx -q -m png -f hpgl.png x.hpgl > hp2xx.txt 2>&1 || fail "hpgl: hp2xx failed"
    ! grep -q -e rror -e nknown hp2xx.txt || fail "hpgl: hp2xx said $(cat hp2xx.txt)"
    [ -s hpgl.png ] || fail "hpgl: nothing rendered"
else
    fail "hp2xx is missing (Debian package hp2xx): the HP-GL cannot be rendered"
fi

# 4. --window as the plot limits: a narrower range is a different picture of the same size.
"$torvik" --export w.png --window 25:60 plotinfo || fail "--window: status $?"
! "$probe" same w.png x_.png > /dev/null || fail "--window 25:60 drew the whole range"

# 5. A folder: one file per input, named after it; a switch goes with its file.
mkdir "$work/batch" "$work/figs"
cp "$examples/plotinfo" "$examples/plotinfo.bin" "$work/batch/"
cp "$fixtures/real/FullProf620_pbso4_D1A_2019-10-22.prf" "$work/batch/pbso4.prf"
cp "$fixtures/real/PBSO4_CWN_noBANK_DBWS_neutron.dat" "$work/batch/cwn.dat"
(cd "$work/batch" && "$torvik" --export "$work/figs/" plotinfo pbso4.prf -n cwn.dat \
    > out.txt 2> err.txt)
status=$?
[ "$status" -eq 0 ] || fail "folder: status $status: $(cat "$work/batch/err.txt")"
for name in plotinfo.png pbso4.png cwn.png; do
    [ -s "$work/figs/$name" ] || fail "folder: no $name"
done
[ "$(ls "$work/figs" | wc -l)" -eq 3 ] || fail "folder: not three files: $(ls "$work/figs")"
"$probe" same "$work/figs/plotinfo.png" x_.png > /dev/null || fail "folder: plotinfo differs"
(cd "$work/batch" && "$torvik" --export "$work/figs" --format eps pbso4.prf) ||
    fail "folder without a slash, eps: status $?"
[ -s "$work/figs/pbso4.eps" ] || fail "folder, eps: no pbso4.eps"

# 6. An input that cannot be read: status 1, the reader's report on stderr, no file; the
#    others of a folder are still written.
printf 'not a plot\n' > "$work/batch/damaged.prf"
(cd "$work/batch" && "$torvik" --export "$work/bad.png" damaged.prf > out.txt 2> err.txt)
status=$?
[ "$status" -eq 1 ] || fail "damaged input: status $status, not 1"
grep -q '^torvik: ' "$work/batch/err.txt" || fail "damaged input: no report on stderr"
[ ! -e "$work/bad.png" ] || fail "damaged input: a file was written"
(cd "$work/batch" && "$torvik" --export "$work/bad.png" missing.prf 2> err.txt)
[ $? -eq 1 ] || fail "missing input: status not 1"
grep -q 'missing.prf: no such file' "$work/batch/err.txt" || fail "missing input: not said"
mkdir "$work/some"
(cd "$work/batch" && "$torvik" --export "$work/some/" damaged.prf pbso4.prf 2> err.txt)
[ $? -eq 1 ] || fail "folder with a damaged input: status not 1"
[ -s "$work/some/pbso4.png" ] && [ ! -e "$work/some/damaged.png" ] ||
    fail "folder with a damaged input: $(ls "$work/some")"

# 7. Bad options: one line, status 2, nothing read or written.
mkdir "$work/locked"
while IFS='|' read -r what args; do
    [ -z "$what" ] && continue
    rm -f "$work/opt.png"
    # shellcheck disable=SC2086
    "$torvik" $args > out.txt 2> err.txt
    status=$?
    [ "$status" -eq 2 ] || fail "$what: status $status, not 2"
    [ "$(wc -l < err.txt)" -eq 1 ] && grep -q '^torvik: ' err.txt ||
        fail "$what: not one line: $(cat err.txt)"
    [ ! -e "$work/opt.png" ] || fail "$what: a file was written"
    ! ls "$work" | grep -q '^\.torvik' || fail "$what: a temporary file was left"
done <<EOF
unknown option|--export $work/opt.png --colour red plotinfo
repeated option|--export $work/opt.png --scale 2 --scale 3 plotinfo
repeated export|--export $work/opt.png --export $work/opt.png plotinfo
window backwards|--export $work/opt.png --window 30:10 plotinfo
window too narrow|--export $work/opt.png --window 30:30.5 plotinfo
window not numbers|--export $work/opt.png --window a:b plotinfo
scale 0|--export $work/opt.png --scale 0 plotinfo
scale 1000|--export $work/opt.png --scale 1000 plotinfo
scale letters|--export $work/opt.png --scale two plotinfo
video mda|--export $work/opt.png --video mda plotinfo
no value|plotinfo --export
unknown extension|--export $work/opt.gif plotinfo
format disagrees|--export $work/opt.png --format svg plotinfo
unknown switch|--export $work/opt.png -q plotinfo
switch without a file|--export $work/opt.png plotinfo -x
missing folder|--export $work/nowhere/opt.png plotinfo
folder that is a file|--export $work/ex/plotinfo/opt.png plotinfo
unwritable folder|--export /proc/opt.png plotinfo
EOF
if [ "$(id -u)" -ne 0 ]; then
    chmod a-w "$work/locked"
    "$torvik" --export "$work/locked/opt.png" plotinfo 2> err.txt
    [ $? -eq 2 ] || fail "read-only folder: status not 2"
fi
# Two inputs that would give the same name in one folder.
cp "$work/batch/pbso4.prf" "$work/batch/twin.prf"
mkdir "$work/batch/sub" "$work/figs2"
cp "$work/batch/pbso4.prf" "$work/batch/sub/twin.prf"
(cd "$work/batch" && "$torvik" --export "$work/figs2/" twin.prf sub/twin.prf 2> err.txt)
[ $? -eq 2 ] || fail "same output name twice: status not 2"
grep -q 'would both be written' "$work/batch/err.txt" || fail "same output name: not said"

# 8. Names as users give them: the extension follows the last "."; a switch in force is not
#    overridden by ".xy"; a file its name leaves unrecognised is read by its content, and that
#    is said; a missing file is named whole, on one line, however long its path.
mkdir "$work/names"
cd "$work/names" || exit 1
cp "$fixtures/real/FullProf620_pbso4_D1A_2019-10-22.prf" pbso4.run2.prf
"$torvik" --export run2.png pbso4.run2.prf > out.txt 2> err.txt ||
    fail "pbso4.run2.prf: status $?: $(cat err.txt)"
printf '   10.00    1.00   20.00\n    100     200     300     400     500     600     700     800\n    900    1000    1100\n' > raw.dat
cp raw.dat raw2.xy
"$torvik" --export raw.png -x raw.dat raw2.xy > out.txt 2> err.txt ||
    fail "-x raw.dat raw2.xy: status $?: $(cat err.txt)"
cp "$fixtures/real/FullProf620_pbso4_D1A_2019-10-22.prf" renamed.dat
"$torvik" --export renamed.png renamed.dat > out.txt 2> err.txt ||
    fail "FullProf file named .dat: status $?: $(cat err.txt)"
grep -q "^torvik: $work/names/renamed.dat: read as FullProf file" err.txt ||
    fail "FullProf file named .dat: the recognition is not said: $(cat err.txt)"
"$probe" same renamed.png run2.png > /dev/null || fail "renamed.dat: not the plot of the .prf"
long="$work/names/a_folder_with_a_long_name_of_sixty_characters_for_the_path___"
long="$long/and_another_one_of_sixty_characters_to_pass_the_eighty______"
mkdir -p "$long"
"$torvik" --export missing.png "$long/missing.prf" > out.txt 2> err.txt
[ $? -eq 1 ] || fail "long missing path: status not 1"
[ "$(wc -l < err.txt)" -eq 1 ] && grep -qx "torvik: $long/missing.prf: no such file" err.txt ||
    fail "long missing path: not named whole on one line: $(cat err.txt)"
printf 'a plot\n of nothing\n' > unknown.dat
"$torvik" --export unknown.png unknown.dat > out.txt 2> err.txt
[ $? -eq 1 ] || fail "unknown format: status not 1"
grep -qx "torvik: $work/names/unknown.dat: unknown file format" err.txt ||
    fail "unknown format: not said with the full path: $(cat err.txt)"
cd "$work/ex" || exit 1

# 10. Every point: a 100 000-point pattern (5-150 degrees) whose only peak stands at 148
#     degrees is exported whole, the peak drawn at its column of the frame (32 + 143/145 of
#     the 604 pixels to 636); --max-points cuts it, and says so on standard error.
mkdir "$work/big"
awk 'BEGIN { for (i = 0; i < 100000; i++) { x = 5 + i * 0.00145; y = 5000 * exp(-((x - 148) / 0.05)^2)
             printf "%.5f %.2f %.2f\n", x, y, sqrt(y) + 1 } }' > "$work/big/end.xye"
"$torvik" --export "$work/big/all.png" "$work/big/end.xye" > out.txt 2> err.txt ||
    fail "100 000 points: status $?: $(cat err.txt)"
[ ! -s err.txt ] || fail "100 000 points: said $(cat err.txt)"
"$probe" rows "$work/big/all.png" 21 21 | grep -q '^y=21: 32xAAAAAA 1xAA0000 595xAAAAAA 1xFF5555 ' ||
    fail "100 000 points: the peak at 148 degrees is not drawn at column 628"
"$torvik" --export "$work/big/cut.png" --max-points 9600 "$work/big/end.xye" > out.txt 2> err.txt ||
    fail "--max-points 9600: status $?"
grep -qx "torvik: $work/big/end.xye: read 9600 of 100000 points; --max-points 9600 asked for no more" err.txt ||
    fail "--max-points 9600: the cut is not said: $(cat err.txt)"
! "$probe" rows "$work/big/cut.png" 21 21 | grep -q 'FF5555' ||
    fail "--max-points 9600: the peak past the cut is drawn"
"$torvik" --export "$work/big/bad.png" --max-points 10000001 "$work/big/end.xye" > out.txt 2> err.txt
[ $? -eq 2 ] || fail "--max-points 10000001: status not 2"
grep -q -- '--max-points must be a whole number from 2 to 10000000' err.txt ||
    fail "--max-points 10000001: not refused: $(cat err.txt)"
[ ! -e "$work/big/bad.png" ] || fail "--max-points 10000001: a file was written"

# 9. No SDL library is mapped by an export, though a display is named.
LD_DEBUG=libs "$torvik" --export libs.png plotinfo > /dev/null 2> libs.txt ||
    fail "export with LD_DEBUG: status $?"
! grep -q 'libSDL2' libs.txt || fail "the export loaded SDL"

[ "$failures" -eq 0 ] || exit 1
echo "export: all checks passed"
