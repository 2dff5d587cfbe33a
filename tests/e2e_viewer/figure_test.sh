#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# torvik --figure end to end, checked by what the figure shows: the reflection ticks of each
# phase where the axis puts their angles (within a pixel at 300 dpi), the peak tops of the
# observed points inside the plot, a narrow spike among 100 000 points kept in a PNG, the axis
# titles in the SVG and the PDF, the renderers' silence, the same bytes on a second run, and
# bad options refused with status 2 and nothing written.
#   figure_test.sh TORVIK PNG_PROBE READER_FIXTURES
set -u
torvik=$1
probe=$2
fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TORVIK_CONFIG="$work/prefs/torvik.cfg"
export VPC_SCRIPT=/nonexistent/script DISPLAY=:98
unset VPC_VIDEO VPC_BACKEND
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
cd "$work" || exit 1

# A two-phase refinement as a DBWS plot file, 10 to 60 degrees in steps of 0.05: phase 1 with
# reflections at 15, 25, 35 and 47.5 degrees, phase 2 at 20, 32.25 and 51.125; a Gaussian peak
# at each on a background of 100 counts, the highest (1000 counts) at 35 degrees.
phase1="15.000 25.000 35.000 47.500"
phase2="20.000 32.250 51.125"
awk -v p1="$phase1" -v p2="$phase2" 'BEGIN {
    n1 = split(p1, a, " "); n2 = split(p2, b, " ")
    split("400 600 1000 300", ha, " "); split("500 450 250", hb, " ")
    printf "%-70s\n", "two phases for the figure test"
    printf " NO. OF PHASESZ     2\n"
    printf " NUMBER OF REFLECTIONS IN EACH PHASE:%4d%4d\n", n1, n2
    printf " REFLECTION LIST: 2THETA, LINE (1=KA1,2=KA2), H K L, INTENSITY\n"
    printf "   2THETA   C   H   K   L  INTENSITY\n"
    printf " PHASE 1\n"
    for (i = 1; i <= n1; ++i) printf " %8.3f  %1d%4d%4d%4d%10.4g\n", a[i], 1, 1, 0, i, 100
    printf "\n PHASE 2\n"
    for (i = 1; i <= n2; ++i) printf " %8.3f  %1d%4d%4d%4d%10.4g\n", b[i], 1, 2, 0, i, 100
    printf "\n"
    printf " NPTSZ %4d\n THMINZ  %6.3f\n STEPZ   %5.3f\n     YOBS    YCALC\n", 1001, 10, 0.05
    for (k = 0; k <= 1000; ++k) {
        t = 10 + 0.05 * k; y = 100
        for (i = 1; i <= n1; ++i) y += ha[i] * exp(-((t - a[i]) / 0.1) ^ 2)
        for (i = 1; i <= n2; ++i) y += hb[i] * exp(-((t - b[i]) / 0.1) ^ 2)
        printf "%9.0f%8.0f\n", y + (k % 2 ? 4 : -4), y
    }
}' > two.dat

# The frame's left and right sides: the centres of the first and the last cluster of long
# black columns.
frame_sides() {
    h=$("$probe" size "$1" | awk '{ print $2 }')
    "$probe" long-columns "$1" 000000 90 $((h * 2 / 5)) | awk '
        NR == 1 || $1 != last + 1 { c++ } { sum[c] += $1; n[c]++; last = $1 }
        END { if (c >= 2) printf "%.2f %.2f\n", sum[1] / n[1], sum[c] / n[c] }'
}

