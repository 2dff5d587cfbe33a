#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Background curve of the background-setting mode, computed independently of the program.

Solves the spline with a dense Gaussian elimination (not the program's tridiagonal sweep),
finds the circle of the smoothing pass from its perpendicular bisectors, and evaluates the
Hermite cubics directly. Prints the curve at every data point for the cases the tests use:

    tools/background/spline_reference.py
"""


def solve_dense(a, r):
    n = len(r)
    m = [row[:] + [r[i]] for i, row in enumerate(a)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda k: abs(m[k][col]))
        m[col], m[pivot] = m[pivot], m[col]
        for k in range(col + 1, n):
            f = m[k][col] / m[col][col]
            for j in range(col, n + 1):
                m[k][j] -= f * m[col][j]
    x = [0.0] * n
    for i in reversed(range(n)):
        x[i] = (m[i][n] - sum(m[i][j] * x[j] for j in range(i + 1, n))) / m[i][i]
    return x


def slopes(xs, ds):
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    dl = [(ds[i + 1] - ds[i]) / h[i] for i in range(n - 1)]
    a = [[0.0] * n for _ in range(n)]
    r = [0.0] * n
    a[0][0], a[0][1], r[0] = 2.0, 1.6, 3.6 * dl[0]
    for i in range(1, n - 1):
        a[i][i - 1] = h[i]
        a[i][i] = 2 * (h[i - 1] + h[i])
        a[i][i + 1] = h[i - 1]
        r[i] = 3 * (h[i] * dl[i - 1] + h[i - 1] * dl[i])
    a[n - 1][n - 1] = 1.0
    r[n - 1] = dl[n - 2]
    return solve_dense(a, r)


def hermite(x0, y0, s0, x1, y1, s1, x):
    h = x1 - x0
    t = (x - x0) / h
    return ((2 * t**3 - 3 * t**2 + 1) * y0 + (t**3 - 2 * t**2 + t) * h * s0
            + (-2 * t**3 + 3 * t**2) * y1 + (t**3 - t**2) * h * s1)


def circle_q(p1, p2, p3):
    (x1, y1), (x2, y2), (x3, y3) = p1, p2, p3
    # Centre where the perpendicular bisectors of p1p2 and p2p3 meet.
    a1, b1 = x2 - x1, y2 - y1
    a2, b2 = x3 - x2, y3 - y2
    c1 = (x2 * x2 - x1 * x1 + y2 * y2 - y1 * y1) / 2
    c2 = (x3 * x3 - x2 * x2 + y3 * y3 - y2 * y2) / 2
    det = a1 * b2 - a2 * b1
    if abs(det) < 1e-12:
        return y2
    xc = (c1 * b2 - c2 * b1) / det
    yc = (a1 * c2 - a2 * c1) / det
    r2 = (x1 - xc) ** 2 + (y1 - yc) ** 2
    q0 = max(0.0, r2 - (x2 - xc) ** 2) ** 0.5
    t1, t2 = y3 - yc, y1 - yc
    if t1 * t2 >= 0:
        return yc + q0 if (t1 > 0 or (t1 == 0 and t2 >= 0)) else yc - q0
    return yc - q0 if (t2 >= 0 and q0 > t2) else yc + q0


def curve(points, start, step, npoints):
    pts = sorted(points)
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    if xs[0] != start:
        xs.insert(0, start)
        ys.insert(0, ys[0])
    e = start + (npoints - 1.5) * step
    if e > xs[-1]:
        xs.append(e)
        ys.append(ys[-1])
    if len(xs) == 3:
        xs.append(start + npoints * step)
        ys.append(ys[2])
    ds = ys[:]
    s = slopes(xs, ds)
    new = ds[:]
    for i in range(1, len(xs) - 1):
        p = hermite(xs[i - 1], ds[i - 1], s[i - 1], xs[i + 1], ds[i + 1], s[i + 1], xs[i])
        q = circle_q((xs[i - 1], ds[i - 1]), (xs[i], ds[i]), (xs[i + 1], ds[i + 1]))
        dp, dq = p - ds[i], q - ds[i]
        c = 0.0
        if abs(dq) >= 0.000001:
            c = 0.5 * dp
            if abs(c) > abs(dq):
                c = dq
            if (dq < 0) != (dp < 0):
                c = 0.5 * dp
        low, up = -0.01 * ds[i], 0.01 * ds[i]
        c = max(c, low) if c < 0 else min(c, up) if c > 0 else c
        new[i] = ds[i] + c
    ds = new
    s = slopes(xs, ds)
    out = []
    for k in range(npoints):
        x = start + k * step
        for i in range(len(xs) - 1):
            if xs[i] <= x <= xs[i + 1]:
                out.append(hermite(xs[i], ds[i], s[i], xs[i + 1], ds[i + 1], s[i + 1], x))
                break
        else:
            out.append(ds[-1])
    return out, ds


CASES = {
    # name: (points, start, step, number of data points)
    "rolling": ([(12.0, 300.0), (20.0, 260.0), (35.0, 280.0), (47.5, 200.0), (60.0, 210.0)],
                10.0, 0.5, 121),
    "spike": ([(14.0, 100.0), (16.0, 100.0), (18.0, 500.0), (20.0, 100.0), (22.0, 100.0)],
              10.0, 0.5, 41),
}

if __name__ == "__main__":
    for name, (points, start, step, n) in CASES.items():
        values, knots = curve(points, start, step, n)
        print(name, "knots", " ".join(f"{v:.6f}" for v in knots))
        print(name, "curve", " ".join(f"{k}:{values[k]:.4f}" for k in range(0, n, 10)))
