#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Patterns whose points stand at uneven 2-theta steps, put on the even grid the plot draws: the
// test whether written positions are even within their rounding, the grid of their finest step,
// and linear interpolation onto it.

#include <span>
#include <vector>

namespace viewer {

// An interpolated grid holds at most this many points for each position given: two positions
// a hair apart (a repeated angle written with one more decimal) would otherwise ask for a
// grid of millions of points where the file holds thousands.
constexpr int kGridPointsPerPosition = 4;

// An even grid of `count` points from `start` in steps of `step` (degrees 2-theta).
struct EvenGrid {
    double start = 0.0;
    double step = 0.0;
    int count = 0;
};

// True when the rising `positions` lie on the even grid from the first to the last within
// what their writing rounds: `halfDecimal` is half a unit of the last decimal written (the
// largest over the positions, see HalfLastDecimal). Positions read from text with three
// decimals at a step of 0.01 are even, though their differences are 0.009 to 0.011.
bool IsEvenWithinRounding(std::span<const double> positions, double halfDecimal);

// The index (from 1) of the first position that does not rise above the one before it, 0
// when all rise. Interpolation needs rising positions.
int FirstPositionNotRising(std::span<const double> positions);

// The grid that shows values given at the rising `positions` (two or more) without losing a
// feature: from the first position to the last in steps of the finest step between
// neighbours. When that would take more than `maxPoints` points, the step is widened so that
// maxPoints points span the same range: the whole pattern is shown, at the finest step the
// capacity allows.
EvenGrid FinestStepGrid(std::span<const double> positions, int maxPoints);

// Fills out[i], for each i below out.size(), with `values` (given at the rising `positions`,
// as many as they) interpolated linearly at start + i * step. A grid point before the first
// position or past the last takes the value at that end. Nothing is written when there are no
// positions.
void InterpolateOntoGrid(std::span<const double> positions,
                         std::span<const double> values,
                         double start,
                         double step,
                         std::span<double> out);

// The same as a curve of `count` singles (values beyond their range held at its limits);
// empty when there are no positions or count < 1.
std::vector<float> InterpolatedCurve(std::span<const double> positions,
                                     std::span<const double> values,
                                     double start,
                                     double step,
                                     int count);

}  // namespace viewer
