// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/background.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "fixedio/writing.h"
#include "platform/pc.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/display/cursor.h"
#include "viewer/display/plot_drawing.h"

namespace viewer {
namespace {

// 128 points, a knot in front, one or two behind.
constexpr int kMaxKnots = kMaxBackgroundPoints + 3;

// The knots of the spline: x holds 2-theta, d the intensities, s the slopes from SolveSlopes; n
// counts the knots in use.
struct Knots {
    int n = 0;
    std::array<double, kMaxKnots> x{};
    std::array<double, kMaxKnots> d{};
    std::array<double, kMaxKnots> s{};
};

// Slopes of the interpolating cubic spline through the knots: the second derivative at the
// first knot half that at the second (2 S1 + 1.6 S2 = 3.6 D1), the last slope that of the last
// chord. Tridiagonal, solved by elimination and back substitution.
void SolveSlopes(Knots& k) {
    // A single knot gets slope 0, and no interval widths (which would divide by zero) are formed.
    const int n = k.n;
    if (n < 2) {
        k.s[0] = 0.0;
        return;
    }
    std::array<double, kMaxKnots> h{};
    std::array<double, kMaxKnots> delta{};
    for (int i = 0; i + 1 < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // The knots' x must rise strictly, or h is zero and delta divides by it;
        // ComputeBackgroundCurve merges equal 2-theta values to keep this.
        h[u] = k.x[u + 1] - k.x[u];
        delta[u] = (k.d[u + 1] - k.d[u]) / h[u];
    }
    // Rows: lower a, diagonal b, upper c, right side r.
    std::array<double, kMaxKnots> a{};
    std::array<double, kMaxKnots> b{};
    std::array<double, kMaxKnots> c{};
    std::array<double, kMaxKnots> r{};
    b[0] = 2.0;
    c[0] = 1.6;
    r[0] = 3.6 * delta[0];
    // Interior rows make the second derivative continuous at knot i: h_i s_{i-1} + 2(h_{i-1}+h_i)
    // s_i + h_{i-1} s_{i+1} = 3(h_i delta_{i-1} + h_{i-1} delta_i).
    for (int i = 1; i + 1 < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        a[u] = h[u];
        b[u] = 2.0 * (h[u - 1] + h[u]);
        c[u] = h[u - 1];
        r[u] = 3.0 * (h[u] * delta[u - 1] + h[u - 1] * delta[u]);
    }
    const auto last = static_cast<std::size_t>(n - 1);
    // The last row reads s_last = delta[last-1]. With two knots this gives s1 = delta0 and then s0
    // = (3.6 - 1.6) delta0 / 2 = delta0, a straight line.
    a[last] = 0.0;
    b[last] = 1.0;
    r[last] = delta[last - 1];
    // Forward elimination of the Thomas method. Every row is diagonally dominant (2 > 1.6 in the
    // first row, 2(h_{i-1}+h_i) > h_i + h_{i-1} inside), which keeps the pivots b away from zero.
    for (std::size_t u = 1; u <= last; ++u) {
        const double m = a[u] / b[u - 1];
        b[u] -= m * c[u - 1];
        r[u] -= m * r[u - 1];
    }
    k.s[last] = r[last] / b[last];
    // The u-- > 0 test runs u from last-1 down to 0 without wrapping the unsigned index.
    for (std::size_t u = last; u-- > 0;) {
        k.s[u] = (r[u] - c[u] * k.s[u + 1]) / b[u];
    }
}

// The cubic Hermite polynomial between (x0, y0, s0) and (x1, y1, s1), at x.
double Hermite(double x0, double y0, double s0, double x1, double y1, double s1, double x) {
    // t runs from 0 at x0 to 1 at x1, where the result is y0 and y1. h turns the slopes into units
    // of t.
    const double h = x1 - x0;
    const double t = (x - x0) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * s0 + (-2 * t3 + 3 * t2) * y1 +
           (t3 - t2) * h * s1;
}

// Where the circle through the knot and its neighbours says knot i should be: itself, unless
// it lies on the other side of the centre than its neighbours (a lone spike or dip).
double CircleValue(const Knots& k, std::size_t i) {
    // Knots i-1 and i+1 are read, so only interior knots may be passed.
    const double x1 = k.x[i - 1];
    const double y1 = k.d[i - 1];
    const double x2 = k.x[i];
    const double y2 = k.d[i];
    const double x3 = k.x[i + 1];
    const double y3 = k.d[i + 1];
    // The determinant is zero for three collinear points; the tolerance grows with the span x3 -
    // x1.
    const double det = 2.0 * (x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
    if (std::fabs(det) < 1e-12 * (std::fabs(x3 - x1) + 1.0)) {
        return y2;  // on one straight line
    }
    const double s1 = x1 * x1 + y1 * y1;
    const double s2 = x2 * x2 + y2 * y2;
    const double s3 = x3 * x3 + y3 * y3;
    const double xc = (s1 * (y2 - y3) + s2 * (y3 - y1) + s3 * (y1 - y2)) / det;
    const double yc = (s1 * (x3 - x2) + s2 * (x1 - x3) + s3 * (x2 - x1)) / det;
    const double r2 = (x2 - xc) * (x2 - xc) + (y2 - yc) * (y2 - yc);
    // Since r2 - (x2-xc)^2 equals (y2-yc)^2, q0 is |y2 - yc|, and the result is either y2 or its
    // mirror across yc. For (0,0), (1,3), (2,0) the centre is (1, 4/3) and q0 is 5/3. Both
    // neighbours lie below the centre, so the result is -1/3 and the spike is pulled down.
    const double q0 = std::sqrt(std::max(0.0, r2 - (x2 - xc) * (x2 - xc)));
    const double t1 = y3 - yc;
    const double t2 = y1 - yc;
    if (t1 * t2 >= 0.0) {
        return (t1 > 0.0 || (t1 == 0.0 && t2 >= 0.0)) ? yc + q0 : yc - q0;
    }
    // With the neighbours on opposite sides, the lower side is chosen only when the first
    // neighbour is at or above the centre and nearer to it than q0.
    return (t2 >= 0.0 && q0 > t2) ? yc - q0 : yc + q0;
}

// One pass over the interior knots from the first spline; each knot moves by at most 1 % of
// its value.
void SmoothOnce(Knots& k) {
    // Changes go into a copy, so each knot is judged against unmoved neighbours and the order of
    // the pass does not matter.
    std::array<double, kMaxKnots> moved = k.d;
    for (std::size_t i = 1; i + 1 < static_cast<std::size_t>(k.n); ++i) {
        // p is the spline from knot i-1 straight to knot i+1 with knot i left out, evaluated at
        // knot i's x.
        const double p = Hermite(k.x[i - 1], k.d[i - 1], k.s[i - 1], k.x[i + 1], k.d[i + 1],
                                 k.s[i + 1], k.x[i]);
        const double dp = p - k.d[i];
        const double dq = CircleValue(k, i) - k.d[i];
        double change = 0.0;
        // Below 1e-6 of circle disagreement the knot stays. Otherwise it moves half way toward p,
        // limited to the circle's distance dq; when p and the circle disagree in direction it
        // takes the plain half step.
        if (std::fabs(dq) >= 0.000001) {
            change = 0.5 * dp;
            if (std::fabs(change) > std::fabs(dq)) {
                change = dq;
            }
            if ((dq < 0.0) != (dp < 0.0)) {
                change = 0.5 * dp;
            }
        }
        // The allowances of the pass: -1 % and +1 % of the value before it.
        const double lower = -0.01 * k.d[i];
        const double upper = 0.01 * k.d[i];
        if (change < 0.0) {
            change = std::max(change, lower);
        } else if (change > 0.0) {
            change = std::min(change, upper);
        }
        moved[i] = k.d[i] + change;
    }
    k.d = moved;
}

// Sorts points 1..count by 2-theta through a list of 1-based indices, copying from a snapshot. The
// sort is stable, so of two entries at one 2-theta the later-entered stays later and wins the
// merge below.
void SortPoints(ViewerState& state) {
    const int count = state.main.backPointCount;
    BackgroundPoints& points = state.background;
    std::array<int, kMaxBackgroundPoints> order{};
    std::iota(order.begin(), order.begin() + count, 1);
    std::stable_sort(order.begin(), order.begin() + count,
                     [&](int a, int b) { return points.TwoTheta(a) < points.TwoTheta(b); });
    const BackgroundPoints before = points;
    for (int k = 1; k <= count; ++k) {
        const int from = order[static_cast<std::size_t>(k - 1)];
        points.TwoTheta(k) = before.TwoTheta(from);
        points.Intensity(k) = before.Intensity(from);
    }
}

}  // namespace

void ComputeBackgroundCurve(ViewerState& state) {
    const int count = state.main.backPointCount;
    const ScanInfo& scan = state.scan;
    // The negated test also rejects a NaN step width.
    if (count < 1 || !(scan.stepWidth > 0.0F)) {
        return;
    }
    SortPoints(state);
    Knots k;
    const double start = scan.twoThetaMin;
    const double step = scan.stepWidth;
    const int points = scan.lastPoint + 1;
    const auto add = [&k](double x, double y) {
        k.x[static_cast<std::size_t>(k.n)] = x;
        k.d[static_cast<std::size_t>(k.n)] = y;
        ++k.n;
    };
    // Unless the first point sits exactly at the scan start, a knot with the first point's
    // intensity anchors the spline there.
    if (static_cast<double>(state.background.TwoTheta(1)) != start) {
        add(start, state.background.Intensity(1));
    }
    for (int p = 1; p <= count; ++p) {
        const double x = state.background.TwoTheta(p);
        // Two points at one 2-theta would make an interval of no width: the later one counts.
        if (k.n > 0 && x <= k.x[static_cast<std::size_t>(k.n - 1)]) {
            k.d[static_cast<std::size_t>(k.n - 1)] = state.background.Intensity(p);
            continue;
        }
        add(x, state.background.Intensity(p));
    }
    // The closing knot is half a step short of the last grid point, copying the last intensity.
    // For start 10, step 0.02 and 1001 points it is at 29.99, and grid point 30.00 then takes the
    // end value.
    const double end = start + (points - 1.5) * step;
    if (end > k.x[static_cast<std::size_t>(k.n - 1)]) {
        add(end, k.d[static_cast<std::size_t>(k.n - 1)]);
    }
    // With exactly three knots a fourth is added one step past the last grid point, with the value
    // of knot 2.
    if (k.n == 3) {
        add(start + points * step, k.d[2]);
    }
    // The smoothing pass needs the slopes of the raw knots. Solving again gives the final curve
    // through the moved values.
    SolveSlopes(k);
    SmoothOnce(k);
    SolveSlopes(k);

    std::size_t interval = 0;
    const auto last = static_cast<std::size_t>(k.n - 1);
    for (int p = 0; p < points; ++p) {
        const double x = start + p * step;
        // The interval only moves forward as x grows, so the walk over all grid points is linear.
        // A grid x equal to a knot stays in the left interval, at t = 1.
        while (interval < last && x > k.x[interval + 1]) {
            ++interval;
        }
        float value = 0.0F;
        if (k.n == 1 || interval == last || x < k.x[interval]) {
            // Beyond the last knot (the last data point) the curve keeps its end value.
            value = static_cast<float>(k.n == 1 || x < k.x[0] ? k.d[0] : k.d[last]);
        } else {
            value = static_cast<float>(Hermite(k.x[interval], k.d[interval], k.s[interval],
                                               k.x[interval + 1], k.d[interval + 1],
                                               k.s[interval + 1], x));
        }
        // yBack is filled for grid indices 0..lastPoint.
        state.pattern.yBack[static_cast<std::size_t>(p)] = value;
    }
}

namespace {

// Takes the cross at (twoTheta, intensity) off and draws every point's cross again, which
// mends the crosses the one taken off overlapped. The rest of the screen stays as it is (hkl
// labels included); only the pixels of the old cross become background.
void RedrawBackgroundMarkers(platform::Pc& pc,
                             const ViewerState& state,
                             float twoTheta,
                             float intensity) {
    // Colour 0 erases the old cross, then all points are drawn again in colour 10.
    DrawBackgroundCross(pc, state, 0, twoTheta, intensity);
    DrawBackgroundPoints(pc, state, 10, state.main.backPointCount);
}

}  // namespace

Next EnterBackgroundMode(platform::Pc& /*pc*/, ViewerState& state) {
    // Entering again while already in the mode is ignored, so previousMenuMode never records the
    // background mode itself.
    if (state.main.plotCount == kNothingLoaded || state.main.menuMode == kMenuBackground) {
        return Next::Wait;
    }
    state.main.previousMenuMode = state.main.menuMode;
    state.main.menuMode = kMenuBackground;
    return Next::Wait;
}

Next SetBackgroundPointAtCursor(platform::Pc& pc, ViewerState& state) {
    MainState& main = state.main;
    // Points are taken only from the upper plot area, at or above pixUpperBottom.
    if (main.menuMode != kMenuBackground || main.cursorY > state.window.pixUpperBottom) {
        return Next::Wait;
    }
    float twoTheta = 0.0F;
    float intensity = 0.0F;
    (void)CursorReadoutText(state, main.cursorX, main.cursorY, twoTheta, intensity);
    // Snapping to the grid lets equality find the point already at this 2-theta.
    const float t = SnapToGrid(state.scan, twoTheta);
    float oldIntensity = 0.0F;
    // The old intensity is read before SetBackgroundPoint overwrites it, because the old cross is
    // erased at that height.
    for (int k = 1; k <= main.backPointCount; ++k) {
        if (state.background.TwoTheta(k) == t) {
            oldIntensity = state.background.Intensity(k);
            break;
        }
    }
    // When the list is full nothing changes and nothing is drawn.
    switch (SetBackgroundPoint(state.background, main.backPointCount, t, intensity)) {
        case SetPointResult::Changed:
            RedrawBackgroundMarkers(pc, state, t, oldIntensity);
            return Next::Wait;
        case SetPointResult::Appended:
            DrawBackgroundPoints(pc, state, 10, main.backPointCount);
            return Next::Wait;
        case SetPointResult::ListFull:
            break;
    }
    return Next::Wait;
}

Next DeleteBackgroundPointAtCursor(platform::Pc& pc, ViewerState& state) {
    MainState& main = state.main;
    if (main.menuMode != kMenuBackground || main.cursorY > state.window.pixUpperBottom) {
        return Next::Wait;
    }
    float a = 0.0F;
    float b = 0.0F;
    float intensity = 0.0F;
    (void)CursorReadoutText(state, main.cursorX - 2, main.cursorY, a, intensity);
    (void)CursorReadoutText(state, main.cursorX + 2, main.cursorY, b, intensity);
    BackgroundPoints& points = state.background;
    for (int k = 1; k <= main.backPointCount; ++k) {
        if (a < points.TwoTheta(k) && points.TwoTheta(k) < b) {
            const float gone = points.TwoTheta(k);
            const float goneIntensity = points.Intensity(k);
            // Later points shift down one place so the list stays contiguous in the same order.
            for (int m = k; m < main.backPointCount; ++m) {
                points.TwoTheta(m) = points.TwoTheta(m + 1);
                points.Intensity(m) = points.Intensity(m + 1);
            }
            --main.backPointCount;
            RedrawBackgroundMarkers(pc, state, gone, goneIntensity);
            return Next::Wait;
        }
    }
    return Next::Wait;
}

Next ClearBackgroundPoints(platform::Pc& /*pc*/, ViewerState& state) {
    if (state.main.backPointCount == 0) {
        return Next::Wait;
    }
    // Dropping backCurveReady stops the redraw from showing the stale yBack curve. A redraw is
    // requested only when there were points.
    state.main.backPointCount = 0;
    state.view.backCurveReady = 0;
    return Next::Redraw;
}

Next CalculateBackground(platform::Pc& pc, ViewerState& state) {
    if (state.main.backPointCount == 0) {
        return Next::Wait;
    }
    WriteStatusLine(pc, state, "Working...                  ");
    ComputeBackgroundCurve(state);
    state.view.backCurveReady = 1;
    return Next::Redraw;
}

std::string BackgroundPatternText(const ViewerState& state) {
    std::string text;
    // Each value is F7.2 and a blank, eight to a line, and a short final line is still ended; 20
    // values give lines of 8, 8 and 4.
    const int points = LastIndexOf(state.pattern.yBack, state.scan.lastPoint) + 1;
    for (int p = 0; p < points; ++p) {
        (void)fixedio::WriteReal(text, fixedio::F(7, 2), state.pattern.yBack[static_cast<std::size_t>(p)]);
        text += ' ';
        if (p % 8 == 7 || p == points - 1) {
            text += '\n';
        }
    }
    return text;
}

std::string BackgroundPointsText(const ViewerState& state) {
    std::string text;
    // Each point is one line of two F8.2 fields, in list order, which is sorted by 2-theta only
    // after a curve has been calculated.
    for (int k = 1; k <= state.main.backPointCount; ++k) {
        (void)fixedio::WriteReal(text, fixedio::F(8, 2), state.background.TwoTheta(k));
        (void)fixedio::WriteReal(text, fixedio::F(8, 2), state.background.Intensity(k));
        text += '\n';
    }
    return text;
}

}  // namespace viewer
