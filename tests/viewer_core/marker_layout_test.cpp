// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/marker_layout.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/viewer_geometry.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

// A window of 10..110 degrees on the 640 x 480 geometry: 604 pixels, 6.04 per degree.
std::unique_ptr<ViewerState> MakeWindow(int phases) {
    auto state = std::make_unique<ViewerState>();
    viewertest::SetVgaGeometry(*state);
    state->window.winStart = 10.0F;
    state->window.winSpan = 100.0F;
    state->window.winYMax = 1000.0F;
    state->reflections.phaseCount = static_cast<std::int16_t>(phases);
    state->display.lineSelection = 3;
    return state;
}

void AddReflection(ViewerState& state,
                   float twoTheta,
                   int phaseNo,
                   int line,
                   int h,
                   int k,
                   int l,
                   int intensity = 500) {
    ReflectionList& list = state.reflections;
    const int refNo = list.TotalCount() + 1;
    ++list.PhaseRefCount(phaseNo);
    list.RefPos(refNo) = twoTheta;
    list.RefCode(refNo) = static_cast<std::int16_t>(16 * phaseNo + line);
    list.RefH(refNo) = static_cast<std::int16_t>(h);
    list.RefK(refNo) = static_cast<std::int16_t>(k);
    list.RefL(refNo) = static_cast<std::int16_t>(l);
    state.refIntensity.normalized[static_cast<std::size_t>(refNo - 1)] = intensity;
}

// With two phases the tick rows start 10 apart (16 and 26 in the next test), so in the top
// position the labels begin at 36, just under both rows. In the other two positions the labels
// start at row 16.
TEST(MarkerLayout, StripRowsInTheThreePositions) {
    auto state = MakeWindow(2);
    // clang-format off
    const struct { int position, markerTop, labelTop; } cases[] = {
        {0, 16, 36},    // top: labels under the strip
        {1, 352, 16},   // middle: under the upper window, labels from the top
        {2, 413, 16},   // bottom: at the bottom of the frame
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const MarkerStrip strip = MarkerStripRows(state->window, c.position, 2);
        EXPECT_EQ(strip.markerTop, c.markerTop);
        EXPECT_EQ(strip.labelTop, c.labelTop);
    }
}

TEST(MarkerLayout, KAlphaTwoHasSixPixelsOthersNineAndEachPhaseItsRow) {
    auto state = MakeWindow(2);
    AddReflection(*state, 20.0F, 1, 1, 1, 0, 0);
    AddReflection(*state, 20.05F, 1, 2, 1, 0, 0);
    AddReflection(*state, 30.0F, 2, 0, 1, 1, 0);   // no line known
    AddReflection(*state, 5.0F, 2, 1, 1, 1, 1);    // left of the window
    AddReflection(*state, 111.0F, 1, 1, 2, 0, 0);  // right of it
    std::vector<MarkerTick> ticks;
    ComputeMarkerTicks(*state, ticks);
    ASSERT_EQ(ticks.size(), 3U);
    EXPECT_EQ(ticks[0].column, 32 + 60);
    EXPECT_EQ(ticks[0].bottom - ticks[0].top + 1, 9);
    EXPECT_EQ(ticks[1].bottom - ticks[1].top + 1, 6);
    EXPECT_EQ(ticks[2].bottom - ticks[2].top + 1, 9);
    EXPECT_EQ(ticks[0].top, 16);
    EXPECT_EQ(ticks[2].top, 26);
    EXPECT_EQ(ticks[2].refNo, 3);

    // The vector is reused while it still holds three ticks, so the empty result also shows that
    // the call clears its output.
    state->reflections.phaseCount = 0;
    ComputeMarkerTicks(*state, ticks);
    EXPECT_TRUE(ticks.empty());
}

// The class follows the widest of h, k and l as printed, with the minus sign counted: 99 and -9
// are two characters (class 2), -10 is three and -100 is four.
TEST(MarkerLayout, WidthClasses) {
    // clang-format off
    const struct { int h, k, l, widthClass; } cases[] = {
        {1, 2, 3, 1}, {0, 0, 9, 1}, {-1, 2, 3, 2}, {10, 2, 3, 2}, {99, -9, 0, 2},
        {-10, 0, 0, 3}, {100, 0, 0, 3}, {999, -99, 5, 3}, {1000, 0, 0, 4}, {-100, 0, 0, 4},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + " " + std::to_string(c.k) + " " + std::to_string(c.l));
        EXPECT_EQ(HklWidthClass(c.h, c.k, c.l), c.widthClass);
    }
}

// The 0 0 0 reflection at column 92 gets no hkl label but does get an intensity label. The second
// reflection, at 40 degrees, maps to 32 + 30 * 6.04 = 213.2, which is column 213.
TEST(MarkerLayout, ZeroReflectionGetsAnIntensityLabelButNoHkl) {
    auto state = MakeWindow(1);
    AddReflection(*state, 20.0F, 1, 1, 0, 0, 0, 42);
    AddReflection(*state, 40.0F, 1, 1, -1, 2, 3, 7);
    std::vector<MarkerLabel> labels;
    int lastLevel = 0;
    ComputeHklLabels(*state, lastLevel, labels);
    ASSERT_EQ(labels.size(), 1U);
    EXPECT_EQ(labels[0].refNo, 2);
    // (-1 2 3): the numbers centred on the marker at column 153, the minus sign included.
    const int c = 32 + 181;
    EXPECT_EQ(labels[0].texts[0].View(), "-1");
    EXPECT_EQ(labels[0].texts[0].x, c - 19 + 4 * 3);
    EXPECT_EQ(labels[0].texts[1].View(), "2");
    EXPECT_EQ(labels[0].texts[1].x, c - 19 + 4 * 4);
    // h, k and l are stacked down the level, so the third number sits 16 rows below the first.
    EXPECT_EQ(labels[0].texts[2].y, labels[0].texts[0].y + 16);

    // On the same vector the result has two entries, not three, so the intensity pass replaces
    // what the hkl pass left. Intensities are right-aligned in three characters and written
    // upward, starting 3 pixels left of the marker column.
    ComputeIntensityLabels(*state, lastLevel, labels);
    ASSERT_EQ(labels.size(), 2U);
    EXPECT_EQ(labels[0].texts[0].View(), " 42");
    EXPECT_TRUE(labels[0].upwards);
    EXPECT_EQ(labels[0].texts[0].x, 32 + 60 - 3);
    EXPECT_EQ(labels[1].texts[0].View(), "  7");
}

