#include "viewer/display/background.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_display/display_fixture.h"
#include "viewer/core/state.h"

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

TEST(BackgroundCurve, FullListAndDegenerateGridsStaySafe) {
    auto state = std::make_unique<ViewerState>();
    SetGrid(*state, 10.0F, 0.01F, 9600);
    state->main.backPointCount = 0;
    for (int k = 0; k < 130; ++k) {
        EXPECT_EQ(SetBackgroundPoint(state->background, state->main.backPointCount,
                                     10.0F + static_cast<float>(k) * 0.7F,
                                     100.0F + static_cast<float>(k % 7)),
                  k < kMaxBackgroundPoints ? SetPointResult::Appended : SetPointResult::ListFull)
            << k;
    }
    EXPECT_EQ(state->main.backPointCount, kMaxBackgroundPoints);
    ComputeBackgroundCurve(*state);  // 128 points and both extra knots
    EXPECT_NEAR(state->pattern.yBack[0], 100.0F, 2.0F);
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
