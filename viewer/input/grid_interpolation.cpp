#include "viewer/input/grid_interpolation.h"

#include <algorithm>
#include <cstddef>

namespace viewer {

namespace {

float ToSingle(double value) {
    return static_cast<float>(std::clamp(value, -3.0e38, 3.0e38));
}

}  // namespace

std::vector<float> InterpolateOntoGrid(
    std::span<const double> x, std::span<const double> y, double start, double step, int count) {
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<float> values;
    if (n == 0 || count < 1) {
        return values;
    }
    values.reserve(static_cast<std::size_t>(count));
    // The grid rises, so the interval that holds a grid point only moves forward: one pass
    // over the data for the whole grid.
    std::size_t right = 1;
    for (int k = 0; k < count; ++k) {
        const double at = start + static_cast<double>(k) * step;
        if (n == 1 || at <= x[0]) {
            values.push_back(ToSingle(y[0]));
            continue;
        }
        if (at >= x[n - 1]) {
            values.push_back(ToSingle(y[n - 1]));
            continue;
        }
        while (right < n - 1 && x[right] < at) {
            ++right;
        }
        const double x0 = x[right - 1];
        const double x1 = x[right];
        const double t = (at - x0) / (x1 - x0);
        // Weighted, not y0 + t * (y1 - y0): the difference of two huge values of opposite sign
        // would overflow.
        values.push_back(ToSingle((1.0 - t) * y[right - 1] + t * y[right]));
    }
    return values;
}

}  // namespace viewer
