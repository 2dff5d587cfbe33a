// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/allocation.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace strategy {
namespace {

// Builds a table of two blocks, each with `points` points and the given expected intensity. Only
// those fields are set, and blocks are numbered from 1 through BlockAt.
BlockTable TwoBlocks(float intensity1, float intensity2, int points = 50) {
    BlockTable table;
    table.blockCount = 2;
    BlockAt(table, 1).blockPoints = points;
    BlockAt(table, 1).expectedIntensity = intensity1;
    BlockAt(table, 2).blockPoints = points;
    BlockAt(table, 2).expectedIntensity = intensity2;
    return table;
}

TEST(Allocation, TimeBeyondTheMinimumGoesInverselyToIntensity) {
    RunParameters p;
    p.pointCount = 100;
    p.minStepTime = 0.2F;
    p.totalTime = 100.0F;
    BlockTable table = TwoBlocks(4.0F, 1.0F);
    float actual = 0.0F;
    ASSERT_TRUE(AllocateTimes(p, table, actual));
    // reserve 80, weight 62.5, k 1.28: 10 + 16 and 10 + 64 seconds.
    EXPECT_FLOAT_EQ(BlockAt(table, 1).blockTime, 26.0F);
    EXPECT_FLOAT_EQ(BlockAt(table, 2).blockTime, 74.0F);
    EXPECT_FLOAT_EQ(BlockAt(table, 1).stepTime, 0.50F);  // 0.52
    EXPECT_FLOAT_EQ(BlockAt(table, 2).stepTime, 1.50F);  // 1.48
    // The actual total comes from the rounded step times: 50 × 0.50 + 50 × 1.50 = 100.
    EXPECT_FLOAT_EQ(actual, 100.0F);
}

TEST(Allocation, TooSmallATotalDropsStepsBelowTheMinimumDownToTheFloor) {
    RunParameters p;
    p.pointCount = 100;
    p.minStepTime = 1.0F;
    p.totalTime = 50.0F;
    BlockTable table = TwoBlocks(1.0F, 0.01F);
    float actual = 0.0F;
    ASSERT_TRUE(AllocateTimes(p, table, actual));
    // reserve -50, weight 5050, k -0.0099: the strong block keeps about the minimum (0.99 s),
    // the weak one gets 0.0099 s a step and is held at 0.05 s.
    EXPECT_FLOAT_EQ(BlockAt(table, 1).stepTime, 1.00F);
    // The block time keeps the unfloored 50 × 0.0099 s, while the step time is held at the floor.
    // So the actual total is 50 × 1.00 + 50 × 0.05 = 52.5 s, above the 50 s asked for.
    EXPECT_NEAR(BlockAt(table, 2).blockTime, 0.495F, 1e-4F);
    EXPECT_FLOAT_EQ(BlockAt(table, 2).stepTime, 0.05F);
    EXPECT_FLOAT_EQ(actual, 52.5F);
}

TEST(Allocation, NegativeIntensityGetsLessThanTheMinimum) {
    RunParameters p;
    p.pointCount = 100;
    p.minStepTime = 0.5F;
    p.totalTime = 200.0F;
    BlockTable table = TwoBlocks(-2.0F, 1.0F);
    float actual = 0.0F;
    // Weight 50 / -2 + 50 / 1 = 25, reserve 200 - 50 = 150 and k 6 give block 1 a step of 0.5 - 3
    // = -2.5 s; only the bounds below are asked of what becomes of it.
    ASSERT_TRUE(AllocateTimes(p, table, actual));
    EXPECT_LT(BlockAt(table, 1).stepTime, 0.5F);
    EXPECT_GE(BlockAt(table, 1).stepTime, 0.05F);
}

TEST(Allocation, ZeroOrUndefinedIntensityCannotBeShared) {
    RunParameters p;
    p.pointCount = 100;
    for (const float bad : {0.0F, std::numeric_limits<float>::quiet_NaN()}) {
        BlockTable table = TwoBlocks(1.0F, bad);
        float actual = -1.0F;
        // A zero intensity makes a weight of 50 / 0, and NaN makes every sum NaN. On refusal
        // `actual` keeps the -1 it was given.
        EXPECT_FALSE(AllocateTimes(p, table, actual));
        EXPECT_EQ(actual, -1.0F);
    }
    // Weights that cancel leave nothing to divide by.
    BlockTable cancelling = TwoBlocks(1.0F, -1.0F);
    float actual = 0.0F;
    EXPECT_FALSE(AllocateTimes(p, cancelling, actual));
}

TEST(Allocation, RoundingToTwentieths) {
    // clang-format off
    const struct { float in; float out; } kCases[] = {
        {0.52F, 0.50F}, {1.48F, 1.50F}, {0.024F, 0.0F}, {0.025F, 0.05F}, {1.9197F, 1.90F},
        {0.19F, 0.20F}, {-0.3F, -0.25F},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.in);
        // The table fits adding half a twentieth and cutting toward zero: 1.9197 × 20 + 0.5 =
        // 38.89 gives 38, so 1.90, and -0.3 × 20 + 0.5 = -5.5 gives -5, so -0.25 rather than
        // -0.30.
        EXPECT_FLOAT_EQ(RoundToTwentieth(c.in), c.out);
    }
}

}  // namespace
}  // namespace strategy
