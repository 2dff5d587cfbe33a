// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/grid_interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace viewer {

// The mean step is taken from the two end points, and each inner point is checked against the grid
// it gives. Fewer than three points are always even, because the ends set the grid. For example,
// 10.000, 10.011 and 10.020 with halfDecimal 0.0005 give a step of 0.01 and a tolerance of about
// 0.001, so the middle point, 0.001 off, passes.
bool IsEvenWithinRounding(std::span<const double> positions, double halfDecimal) {
    const std::size_t n = positions.size();
    if (n < 3) {
        return true;
    }
    const double start = positions.front();
    const double step = (positions.back() - start) / static_cast<double>(n - 1);
    // Two roundings meet in a difference; the relative term covers the sums of a long grid.
    const double tolerance = 2.0 * halfDecimal + 1.0e-6 * std::abs(step);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double onGrid = start + static_cast<double>(i) * step;
        // The test is written negated so that a NaN position fails it.
        if (!(std::abs(positions[i] - onGrid) <= tolerance)) {
            return false;
        }
    }
    return true;
}

// Equal neighbours and NaN count as not rising, and the later point of the pair is named. For
// example, 1, 2, 2 returns 3.
int FirstPositionNotRising(std::span<const double> positions) {
    for (std::size_t i = 1; i < positions.size(); ++i) {
        if (!(positions[i] > positions[i - 1])) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// The result has count 0 when there are fewer than two positions, when maxPoints is below 2, or
// when the finest step or the span is not positive.
EvenGrid FinestStepGrid(std::span<const double> positions, int maxPoints) {
    EvenGrid grid;
    if (positions.size() < 2 || maxPoints < 2) {
        return grid;
    }
    double finest = positions[1] - positions[0];
    for (std::size_t i = 2; i < positions.size(); ++i) {
        finest = std::min(finest, positions[i] - positions[i - 1]);
    }
    const double span = positions.back() - positions.front();
    if (!(finest > 0.0) || !(span > 0.0)) {
        return grid;
    }
    grid.start = positions.front();
    // The product is formed in long so that a large position count cannot overflow int.
    maxPoints = static_cast<int>(std::min<long>(
        maxPoints, static_cast<long>(positions.size()) * kGridPointsPerPosition));
    // The last position ends the grid; a span a rounding short of whole steps keeps its end.
    const double steps = std::floor(span / finest + 1.0e-6);
    // For example, positions 0, 0.5, 1.0, 1.01 give finest 0.01 and 101 steps. With maxPoints 10
    // the cap is min(10, 16) = 10, so the step becomes 1.01 / 9.
    if (steps + 1.0 > static_cast<double>(maxPoints)) {
        grid.step = span / static_cast<double>(maxPoints - 1);
        grid.count = maxPoints;
    } else {
        grid.step = finest;
        grid.count = static_cast<int>(steps) + 1;
    }
    return grid;
}

void InterpolateOntoGrid(std::span<const double> positions,
                         std::span<const double> values,
                         double start,
                         double step,
                         std::span<double> out) {
    const std::size_t n = std::min(positions.size(), values.size());
    if (n == 0) {
        return;
    }
    // The grid rises, so the interval of each point starts where the one before it was found.
    std::size_t k = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = start + static_cast<double>(i) * step;
        if (!(x > positions[0])) {
            out[i] = values[0];
            continue;
        }
        // The scan stops at the first k whose next position is at or past x, so x lies in
        // (positions[k], positions[k+1]].
        while (k + 1 < n && positions[k + 1] < x) {
            ++k;
        }
        if (k + 1 >= n) {
            out[i] = values[n - 1];
            continue;
        }
        const double x0 = positions[k];
        const double x1 = positions[k + 1];
        // With rising positions, x1 > x0 and t falls in (0, 1].
        const double t = (x - x0) / (x1 - x0);
        // Weighted, not y0 + t * (y1 - y0): the difference of two huge values of opposite sign
        // would overflow.
        out[i] = (1.0 - t) * values[k] + t * values[k + 1];
    }
}

std::vector<float> InterpolatedCurve(std::span<const double> positions,
                                     std::span<const double> values,
                                     double start,
                                     double step,
                                     int count) {
    if (std::min(positions.size(), values.size()) == 0 || count < 1) {
        return {};
    }
    std::vector<double> onGrid(static_cast<std::size_t>(count));
    InterpolateOntoGrid(positions, values, start, step, onGrid);
    std::vector<float> curve;
    curve.reserve(onGrid.size());
    for (const double value : onGrid) {
        // Clamping to ±3e38 keeps the value under the float maximum, so the cast gives no
        // infinity.
        curve.push_back(static_cast<float>(std::clamp(value, -3.0e38, 3.0e38)));
    }
    return curve;
}

}  // namespace viewer