# The ticks of one phase colour left of the frame's right side, against the angles mapped by
# hand onto the frame from LOW..HIGH degrees; one pixel of tolerance, or TOLERANCE.
check_ticks() {
    png=$1 colour=$2 angles=$3 low=$4 high=$5 what=$6 tolerance=${7:-1}
    sides=$(frame_sides "$png")
    [ -n "$sides" ] || { fail "$what: no frame found"; return; }
    # The colour itself: the tick lines (2 pixels wide) have a core of it, while the blends at
    # the edges of other curves come near it only loosely.
    box=$("$probe" box "$png" "$colour" 16) || { fail "$what: no ticks of $colour"; return; }
    y0=$(echo "$box" | awk '{ print $2 }')
    y1=$(echo "$box" | awk '{ print $4 }')
    found=$("$probe" column-runs "$png" "$colour" 16 "$y0" "$y1" |
        awk -v r="${sides#* }" '$1 < r - 3' | tr '\n' ' ')
    verdict=$(echo "$sides" | awk -v found="$found" -v angles="$angles" -v lo="$low" \
        -v hi="$high" -v tol="$tolerance" '{
        n = split(found, f, " "); m = 0
        for (i = 1; i <= split(angles, a, " "); ++i) {
            if (a[i] < lo || a[i] > hi) continue
            want[++m] = $1 + (a[i] - lo) / (hi - lo) * ($2 - $1)
        }
        if (n != m) { printf "%d ticks at %s, expected %d", n, found, m; exit }
        for (i = 1; i <= m; ++i) {
            d = f[i] - want[i]
            if (d > tol || d < -tol) { printf "tick %d at %.1f, expected %.1f", i, f[i], want[i]; exit }
        }
        print "ok" }')
    [ "$verdict" = ok ] || fail "$what: $verdict"
}

# The top of the observed circles at the peak of ANGLE: below the frame's top line and within
# the top tenth of the band above the tick rows, so the top is in the plot and the intensities
# fill it.
check_peak_top() {
    png=$1 angle=$2 low=$3 high=$4 what=$5
    sides=$(frame_sides "$png")
    left=${sides% *}
    right=${sides#* }
    top=$("$probe" first-in-column "$png" 000000 90 "$(awk -v l="$left" 'BEGIN { printf "%.0f", l + 8 }')" 0)
    rows=$("$probe" box "$png" 009E73 16 | awk '{ print $2 }')
    x=$(awk -v l="$left" -v r="$right" -v a="$angle" -v lo="$low" -v hi="$high" \
        'BEGIN { printf "%.0f", l + (a - lo) / (hi - lo) * (r - l) }')
    peak=9999
    for dx in -2 -1 0 1 2; do
        # The rings are about a pixel thick: dark grey where they are not black.
        y=$("$probe" first-in-column "$png" 000000 150 $((x + dx)) $((top + 3)))
        [ "$y" -ge 0 ] && [ "$y" -lt "$peak" ] && peak=$y
    done
    ok=$(awk -v t="$top" -v p="$peak" -v b="$rows" \
        'BEGIN { print (p > t + 2 && p < t + 0.1 * (b - t)) ? "ok" : "no" }')
    [ "$ok" = ok ] || fail "$what: peak top at row $peak, frame top $top, tick rows from $rows"
}

# 1. PNG at 300 dpi: the ticks of both phases, the peak tops, with and without a window.
"$torvik" --figure two.png two.dat > out.txt 2> err.txt
status=$?
[ "$status" -eq 0 ] || fail "png: status $status: $(cat err.txt)"
[ ! -s out.txt ] && [ ! -s err.txt ] || fail "png: said something: $(cat out.txt err.txt)"
[ "$("$probe" size two.png)" = "1004 768" ] || fail "png: not 85 x 65 mm at 300 dpi"
check_ticks two.png 009E73 "$phase1" 10 60 "phase 1"
check_ticks two.png CC79A7 "$phase2" 10 60 "phase 2"
check_peak_top two.png 35 10 60 "peak at 35"
p1=$("$probe" box two.png 009E73 16 | awk '{ print $2 }')
p2=$("$probe" box two.png CC79A7 16 | awk '{ print $2 }')
[ "$p1" -lt "$p2" ] || fail "the row of phase 1 is not above that of phase 2"
"$torvik" --figure win.png --window 44:54 two.dat || fail "window: status $?"
check_ticks win.png 009E73 "$phase1" 44 54 "window, phase 1"
check_ticks win.png CC79A7 "$phase2" 44 54 "window, phase 2"
check_peak_top win.png 47.5 44 54 "window, peak at 47.5 fitted to the window"

# 2. A spike one point wide among 100 000 points survives in a PNG of 100 dpi, where some
#    four hundred points share each pixel column.
awk 'BEGIN { for (k = 0; k < 100000; ++k)
    printf "%.3f %d\n", 10 + 0.001 * k, k == 61803 ? 5000 : 100 + (k % 7) }' > spike.xy
