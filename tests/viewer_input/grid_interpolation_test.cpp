// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/grid_interpolation.h"

#include <vector>

#include <gtest/gtest.h>

namespace viewer {
namespace {

// Each case lists written positions and half a unit of their last decimal. With the even step
// 0.037 / 3 of "rounded", 10.0123 and 10.0247 lie within 0.0005 of the written 10.012 and 10.025,
// while 10.027 misses by about 0.0023. In "gsas uneven", 5.15 lies 0.05 from the 5.2 of an even
// 0.1 step.
TEST(GridInterpolation, EvenWithinTheRoundingOfTheWrittenDecimals) {
    // clang-format off
    const struct { const char* name; std::vector<double> positions; double halfDecimal;
                   bool isEven; } kCases[] = {
        {"exact",        {10.0, 10.5, 11.0, 11.5}, 0.05, true},
        {"rounded",      {10.000, 10.012, 10.025, 10.037}, 0.0005, true},  // 0.0123 to 3 decimals
        {"one off",      {10.000, 10.012, 10.027, 10.037}, 0.0005, false},
        {"two points",   {10.0, 17.0}, 0.05, true},
        {"gsas uneven",  {5.0, 5.1, 5.15, 5.3}, 0.005, false},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsEvenWithinRounding(c.positions, c.halfDecimal), c.isEven);
    }
}

// The result counts from 1 and names the first position that is not above the one before it: the
// repeated 2.0 is the third and the falling 1.0 the second, while 0 means every position rises.
TEST(GridInterpolation, FirstPositionThatDoesNotRise) {
    EXPECT_EQ(FirstPositionNotRising(std::vector<double>{1.0, 2.0, 3.0}), 0);
    EXPECT_EQ(FirstPositionNotRising(std::vector<double>{1.0, 2.0, 2.0, 3.0}), 3);
    EXPECT_EQ(FirstPositionNotRising(std::vector<double>{2.0, 1.0}), 2);
}

// The grid starts at the first position and steps by the smallest gap, 0.05, over the span 0.3,
// which gives 7 points. A lower cap spreads the span over cap - 1 steps instead, for example 6
// points of 0.06.
TEST(GridInterpolation, FinestStepGridWidensOnlyPastTheCapacity) {
    const std::vector<double> positions = {10.0, 10.1, 10.15, 10.3};
    // clang-format off
    const struct { int maxPoints; double step; int count; } kCases[] = {
        {100, 0.05, 7},
        {7,   0.05, 7},
        {6,   0.06, 6},   // 0.3 over five steps
        {2,   0.3,  2},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.maxPoints);
        const EvenGrid grid = FinestStepGrid(positions, c.maxPoints);
        EXPECT_DOUBLE_EQ(grid.start, 10.0);
        EXPECT_NEAR(grid.step, c.step, 1.0e-12);
        EXPECT_EQ(grid.count, c.count);
    }
    // One position, or a span of zero, gives no grid at all.
    EXPECT_EQ(FinestStepGrid(std::vector<double>{10.0}, 100).count, 0);
    EXPECT_EQ(FinestStepGrid(std::vector<double>{10.0, 10.0}, 100).count, 0);
    // Two positions a hair apart: four grid points for each of the four positions, not the
    // 300 001 of the hair's step.
    const EvenGrid hair = FinestStepGrid(std::vector<double>{10.0, 10.000001, 10.1, 10.3}, 10000000);
    // With the hair's gap the grid is held to four points per position, 16, which spreads 0.3 over
    // 15 steps of 0.02.
    EXPECT_EQ(hair.count, 16);
    EXPECT_NEAR(hair.step, 0.02, 1.0e-12);
}

TEST(GridInterpolation, LinearBetweenNeighboursAndHeldPastTheEnds) {
    const std::vector<double> positions = {10.0, 10.1, 10.15, 10.3};
    const std::vector<double> values = {100.0, 200.0, 300.0, 600.0};
    std::vector<double> out(9, -1.0);
    // From 9.95 in steps of 0.05: one point before the first position, one past the last.
    InterpolateOntoGrid(positions, values, 9.95, 0.05, out);
    const std::vector<double> expected = {100, 100, 150, 200, 300, 400, 500, 600, 600};
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i], expected[i], 1.0e-9) << i;
    }
    std::vector<double> untouched(2, -1.0);
    // With no positions the output keeps its earlier contents.
    InterpolateOntoGrid({}, {}, 0.0, 1.0, untouched);
    EXPECT_EQ(untouched[0], -1.0);
}

}  // namespace
}  // namespace viewer
