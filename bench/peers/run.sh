#!/bin/bash
# The same refinement plot (9600 points, observed, calculated and difference curves, 4096
# reflection ticks, 640x480 PNG) drawn three ways in one run: `torvik --export`, gnuplot with the
# pngcairo terminal and matplotlib with the Agg backend. Prints the median whole-process real
# time of each, less the median of /bin/true launched the same way, and the ratios to torvik.
# gnuplot and matplotlib are installed with apt-get when missing (for this comparison only).
# Usage: bench/peers/run.sh [runs] [build-directory]   (defaults: 20, build-rel)
set -e
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${1:-20}"
build="${2:-$root/build-rel}"
python=/usr/bin/python3  # the system's, where python3-matplotlib goes

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
if ! command -v gnuplot >/dev/null || ! gnuplot -e 'set terminal' 2>&1 | grep -q pngcairo; then
    echo "installing gnuplot"
    $sudo apt-get install -y gnuplot-nox >/dev/null
fi
if ! "$python" -c 'import matplotlib' 2>/dev/null; then
    echo "installing python3-matplotlib"
    $sudo apt-get install -y python3-matplotlib >/dev/null
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWERROR=ON >/dev/null
cmake --build "$build" -j2 --target torvik >/dev/null
torvik="$build/bin/torvik"
export VPC_BACKEND=headless

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# One data set in two forms: a DBWS plot file for torvik (two phases of 2048 reflections,
# 9600 points from 5 degrees by 0.0125) and plain columns for the peers.
"$python" - <<'EOF'
import math
points, start, step = 9600, 5.0, 0.0125
refs = [5.0 + 0.029 * j for j in range(1, 4097)]
def calc(t):
    return 200.0 + sum(3000.0 / (1.0 + ((t - r) / 0.05) ** 2) for r in refs[::97] if abs(t - r) < 1)
yc = [calc(start + i * step) for i in range(points)]
yo = [c + 15.0 * math.sin(i * 0.7) for i, c in enumerate(yc)]
with open("plot.dat", "w") as f:
    f.write("%-70s\n" % "process comparison, 9600 points, 4096 reflections")
    f.write(" NO. OF PHASESZ     2\n")
    f.write(" NUMBER OF REFLECTIONS IN EACH PHASE:2048 2048\n")
    f.write(" REFLECTION LIST: 2THETA, LINE (1=KA1,2=KA2), H K L, INTENSITY\n")
    f.write("   2THETA   C   H   K   L  INTENSITY\n")
    for phase in (0, 1):
        f.write(" PHASE %d\n" % (phase + 1))
        for r in refs[phase::2]:
            f.write(" %8.3f  %1d%4d%4d%4d%10.4g\n" % (r, 1, 1, 1, 1, 100.0))
        f.write("\n")
    f.write(" NPTSZ %4d\n THMINZ  %6.3f\n STEPZ   %5.3f\n     YOBS    YCALC\n" % (points, start, step))
    for o, c in zip(yo, yc):
        f.write("%9.0f%8.0f\n" % (o, c))
with open("curves.txt", "w") as f:
    for i, (o, c) in enumerate(zip(yo, yc)):
        f.write("%.4f %.1f %.1f %.1f\n" % (start + i * step, o, c, o - c))
with open("ticks.txt", "w") as f:
    for r in refs:
        f.write("%.3f\n" % r)
EOF

cat > plot.gp <<'EOF'
set terminal pngcairo size 640,480
set output "gnuplot.png"
set key off
set multiplot
set lmargin at screen 0.08
set rmargin at screen 0.98
set origin 0, 0.25
set size 1, 0.75
plot "curves.txt" using 1:2 with points pt 1 ps 0.3, "" using 1:3 with lines, \
     "ticks.txt" using 1:(0) with impulses
set origin 0, 0
set size 1, 0.25
plot "curves.txt" using 1:4 with lines
unset multiplot
EOF

cat > plot.py <<'EOF'
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np
t, yo, yc, yd = np.loadtxt("curves.txt", unpack=True)
ticks = np.loadtxt("ticks.txt")
fig, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(6.4, 4.8), dpi=100,
                                  gridspec_kw={"height_ratios": [3, 1]})
top.plot(t, yo, "+", markersize=2)
top.plot(t, yc, "-", linewidth=0.8)
top.vlines(ticks, -60, -20, linewidth=0.5)
bottom.plot(t, yd, "-", linewidth=0.8)
fig.savefig("matplotlib.png")
EOF

# Real time in microseconds of one launch of the command.
time_us() {
    local start end
    start=${EPOCHREALTIME/./}
    "$@" </dev/null >/dev/null 2>&1
    end=${EPOCHREALTIME/./}
    echo $((end - start))
}
median() {
    printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END {
        print (NR % 2) ? t[(NR + 1) / 2] : int((t[NR / 2] + t[NR / 2 + 1]) / 2) }'
}

has_export=0
if "$torvik" --export torvik.png plot.dat >/dev/null 2>export.err && [ -s torvik.png ]; then
    has_export=1
else
    echo "torvik --export does not draw the data set; torvik is left out: $(cat export.err)" >&2
fi
gnuplot plot.gp
"$python" plot.py
[ -s gnuplot.png ] && [ -s matplotlib.png ]

# The programs take turns, round after round, so that a machine that speeds up or slows down
# during the run weighs on all of them alike.
base_t=() torvik_t=() gnu_t=() mpl_t=()
for ((i = 0; i < runs; ++i)); do
    base_t+=("$(time_us /bin/true)")
    [ "$has_export" = 1 ] && torvik_t+=("$(time_us "$torvik" --export torvik.png plot.dat)")
    gnu_t+=("$(time_us gnuplot plot.gp)")
    mpl_t+=("$(time_us "$python" plot.py)")
done
base=$(median "${base_t[@]}")
gnu=$(($(median "${gnu_t[@]}") - base))
mpl=$(($(median "${mpl_t[@]}") - base))
echo "$runs runs each, taking turns; whole-process real time in ms (median less the /bin/true" \
    "median of $(awk -v b="$base" 'BEGIN { printf "%.2f", b / 1000 }') ms)"
show() {
    awk -v name="$1" -v us="$2" -v ref="$3" 'BEGIN {
        printf "%-24s %9.2f", name, us / 1000
        if (ref > 0) printf "   %6.1f x torvik", us / ref
        printf "\n" }'
}
ref=0
if [ "$has_export" = 1 ]; then
    ref=$(($(median "${torvik_t[@]}") - base))
    show "torvik --export" "$ref" 0
fi
show "gnuplot pngcairo" "$gnu" "$ref"
show "matplotlib Agg" "$mpl" "$ref"