TEST(MarkerLayout, LineSelectionAndMinimumIntensityChooseTheLabels) {
    auto state = MakeWindow(1);
    AddReflection(*state, 20.0F, 1, 1, 1, 0, 0, 100);
    AddReflection(*state, 20.05F, 1, 2, 1, 0, 0, 50);
    AddReflection(*state, 50.0F, 1, 0, 1, 1, 0, 100);  // no line: never labelled
    AddReflection(*state, 80.0F, 1, 1, 1, 1, 1, 9);
    // clang-format off
    const struct { int selection, minimum; std::vector<int> labelled; } cases[] = {
        {1, 0,  {1, 4}},
        {2, 0,  {2}},
        {3, 0,  {1, 2, 4}},
        {3, 10, {1, 2}},
        {1, 100, {1}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.selection) + " " + std::to_string(c.minimum));
        state->display.lineSelection = static_cast<std::int16_t>(c.selection);
        state->main.minPeakIntensity = static_cast<std::int16_t>(c.minimum);
        std::vector<MarkerLabel> labels;
        int lastLevel = 0;
        ComputeIntensityLabels(*state, lastLevel, labels);
        std::vector<int> labelled;
        for (const MarkerLabel& label : labels) {
            labelled.push_back(label.refNo);
        }
        EXPECT_EQ(labelled, c.labelled);
    }
}

// 300 rows between the top and the bottom of the upper window give 9 levels; labels of phase 3
// start in level 3. Reflections less than a pixel apart fill one level each, then get a "+" at
// the level of the label placed last.
TEST(MarkerLayout, NineLevelsAndPhaseThreeStartsAtLevelThree) {
    auto state = MakeWindow(3);
    // Levels are 30 rows apart, so level n starts 30 * (n - 1) rows under labelTop, as the check
    // below relies on.
    state->window.pixUpperBottom = static_cast<std::int16_t>(state->window.pixTop + 300);
    EXPECT_EQ(LabelLevelCount(state->window), 9);
    for (int i = 0; i < 10; ++i) {
        // Steps of 0.1 degrees are 0.604 pixels, under one pixel, so no two of these labels can
        // share a level.
        AddReflection(*state, 50.0F + 0.1F * static_cast<float>(i), 3, 1, 1, 1, i);
    }
    const MarkerStrip strip = MarkerStripRows(state->window, 0, 3);
    for (const bool hkl : {true, false}) {
        SCOPED_TRACE(hkl ? "hkl" : "intensity");
        std::vector<MarkerLabel> labels;
        int lastLevel = 0;
        if (hkl) {
            ComputeHklLabels(*state, lastLevel, labels);
        } else {
            ComputeIntensityLabels(*state, lastLevel, labels);
        }
        ASSERT_EQ(labels.size(), 10U);
        for (int i = 0; i < 7; ++i) {
            const MarkerLabel& label = labels[static_cast<std::size_t>(i)];
            EXPECT_FALSE(label.isPlus);
            // level 3 + i, first text at its top (the intensity is written up from row 16)
            const int levelTop = strip.labelTop + 30 * (2 + i);
            EXPECT_EQ(label.texts[0].y, levelTop + (hkl ? 0 : 16));
        }
        // lastLevel comes back as the level of the last real label, here 9, and the '+' marks of
        // the three left over are placed on that level.
        EXPECT_EQ(lastLevel, 9);
        for (int i = 7; i < 10; ++i) {
            const MarkerLabel& label = labels[static_cast<std::size_t>(i)];
            EXPECT_TRUE(label.isPlus);
            EXPECT_EQ(label.texts[0].View(), "+");
            EXPECT_EQ(label.texts[0].y, strip.labelTop + 30 * 9);
        }
    }
    // Far enough apart, all labels share level 3.
    auto wide = MakeWindow(3);
    AddReflection(*wide, 20.0F, 3, 1, 1, 1, 1);
    AddReflection(*wide, 22.0F, 3, 1, -1, 10, 1);  // 12 pixels: class 2 after class 1 needs 12
    std::vector<MarkerLabel> labels;
    int lastLevel = 0;
    ComputeHklLabels(*wide, lastLevel, labels);
    ASSERT_EQ(labels.size(), 2U);
    EXPECT_EQ(labels[0].texts[0].y, labels[1].texts[0].y);
}

TEST(MarkerLayout, DamagedCodesAndAnEmptyWindowPlaceNothing) {
    auto state = MakeWindow(2);
    AddReflection(*state, 20.0F, 1, 1, 1, 0, 0);
    state->reflections.RefCode(1) = static_cast<std::int16_t>(16 * 12 + 1);  // phase 12
    std::vector<MarkerTick> ticks;
    ComputeMarkerTicks(*state, ticks);
    EXPECT_TRUE(ticks.empty());
    state->reflections.RefCode(1) = 17;
    state->window.winSpan = 0.0F;
    ComputeMarkerTicks(*state, ticks);
    EXPECT_TRUE(ticks.empty());
}

}  // namespace
}  // namespace viewer
