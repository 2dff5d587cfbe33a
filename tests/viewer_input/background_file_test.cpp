// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/background_file.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "fixedio/writing.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

// Sets up a grid from 10.0 in steps of 0.02 with lastPoint 4999, so the last point is 10 + 4999 ×
// 0.02 = 109.98, the upper end given in full; the stale point lets each test check that a read
// replaces the points rather than adding to them.
std::unique_ptr<ViewerState> GridState() {
    auto state = std::make_unique<ViewerState>();
    state->scan.twoThetaMin = 10.0F;
    state->scan.stepWidth = 0.02F;
    state->scan.lastPoint = 4999;
    state->full = {10.0F, 109.98F, 1000.0F};
    state->main.backPointCount = 1;  // an old point, gone after any read
    state->background.TwoTheta(1) = 50.0F;
    return state;
}

TEST(BackgroundFile, PointsOnTheGridInsideTheRangeTheLaterOfTwoWins) {
    auto state = GridState();
    // 5.00 lies below 10.0 and 110.50 above 109.98, so both are dropped; 20.004 snaps to the same
    // grid point as 20.00, so its 250 replaces 300; 40.331 is (40.331 − 10) / 0.02 = 1516.55
    // steps, rounded to 1517, giving 40.34; the CRLF ending is accepted.
    const fixedio::ReadStatus status = ReadBackgroundPoints(
        "   20.00  300.00\n    5.00  100.00\n  20.004  250.00\n  110.50   90.00\n"
        "  40.331   77.50\r\n",
        *state);
    ASSERT_TRUE(status.IsOk()) << status.detail;
    ASSERT_EQ(state->main.backPointCount, 2);
    EXPECT_FLOAT_EQ(state->background.TwoTheta(1), SnapToGrid(state->scan, 20.0F));
    EXPECT_FLOAT_EQ(state->background.Intensity(1), 250.0F);
    EXPECT_NEAR(state->background.TwoTheta(2), 40.34F, 1e-4F);
    EXPECT_FLOAT_EQ(state->background.Intensity(2), 77.5F);
}

TEST(BackgroundFile, AnUnreadableLineEndsTheReadingAndIsNamed) {
    auto state = GridState();
    const fixedio::ReadStatus status =
        ReadBackgroundPoints("   20.00  300.00\n   30.00  2x0.00\n   40.00  100.00\n", *state);
    EXPECT_EQ(status.code, fixedio::ReadCode::BadField);
    EXPECT_EQ(status.line, 2);
    EXPECT_EQ(state->main.backPointCount, 1);
    // Every point outside the data: no point, and the old ones are gone.
    EXPECT_TRUE(ReadBackgroundPoints("    1.00  300.00\n  200.00  300.00\n", *state).IsOk());
    EXPECT_EQ(state->main.backPointCount, 0);
}

TEST(BackgroundFile, AtMost128PointsAndAMissingFileChangesNothing) {
    auto state = GridState();
    std::string image;
    // 200 points from 10.0 in steps of 0.5 end at 109.5, all inside the range, so only the cap
    // stops them.
    for (int k = 0; k < 200; ++k) {
        image += fixedio::FormatReal(fixedio::F(8, 2), 10.0F + static_cast<float>(k) * 0.5F) +
                 "  100.00\n";
    }
    EXPECT_TRUE(ReadBackgroundPoints(image, *state).IsOk());
    EXPECT_EQ(state->main.backPointCount, kMaxBackgroundPoints);

    testsupport::TempDir dir("background_");
    fixedio::ReadStatus status;
    // A failed open returns false and leaves the earlier 128 points in place.
    EXPECT_FALSE(LoadBackgroundPoints((dir / "missing.xy").string(), *state, status));
    EXPECT_EQ(state->main.backPointCount, kMaxBackgroundPoints);
    testsupport::WriteFileBytes(dir / "pts.xy", "   30.00  120.00\n");
    ASSERT_TRUE(LoadBackgroundPoints((dir / "pts.xy").string(), *state, status));
    EXPECT_TRUE(status.IsOk());
    EXPECT_EQ(state->main.backPointCount, 1);
}

// A whole pattern in two columns, far over a megabyte, most of it below the data range: the
// points inside it are taken up to 128.
TEST(BackgroundFile, AFileOfAnySizeIsReadUpTo128Points) {
    testsupport::TempDir dir("background_");
    std::string image;
    // 2U << 20 is 2,097,152 bytes of out-of-range lines before any usable point.
    while (image.size() < (2U << 20)) {
        image += "    5.00  100.00\n";
    }
    for (int k = 0; k < 200; ++k) {
        image += fixedio::FormatReal(fixedio::F(8, 2), 20.0F + static_cast<float>(k) * 0.4F) +
                 fixedio::FormatReal(fixedio::F(8, 2), static_cast<float>(k)) + "\n";
    }
    testsupport::WriteFileBytes(dir / "pattern.xy", image);
    auto state = GridState();
    fixedio::ReadStatus status;
    ASSERT_TRUE(LoadBackgroundPoints((dir / "pattern.xy").string(), *state, status));
    EXPECT_TRUE(status.IsOk()) << status.detail;
    ASSERT_EQ(state->main.backPointCount, kMaxBackgroundPoints);
    EXPECT_FLOAT_EQ(state->background.TwoTheta(1), 20.0F);
    // Points are numbered from 1, so the 128th is k = 127: intensity 127 at 20 + 127 × 0.4 = 70.8.
    EXPECT_FLOAT_EQ(state->background.Intensity(128), 127.0F);
    EXPECT_NEAR(state->background.TwoTheta(128), 70.8F, 1e-3F);
}

}  // namespace
}  // namespace viewer