"$torvik" --figure spike.png --dpi 100 spike.xy || fail "spike: status $?"
# Lines 0.6 pt wide are less than a pixel here: their pixels are dark grey, not black.
sides=$("$probe" long-columns spike.png 000000 150 100 | awk '
    NR == 1 || $1 != last + 1 { c++ } { sum[c] += $1; n[c]++; last = $1 }
    END { if (c >= 2) printf "%.2f %.2f\n", sum[1] / n[1], sum[c] / n[c] }')
x=$(echo "$sides" | awk '{ printf "%.0f", $1 + (71.803 - 10) / 99.999 * ($2 - $1) }')
top=$("$probe" first-in-column spike.png 000000 150 "$(echo "$sides" | awk '{ printf "%.0f", $1 + 5 }')" 0)
peak=9999
for dx in -1 0 1; do
    y=$("$probe" first-in-column spike.png 000000 150 $((x + dx)) $((top + 2)))
    [ "$y" -ge 0 ] && [ "$y" -lt "$peak" ] && peak=$y
done
[ "$peak" -lt $((top + 12)) ] || fail "spike: its top is lost (row $peak, frame top $top)"

# 3. The words of the axes: in the SVG and the PDF, in 2-theta, d and Q; rendered silently.
"$torvik" --figure two.svg --legend two.dat || fail "svg: status $?"
for words in '>2θ (°)<' '>Intensity (counts)<' '>Phase 1<' '>Phase 2<' '>observed<'; do
    grep -qF "$words" two.svg || fail "svg: no $words"
done
# A caption belongs to the paper: the file's title only when asked for.
grep -qF 'two phases for the figure test' two.svg && fail "svg: a title without --title"
"$torvik" --figure titled.svg --title file two.dat || fail "--title file: status $?"
grep -qF '>two phases for the figure test<' titled.svg || fail "--title file: no title"
"$torvik" --figure d.svg --x d --wavelength 1.5406 two.dat || fail "svg d: status $?"
grep -qF '>d (Å)<' d.svg || fail "svg: no d (Å)"
"$torvik" --figure q.svg --x q --wavelength 1.5406 two.dat || fail "svg q: status $?"
grep -qF '>Q (Å⁻¹)<' q.svg || fail "svg: no Q (Å⁻¹)"
rsvg-convert two.svg -o two_svg.png 2> rsvg.txt || fail "svg: rsvg-convert failed"
[ ! -s rsvg.txt ] || fail "svg: rsvg-convert said $(cat rsvg.txt)"
"$torvik" --figure two.pdf two.dat || fail "pdf: status $?"
pdftoppm -r 72 -png two.pdf two_pdf 2> pdf.txt || fail "pdf: pdftoppm failed"
[ ! -s pdf.txt ] || fail "pdf: pdftoppm said $(cat pdf.txt)"
pdftotext two.pdf - | grep -qF '2θ (°)' || fail "pdf: no 2θ (°) in its text"
# A vector figure draws its ticks and rings as glyphs of the text font: rendered by others,
# they stand where the raster's do. Poppler puts a glyph's picture up to a pixel from where
# its outline lies (rsvg does not), hence half a pixel more for it.
pdftoppm -r 300 -png -singlefile two.pdf two_pdf300 2> pdf.txt || fail "pdf: pdftoppm failed"
check_ticks two_pdf300.png 009E73 "$phase1" 10 60 "pdf, phase 1" 1.5
check_ticks two_pdf300.png CC79A7 "$phase2" 10 60 "pdf, phase 2" 1.5
check_peak_top two_pdf300.png 35 10 60 "pdf, peak at 35"
"$torvik" --figure plain.svg two.dat || fail "svg without legend: status $?"
rsvg-convert -d 300 -p 300 plain.svg -o two_svg300.png 2> rsvg.txt || fail "svg: rsvg-convert failed"
check_ticks two_svg300.png 009E73 "$phase1" 10 60 "svg, phase 1"
check_ticks two_svg300.png CC79A7 "$phase2" 10 60 "svg, phase 2"
"$torvik" --figure two.eps two.dat || fail "eps: status $?"
head -1 two.eps | grep -q '^%!PS-Adobe-3.0 EPSF-3.0' || fail "eps: no EPS header"
gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r72 -o eps.png two.eps > gs.txt 2>&1 ||
    fail "eps: Ghostscript failed"
[ ! -s gs.txt ] || fail "eps: Ghostscript said $(cat gs.txt)"

# 4. The same bytes on a second run, in every format.
for ext in pdf svg eps png; do
    "$torvik" --figure "again.$ext" --legend two.dat || fail "again $ext: status $?"
    "$torvik" --figure "again2.$ext" --legend two.dat || fail "again $ext: status $?"
    cmp -s "again.$ext" "again2.$ext" || fail "$ext: two runs differ"
done

# 5. Bad options: one line naming the option, status 2, nothing written.
mkdir bad
while IFS='|' read -r option args; do
    # shellcheck disable=SC2086
    "$torvik" --figure bad/x.pdf $args two.dat > out.txt 2> err.txt
    status=$?
    [ "$status" -eq 2 ] || fail "$args: status $status"
    [ "$(wc -l < err.txt)" -eq 1 ] && grep -q -- "$option" err.txt ||
        fail "$args: not one line naming $option: $(cat err.txt)"
    [ -z "$(ls bad)" ] || fail "$args: wrote $(ls bad)"
done <<'EOF'
--size|--size 0x65mm
--size|--size -85x65mm
--size|--size 2100x100mm
--size|--size 85x65
--dpi|--dpi 2401
--dpi|--dpi 0
--x|--x theta
--y|--y cubic
--font-size|--font-size 0
--window|--window 30:20
--legend|--legend=yes
EOF
"$torvik" --figure missing/x.pdf two.dat > out.txt 2> err.txt
[ $? -eq 2 ] && grep -q -- "--figure missing/x.pdf" err.txt ||
    fail "an OUT in a missing folder: $(cat err.txt)"
"$torvik" --figure bad/x.gif two.dat 2> err.txt
[ $? -eq 2 ] && [ -z "$(ls bad)" ] || fail "an unknown extension: $(cat err.txt)"

# 6. A figure is replaced whole or not at all: an unreadable input leaves the old one.
echo old > keep.pdf
before=$(ls -A)
"$torvik" --figure keep.pdf nosuchfile.dat > out.txt 2> err.txt
[ $? -eq 1 ] || fail "missing input: not status 1"
grep -q nosuchfile.dat err.txt || fail "missing input: not named: $(cat err.txt)"
[ "$(cat keep.pdf)" = old ] || fail "missing input: the old figure was touched"
[ "$(ls -A)" = "$before" ] || fail "missing input: files came or went: $(ls -A)"

# A figure module that cannot be loaded: said, status 1, the old figure kept.
TORVIK_FIGURE_MODULE="$PWD/no-such-module.so" "$torvik" --figure keep.pdf two.dat \
    > out.txt 2> err.txt
[ $? -eq 1 ] || fail "no module: not status 1"
grep -q "cannot draw figures: .*no-such-module.so" err.txt || fail "no module: $(cat err.txt)"
[ "$(cat keep.pdf)" = old ] || fail "no module: the old figure was touched"

# 7. Raw patterns are named by their files in a legend.
awk 'BEGIN { for (k = 0; k <= 400; ++k) printf "%.2f %d\n", 20 + 0.05 * k, 50 + k % 11 }' > a.xy
awk 'BEGIN { for (k = 0; k <= 400; ++k) printf "%.2f %d\n", 20 + 0.05 * k, 80 + k % 5 }' > b.xy
"$torvik" --figure raw.svg a.xy b.xy || fail "raw: status $?"
grep -qF '>a.xy<' raw.svg && grep -qF '>b.xy<' raw.svg || fail "raw: the files are not named"

# 8. A powder CIF names its phases: the rows are labelled with the name (else the formula) and
#    the space group of each phase block, not "Phase N".
"$torvik" --figure cif.svg "$fixtures/pdcif/two_phases.cif" || fail "cif: status $?"
grep -qF '>lead sulfate  P n m a<' cif.svg || fail "cif: phase 1 is not named"
grep -qF '>Si  F d -3 m<' cif.svg || fail "cif: phase 2 is not named"
grep -qF '>Phase ' cif.svg && fail "cif: a phase is left unnamed"

echo "figure: $failures failures"
[ "$failures" -eq 0 ]
