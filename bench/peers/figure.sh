#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The same publication figure (a Rietveld plot of 85 x 65 mm as PDF: observed circles,
# calculated line, difference band, a row of reflection ticks per phase, axis titles with 2θ)
# made three ways in one run: `torvik --figure`, gnuplot with the pdfcairo terminal and
# matplotlib with its PDF backend, for the data sets of run.sh:
#   - 9600 points with 4096 reflections in two phases (DBWS plot file);
#   - 100 000 points with 20 000 reflections in three phases (FullProf .prf).
# For each it prints the median whole-process real time of each program, less the median of
# /bin/true launched the same way, and the ratios to torvik.
# gnuplot and matplotlib are installed with apt-get when missing (for this comparison only).
# Usage: bench/peers/figure.sh [runs] [build-directory]   (defaults: 20, build-rel)
# KEEP=folder keeps the figures there, to look at.
set -e
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${1:-20}"
build="${2:-$root/build-rel}"
python=/usr/bin/python3  # the system's, where python3-matplotlib goes

. "$root/bench/peers/common.sh"
prepare_peers pdfcairo
torvik="$build/bin/torvik"
export VPC_BACKEND=headless
export TORVIK_CONFIG="$(mktemp -d)/torvik.cfg"

work="$(mktemp -d)"
trap 'rm -rf "$work" "$(dirname "$TORVIK_CONFIG")"' EXIT
cd "$work"
"$python" "$root/bench/peers/make_data.py"

# gnuplot: three panels of one multiplot, the ticks of each phase as short vertical segments.
cat > figure.gp <<'GNUPLOT'
set terminal pdfcairo size 8.5cm,6.5cm font "DejaVu Sans,8" linewidth 0.5
set output prefix."gnuplot.pdf"
set encoding utf8
set key off
set multiplot
set lmargin at screen 0.17
set rmargin at screen 0.97
set xrange [*:*]
stats prefix."curves.txt" using 1 nooutput
set xrange [STATS_min:STATS_max]
set tmargin at screen 0.97
set bmargin at screen 0.40
set format x ""
set ylabel "Intensity (counts)"
plot prefix."curves.txt" using 1:2 with points pt 6 ps 0.15 lc rgb "black", \
     "" using 1:3 with lines lc rgb "#D55E00"
unset ylabel
set ytics format ""
unset ytics
set tmargin at screen 0.40
set bmargin at screen 0.33
set yrange [0:phases + 1]
plot for [p = 1:phases] prefix."ticks".p.".txt" using 1:(p):(0):(0.35) \
     with vectors nohead lc p + 1
set autoscale y
set tmargin at screen 0.33
set bmargin at screen 0.16
set format x "%g"
set xlabel "2θ (°)"
plot prefix."curves.txt" using 1:4 with lines lc rgb "#0072B2", 0 with lines lc rgb "grey"
unset multiplot
GNUPLOT

# matplotlib: the same three panels sharing the abscissa.
cat > figure.py <<'PYTHON'
import sys
import matplotlib
matplotlib.use("pdf")
import matplotlib.pyplot as plt
import numpy as np
prefix, phases = sys.argv[1], int(sys.argv[2])
t, yo, yc, yd = np.loadtxt(prefix + "curves.txt", unpack=True)
plt.rcParams.update({"font.size": 8, "font.family": "DejaVu Sans"})
fig, (top, mid, bottom) = plt.subplots(3, 1, sharex=True, figsize=(8.5 / 2.54, 6.5 / 2.54),
                                       gridspec_kw={"height_ratios": [6, 1, 2], "hspace": 0})
top.plot(t, yo, "o", markersize=1.2, markerfacecolor="none", markeredgewidth=0.35, color="k")
top.plot(t, yc, "-", linewidth=0.6, color="#D55E00")
top.set_ylabel("Intensity (counts)")
colours = ["#009E73", "#CC79A7", "#E69F00"]
for p in range(1, phases + 1):
    ticks = np.loadtxt(prefix + "ticks%d.txt" % p)
    mid.vlines(ticks, p - 0.35, p + 0.35, linewidth=0.5, color=colours[p - 1])
mid.set_ylim(0.5, phases + 0.5)
mid.set_yticks([])
bottom.plot(t, yd, "-", linewidth=0.5, color="#0072B2")
bottom.axhline(0, linewidth=0.4, color="grey")
bottom.set_xlabel("2θ (°)")
bottom.set_xlim(t[0], t[-1])
fig.savefig(prefix + "matplotlib.pdf")
PYTHON


# One data set: its title, torvik's file, the peers' prefix and the number of phases. The
# programs take turns, round after round, so that a machine that speeds up or slows down during
# the run weighs on all of them alike.
compare() {
    local title="$1" file="$2" prefix="$3" phases="$4"
    "$torvik" --figure "${prefix}torvik.pdf" "$file"
    gnuplot -e "prefix='$prefix'; phases=$phases" figure.gp
    "$python" figure.py "$prefix" "$phases"
    [ -s "${prefix}torvik.pdf" ] && [ -s "${prefix}gnuplot.pdf" ] && [ -s "${prefix}matplotlib.pdf" ]

    local base_t=() torvik_t=() gnu_t=() mpl_t=() i
    for ((i = 0; i < runs; ++i)); do
        base_t+=("$(time_us /bin/true)")
        torvik_t+=("$(time_us "$torvik" --figure "${prefix}torvik.pdf" "$file")")
        gnu_t+=("$(time_us gnuplot -e "prefix='$prefix'; phases=$phases" figure.gp)")
        mpl_t+=("$(time_us "$python" figure.py "$prefix" "$phases")")
    done
    local base ref gnu mpl
    base=$(median "${base_t[@]}")
    ref=$(($(median "${torvik_t[@]}") - base))
    gnu=$(($(median "${gnu_t[@]}") - base))
    mpl=$(($(median "${mpl_t[@]}") - base))
    echo
    echo "$title"
    echo "$runs runs each, taking turns; whole-process real time in ms (median less the" \
        "/bin/true median of $(awk -v b="$base" 'BEGIN { printf "%.2f", b / 1000 }') ms)"
    show "torvik --figure (PDF)" "$ref" 0
    show "gnuplot pdfcairo" "$gnu" "$ref"
    show "matplotlib PDF" "$mpl" "$ref"
    echo "sizes: torvik $(stat -c %s "${prefix}torvik.pdf"), gnuplot" \
        "$(stat -c %s "${prefix}gnuplot.pdf"), matplotlib $(stat -c %s "${prefix}matplotlib.pdf") bytes"
}

echo "load before: $(uptime)"
compare "9600 points, 4096 reflections in 2 phases (DBWS plot file)" plot.dat "" 2
compare "100000 points, 20000 reflections in 3 phases (FullProf .prf, fixed layout)" big.prf big_ 3
echo
echo "load after: $(uptime)"
if [ -n "$KEEP" ]; then
    mkdir -p "$KEEP"
    cp ./*.pdf "$KEEP"/
fi
