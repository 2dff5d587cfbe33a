# SPDX-License-Identifier: GPL-3.0-or-later
# The data sets of the peer comparisons, written into the current folder (see run.sh and
# figure.sh): plot.dat (9600 points, two phases, DBWS plot file) and big.prf (100 000 points,
# three phases, FullProf), and for the peers PREFIXcurves.txt (2-theta, observed, calculated,
# difference), PREFIXticks.txt (all reflections) and PREFIXticksN.txt (those of phase N).
import bisect
import math

def curves(points, start, step, refs, every):
    # Lorentzian peaks at every `every`-th reflection on a flat background, and a ripple on the
    # observed curve.
    peaks = refs[::every]
    yc = []
    for i in range(points):
        t = start + i * step
        y = 200.0
        for r in peaks[bisect.bisect_left(peaks, t - 1):bisect.bisect_right(peaks, t + 1)]:
            y += 3000.0 / (1.0 + ((t - r) / 0.05) ** 2)
        yc.append(y)
    yo = [c + 15.0 * math.sin(i * 0.7) for i, c in enumerate(yc)]
    return yo, yc

def columns(prefix, start, step, yo, yc, refs, phases):
    with open(prefix + "curves.txt", "w") as f:
        for i, (o, c) in enumerate(zip(yo, yc)):
            f.write("%.4f %.1f %.1f %.1f\n" % (start + i * step, o, c, o - c))
    with open(prefix + "ticks.txt", "w") as f:
        for r in refs:
            f.write("%.3f\n" % r)
    # The reflections of each phase apart, for a figure with a row of ticks per phase.
    for p in sorted(set(phases)):
        with open(prefix + "ticks%d.txt" % p, "w") as f:
            for r, q in zip(refs, phases):
                if q == p:
                    f.write("%.3f\n" % r)

def lines_of(items, per_line):
    return "".join("".join(items[i:i + per_line]) + "\n" for i in range(0, len(items), per_line))

# 9600 points from 5 degrees by 0.0125, two phases of 2048 reflections: a DBWS plot file.
points, start, step = 9600, 5.0, 0.0125
refs = [5.0 + 0.029 * j for j in range(1, 4097)]
yo, yc = curves(points, start, step, refs, 97)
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
columns("", start, step, yo, yc, refs, [1 + j % 2 for j in range(len(refs))])

# 100 000 points from 5 degrees by 0.0012 (to 124.9988), 20 000 reflections of three phases
# taking turns along the range: a FullProf .prf in the fixed layout. Line 3 end, start and step
# (3F8); line 4 phases, points, wavelengths and zero (I3, I7, 3F10); the reflections of each
# phase (8I5); observed, then calculated (8(F7,1X)); the reflections coded as
# 2^24 (8 phase + line) + 2^16 (h + 128) + 2^8 (k + 128) + l + 128 (8I10); their positions
# (10F8); the count of excluded regions.
points, start, step = 100000, 5.0, 0.0012
refs = [5.0 + 119.99 * (j + 0.5) / 20000 for j in range(20000)]
phases = [1 + j % 3 for j in range(20000)]
yo, yc = curves(points, start, step, refs, 97)
with open("big.prf", "w") as f:
    f.write(" %-69s\n" % "process comparison, 100000 points, 20000 reflections, 3 phases")
    f.write("3111   1.0000   0.0000\n")
    f.write("%8.3f%8.3f%8.5f       8       0\n" % (start + (points - 1) * step, start, step))
    f.write("%3d%7d%10.5f%10.5f%10.5f\n" % (3, points, 1.54056, 1.54439, 0.0))
    f.write("".join("%5d" % phases.count(p) for p in (1, 2, 3)) + "\n")
    f.write(lines_of(["%7.1f " % v for v in yo], 8))
    f.write(lines_of(["%7.1f " % v for v in yc], 8))
    codes = []
    for j, p in enumerate(phases):
        h, k, l = 1 + j % 7, j % 5, -(j % 3)
        codes.append("%10d" % ((8 * p + 1) * 2**24 + (h + 128) * 2**16 + (k + 128) * 2**8 + l + 128))
    f.write(lines_of(codes, 8))
    f.write(lines_of(["%8.3f" % r for r in refs], 10))
    f.write("       0\n")
columns("big_", start, step, yo, yc, refs, phases)
