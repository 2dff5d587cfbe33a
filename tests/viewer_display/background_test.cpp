// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/background.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_display/display_fixture.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/display/plot_drawing.h"

namespace viewer {
namespace {

void SetGrid(ViewerState& state, float start, float step, int points) {
    state.scan.twoThetaMin = start;
    state.scan.stepWidth = step;
    state.scan.lastPoint = points - 1;
    std::fill(state.pattern.yBack.begin(), state.pattern.yBack.end(), -1.0F);
}

void SetPoints(ViewerState& state, const std::vector<std::pair<float, float>>& points) {
    state.main.backPointCount = 0;
    for (const auto& [t, y] : points) {
        ASSERT_EQ(SetBackgroundPoint(state.background, state.main.backPointCount, t, y),
                  SetPointResult::Appended);
    }
}

struct CurveValue {
    int index;
    float value;
};

// Values from tools/background/spline_reference.py, which solves the same curve its own way
// (dense elimination, the circle from its bisectors).
TEST(BackgroundCurve, MatchesTheIndependentComputation) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> points;
        float start;
        float step;
        int count;
        std::vector<CurveValue> expected;
    };
    const std::vector<Case> cases = {
        {"rolling",
         {{47.5F, 200.0F}, {12.0F, 300.0F}, {35.0F, 280.0F}, {20.0F, 260.0F}, {60.0F, 210.0F}},
         10.0F, 0.5F, 121,
         {{0, 300.0F}, {10, 288.4626F}, {20, 262.6F}, {30, 262.3248F}, {40, 275.6246F},
          {50, 277.2F}, {60, 250.5953F}, {70, 214.7297F}, {80, 196.4126F}, {90, 200.5211F},
          {100, 210.0F}, {110, 211.4623F}, {120, 210.0F}}},
        // A knot far above its neighbours comes down by 1 % of its value, no more; its
        // neighbours go up by their 1 %.
        {"spike",
         {{14.0F, 100.0F}, {16.0F, 100.0F}, {18.0F, 500.0F}, {20.0F, 100.0F}, {22.0F, 100.0F}},
         10.0F, 0.5F, 41,
         {{0, 100.0F}, {10, 43.9497F}, {12, 101.0F}, {16, 495.0F}, {20, 100.0F},
          {30, 173.6356F}, {40, 100.0F}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = std::make_unique<ViewerState>();
        SetGrid(*state, c.start, c.step, c.count);
        SetPoints(*state, c.points);
        ComputeBackgroundCurve(*state);
        for (const CurveValue& v : c.expected) {
            EXPECT_NEAR(state->pattern.yBack[static_cast<std::size_t>(v.index)], v.value, 0.01F)
                << "point " << v.index;
        }
        // The list stays sorted by 2-theta.
        for (int k = 2; k <= state->main.backPointCount; ++k) {
            EXPECT_LT(state->background.TwoTheta(k - 1), state->background.TwoTheta(k));
        }
    }
}

TEST(BackgroundCurve, OnePointGivesAFlatCurveAndSameTwoThetaChangesThePoint) {
    auto state = std::make_unique<ViewerState>();
    SetGrid(*state, 5.0F, 0.02F, 3000);
    SetPoints(*state, {{30.0F, 150.0F}});
    EXPECT_EQ(SetBackgroundPoint(state->background, state->main.backPointCount, 30.0F, 123.0F),
              SetPointResult::Changed);
    EXPECT_EQ(state->main.backPointCount, 1);
    ComputeBackgroundCurve(*state);
    for (int k = 0; k < 3000; ++k) {
        ASSERT_FLOAT_EQ(state->pattern.yBack[static_cast<std::size_t>(k)], 123.0F) << k;
    }
}

// 128 points on a straight line, given out of order, the first on the first data point and the
// last on the last: no knot is added, the smoothing pass has nothing to smooth, and the spline
// through collinear knots with these end conditions is that line.
TEST(BackgroundCurve, FullListOnALineGivesThatLineAndDegenerateGridsStaySafe) {
    auto state = std::make_unique<ViewerState>();
    SetGrid(*state, 10.0F, 0.01F, 9600);
    state->main.backPointCount = 0;
    const auto line = [](int k) { return 100.0 + 50.0 * 0.01 * k; };  // y = 100 + 50 (x - 10)
    for (int n = 0; n < 130; ++n) {
        // Every 76th data point, the last point moved onto data point 9599, in the order
        // 0, 127, 1, 126, ...; then two points between them that a full list refuses.
        const int slot = n % 2 == 0 ? n / 2 : kMaxBackgroundPoints - 1 - n / 2;
        const int k = n >= kMaxBackgroundPoints          ? 38 + 76 * (n - 128)
                      : slot == kMaxBackgroundPoints - 1 ? 9599
                                                         : slot * 76;
        EXPECT_EQ(
            SetBackgroundPoint(state->background, state->main.backPointCount,
                               10.0F + static_cast<float>(k) * 0.01F, static_cast<float>(line(k))),
            n < kMaxBackgroundPoints ? SetPointResult::Appended : SetPointResult::ListFull)
            << n;
    }
    EXPECT_EQ(state->main.backPointCount, kMaxBackgroundPoints);
    ComputeBackgroundCurve(*state);
    for (int k = 0; k < 9600; ++k) {
        ASSERT_NEAR(state->pattern.yBack[static_cast<std::size_t>(k)], line(k), 0.01) << k;
    }
    // The points are left sorted by 2-theta.
    EXPECT_FLOAT_EQ(state->background.TwoTheta(2), 10.76F);
    EXPECT_FLOAT_EQ(state->background.TwoTheta(kMaxBackgroundPoints), 105.99F);
    // A zero step computes nothing rather than dividing by it.
    SetGrid(*state, 10.0F, 0.0F, 10);
    ComputeBackgroundCurve(*state);
    EXPECT_EQ(state->pattern.yBack[0], -1.0F);
    // A full list still takes a new intensity for a 2-theta it has.
    EXPECT_EQ(SetBackgroundPoint(state->background, state->main.backPointCount, 10.0F, 50.0F),
              SetPointResult::Changed);
    EXPECT_EQ(state->background.Intensity(1), 50.0F);
    EXPECT_EQ(state->main.backPointCount, kMaxBackgroundPoints);
}

// Pixels of colour 10 (the crosses) within 5 pixels of (x, y).
int CrossPixelsNear(const platform::Pc& pc, int x, int y) {
    int n = 0;
    for (int dy = -5; dy <= 5; ++dy) {
        for (int dx = -5; dx <= 5; ++dx) {
            n += pc.video.GetPixel(x + dx, y + dy) == 10 ? 1 : 0;
        }
    }
    return n;
}

// Changing or deleting a point at the cursor takes its cross off and draws the crosses again;
// nothing else of the screen changes, so hkl labels and the like stay where they are.
TEST(BackgroundMarkers, ChangedAndDeletedPointsRedrawOnlyTheCrosses) {
    auto pc = testing::MakePc();
    auto state = testing::MakeState(*pc);
    RedrawPlot(*pc, *state);
    state->main.menuMode = kMenuBackground;
    const PlotWindow& w = state->window;
    const int x = w.pixLeft + (w.pixRight - w.pixLeft) / 5;  // 30 degrees, away from the peak
    const int high = w.pixTop + (w.pixUpperBottom - w.pixTop) / 4;
    const int low = w.pixTop + (w.pixUpperBottom - w.pixTop) / 2;
    pc->video.SetColor(14);
    pc->video.SetPixel(x + 20, high);  // something drawn on the plot since, like an hkl label
    state->main.cursorX = static_cast<std::int16_t>(x);
    state->main.cursorY = static_cast<std::int16_t>(high);
    EXPECT_EQ(SetBackgroundPointAtCursor(*pc, *state), Next::Wait);
    EXPECT_EQ(CrossPixelsNear(*pc, x, high), 13);
    state->main.cursorX = static_cast<std::int16_t>(x + 40);
    EXPECT_EQ(SetBackgroundPointAtCursor(*pc, *state), Next::Wait);
    ASSERT_EQ(state->main.backPointCount, 2);
    const std::span<const std::uint8_t> pixels = pc->video.Pixels();
    const std::vector<std::uint8_t> before(pixels.begin(), pixels.end());

    state->main.cursorX = static_cast<std::int16_t>(x);
    state->main.cursorY = static_cast<std::int16_t>(low);
    EXPECT_EQ(SetBackgroundPointAtCursor(*pc, *state), Next::Wait) << "no full redraw";
    EXPECT_EQ(state->main.backPointCount, 2);
    EXPECT_EQ(CrossPixelsNear(*pc, x, high), 0);
    EXPECT_EQ(CrossPixelsNear(*pc, x, low), 13);
    EXPECT_EQ(CrossPixelsNear(*pc, x + 40, high), 13);
    EXPECT_EQ(pc->video.GetPixel(x + 20, high), 14);

    EXPECT_EQ(DeleteBackgroundPointAtCursor(*pc, *state), Next::Wait) << "no full redraw";
    EXPECT_EQ(state->main.backPointCount, 1);
    EXPECT_EQ(CrossPixelsNear(*pc, x, low), 0);
    EXPECT_EQ(CrossPixelsNear(*pc, x + 40, high), 13);
    EXPECT_EQ(pc->video.GetPixel(x + 20, high), 14);
    // Outside the two crosses that went, the screen is as it was.
    const std::span<const std::uint8_t> after = pc->video.Pixels();
    ASSERT_EQ(after.size(), before.size());
    const int width = pc->video.Width();
    for (std::size_t i = 0; i < after.size(); ++i) {
        const int px = static_cast<int>(i) % width;
        const int py = static_cast<int>(i) / width;
        const bool inCross =
            std::abs(px - x) <= 3 && (std::abs(py - high) <= 3 || std::abs(py - low) <= 3);
        if (!inCross) {
            ASSERT_EQ(after[i], before[i]) << "pixel " << px << ", " << py;
        }
    }
}

TEST(BackgroundFiles, PatternEightValuesALineAndPointsTwoFields) {
    auto state = std::make_unique<ViewerState>();
    SetGrid(*state, 10.0F, 0.5F, 10);
    for (int k = 0; k < 10; ++k) {
        state->pattern.yBack[static_cast<std::size_t>(k)] = 100.0F + static_cast<float>(k) * 0.125F;
    }
    EXPECT_EQ(BackgroundPatternText(*state),
              " 100.00  100.13  100.25  100.38  100.50  100.63  100.75  100.88 \n"
              " 101.00  101.13 \n");
    SetPoints(*state, {{12.5F, 300.0F}, {14.0F, -2.5F}});
    EXPECT_EQ(BackgroundPointsText(*state), "   12.50  300.00\n   14.00   -2.50\n");
}

}  // namespace
}  // namespace viewer
