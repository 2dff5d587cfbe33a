#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The same refinement plot (observed points, calculated and difference curves, reflection ticks,
# 640x480 PNG) drawn three ways in one run: `torvik --export`, gnuplot with the pngcairo terminal
# and matplotlib with the Agg backend, for two data sets:
#   - 9600 points with 4096 reflections in two phases, as a DBWS plot file (the screen's
#     classic capacity);
#   - 100 000 points with 20 000 reflections in three phases, as a FullProf .prf in its fixed
#     layout (the DBWS plot file counts its points in I5, so it cannot hold them).
# For each it prints the median whole-process real time of each program, less the median of
# /bin/true launched the same way, and the ratios to torvik.
# gnuplot and matplotlib are installed with apt-get when missing (for this comparison only).
# Usage: bench/peers/run.sh [runs] [build-directory]   (defaults: 20, build-rel)
# KEEP=folder keeps the pictures and torvik's input files there, to look at.
set -e
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${1:-20}"
build="${2:-$root/build-rel}"
python=/usr/bin/python3  # the system's, where python3-matplotlib goes

. "$root/bench/peers/common.sh"
prepare_peers pngcairo
torvik="$build/bin/torvik"
export VPC_BACKEND=headless

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# Each data set in two forms: the refinement program's file for torvik, and for the peers
# PREFIXcurves.txt (2-theta, observed, calculated, difference) and PREFIXticks.txt (the
# reflection positions).
"$python" "$root/bench/peers/make_data.py"

# One plot script for each peer; the data set's prefix comes from the command line.
cat > plot.gp <<'GNUPLOT'
set terminal pngcairo size 640,480
set output prefix."gnuplot.png"
set key off
set multiplot
set lmargin at screen 0.08
set rmargin at screen 0.98
set origin 0, 0.25
set size 1, 0.75
plot prefix."curves.txt" using 1:2 with points pt 1 ps 0.3, "" using 1:3 with lines, \
     prefix."ticks.txt" using 1:(0) with impulses
set origin 0, 0
set size 1, 0.25
plot prefix."curves.txt" using 1:4 with lines
unset multiplot
GNUPLOT

cat > plot.py <<'PYTHON'
import sys
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np
prefix = sys.argv[1] if len(sys.argv) > 1 else ""
t, yo, yc, yd = np.loadtxt(prefix + "curves.txt", unpack=True)
ticks = np.loadtxt(prefix + "ticks.txt")
fig, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(6.4, 4.8), dpi=100,
                                  gridspec_kw={"height_ratios": [3, 1]})
top.plot(t, yo, "+", markersize=2)
top.plot(t, yc, "-", linewidth=0.8)
top.vlines(ticks, -60, -20, linewidth=0.5)
bottom.plot(t, yd, "-", linewidth=0.8)
fig.savefig(prefix + "matplotlib.png")
PYTHON


# One data set: its title, torvik's file and the peers' prefix. The programs take turns, round
# after round, so that a machine that speeds up or slows down during the run weighs on all of
# them alike.
compare() {
    local title="$1" file="$2" prefix="$3"
    local has_export=0
    if "$torvik" --export "${prefix}torvik.png" "$file" >/dev/null 2>export.err &&
        [ -s "${prefix}torvik.png" ]; then
        has_export=1
    else
        echo "torvik --export does not draw $file; torvik is left out: $(cat export.err)" >&2
    fi
    gnuplot -e "prefix='$prefix'" plot.gp
    "$python" plot.py "$prefix"
    [ -s "${prefix}gnuplot.png" ] && [ -s "${prefix}matplotlib.png" ]

    local base_t=() torvik_t=() gnu_t=() mpl_t=() i
    for ((i = 0; i < runs; ++i)); do
        base_t+=("$(time_us /bin/true)")
        if [ "$has_export" = 1 ]; then
            torvik_t+=("$(time_us "$torvik" --export "${prefix}torvik.png" "$file")")
        fi
        gnu_t+=("$(time_us gnuplot -e "prefix='$prefix'" plot.gp)")
        mpl_t+=("$(time_us "$python" plot.py "$prefix")")
    done
    local base gnu mpl ref=0
    base=$(median "${base_t[@]}")
    gnu=$(($(median "${gnu_t[@]}") - base))
    mpl=$(($(median "${mpl_t[@]}") - base))
    echo
    echo "$title"
    echo "$runs runs each, taking turns; whole-process real time in ms (median less the" \
        "/bin/true median of $(awk -v b="$base" 'BEGIN { printf "%.2f", b / 1000 }') ms)"
    if [ "$has_export" = 1 ]; then
        ref=$(($(median "${torvik_t[@]}") - base))
        show "torvik --export" "$ref" 0
    fi
    show "gnuplot pngcairo" "$gnu" "$ref"
    show "matplotlib Agg" "$mpl" "$ref"
}

# Other work on the machine weighs on every figure: the load is printed with them.
echo "load before: $(uptime)"
compare "9600 points, 4096 reflections in 2 phases (DBWS plot file)" plot.dat ""
compare "100000 points, 20000 reflections in 3 phases (FullProf .prf, fixed layout)" big.prf big_
echo
echo "load after: $(uptime)"
if [ -n "$KEEP" ]; then
    mkdir -p "$KEEP"
    cp ./*.png plot.dat big.prf "$KEEP"/
fi
