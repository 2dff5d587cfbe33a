#pragma once
// Linear interpolation of a curve measured at uneven abscissae onto an even grid: how a reader
// shows a pattern whose points do not lie on one step, since every plot keeps a start, a step
// and values at the grid points.

#include <span>
#include <vector>

namespace viewer {

// The values at start + k * step, k = 0 .. count - 1, of the polyline through the points
// (x[i], y[i]). `x` must rise strictly (its units are the grid's: 2-theta degrees for a
// pattern); only the first min(x.size(), y.size()) points are used. A grid point before the
// first x or after the last takes the value at that end, so a grid whose last point a rounding
// error beyond the data lies still gets the last value. Results are held within the range of
// a single. Empty when there is no point or count < 1; a single point gives its value
// everywhere.
std::vector<float> InterpolateOntoGrid(
    std::span<const double> x, std::span<const double> y, double start, double step, int count);

}  // namespace viewer
