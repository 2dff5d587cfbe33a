// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/plot_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/viewer_display/display_fixture.h"
#include "tools/plotfile/plotfile_gen.h"
#include "viewer/display/layout.h"
#include "viewer/display/plot_geometry.h"

namespace viewer {
namespace {

using testing::MakePc;
using testing::MakeState;
using testing::NullRecorder;

int CountColor(const platform::Pc& pc, int x1, int y1, int x2, int y2, int color) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            n += pc.video.GetPixel(x, y) == color ? 1 : 0;
        }
    }
    return n;
}

TEST(PlotLayout, GeometryAndBordersForEachMarkerPosition) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    const PlotWindow& w = state->window;
    EXPECT_EQ(w.pixLeft, 32);
    EXPECT_EQ(w.pixRight, 636);
    EXPECT_EQ(w.pixTop, 14);
    EXPECT_EQ(w.pixBottom, 433);
    EXPECT_EQ(w.pixMenuLine, 471);
    EXPECT_EQ(state->main.statusLineY, 461);
    EXPECT_EQ(state->main.cursorX, 334);
    EXPECT_EQ(state->main.cursorY, 144);
    EXPECT_EQ(state->colors[ColorItem::Cursor], 15);
    // 419 rows x 0.1 = 41.9 -> 42; zero line half way down the 42 rows.
    EXPECT_EQ(w.pixUpperBottom, 391);
    EXPECT_EQ(w.pixZeroLine, 412);
    state->reflections.phaseCount = 3;
    // clang-format off
    const struct { int position, upper, zero; } cases[] = {
        {0, 391, 412}, {1, 361, 412}, {2, 361, 382},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        state->display.markerPosition = static_cast<std::int16_t>(c.position);
        LayoutBorders(*state);
        EXPECT_EQ(w.pixUpperBottom, c.upper);
        EXPECT_EQ(w.pixZeroLine, c.zero);
    }
    state->main.diffWindowOn = 0;
    state->display.markerPosition = 0;
    LayoutBorders(*state);
    EXPECT_EQ(w.pixUpperBottom, w.pixBottom);
}

TEST(IntensityAxis, FifteenHundredGetsExponentOneAndItsMultiplier) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    state->window.winYMax = 1500.0F;
    const IntensityAxisLayout axis = ComputeIntensityAxis(state->window, 0);
    EXPECT_EQ(axis.exponent, 1);
    EXPECT_EQ(axis.step, 100.0F);  // 150 counts / 419 rows * 50 = 17.9 -> 10, times 10
    // 0 .. 1500 every 100; 1500 lies at the top of the frame, above row 20, so it is left out.
    ASSERT_EQ(axis.ticks.size(), 15U);
    EXPECT_EQ(axis.ticks.front().label, "  0");
    EXPECT_EQ(axis.ticks[1].label, " 10");
    EXPECT_EQ(axis.ticks.back().label, "140");

    RedrawPlot(*pc, *state);
    const int border = state->colors[ColorItem::Border];
    EXPECT_GT(CountColor(*pc, 1, 5, 8, 12, border), 0);   // "*"
    EXPECT_GT(CountColor(*pc, 8, 5, 23, 12, border), 0);  // "10"
    EXPECT_GT(CountColor(*pc, 24, 2, 31, 9, border), 0);  // "1"

    state->window.winYMax = 999.0F;
    EXPECT_EQ(ComputeIntensityAxis(state->window, 0).exponent, 0);
    RedrawPlot(*pc, *state);
    EXPECT_EQ(CountColor(*pc, 24, 2, 31, 9, border), 0);
}

// Absurd counts (a damaged file) still give a handful of ticks, drawn at once.
TEST(IntensityAxis, HugeRangesGiveFewTicks) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    state->window.winYMax = 1e38F;
    IntensityAxisLayout axis = ComputeIntensityAxis(state->window, 0);
    EXPECT_GE(axis.exponent, 35);
    EXPECT_LE(axis.ticks.size(), 20U);
    state->window.winYMin = -1e30F;
    state->window.winYMax = 10.0F;
    axis = ComputeIntensityAxis(state->window, 0);
    EXPECT_LE(axis.ticks.size(), 1000U);
}

TEST(AngleAxis, AnAstronomicalRangeGivesABoundedAxis) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    state->window.winSpan = 9e30F;
    const float step = AngleMajorStep(state->window.winSpan);
    EXPECT_LE(ComputeAngleTicks(*state, AxisKind::TwoTheta, step / 10.0F, false).size(), 2000U);
}

// The major ticks as drawn (rows pixBottom + 6 and + 7, which the minor ticks do not reach), on
// either side of each limit of the step: 0.2 up to a span of 2, 0.5 up to 4, 1 up to 8, ...
// 20 above 80 (spans on the data grid of 0.1, which the window keeps to). Columns
// 32 + NINT((t - winStart) / winSpan * 604), worked out by hand.
TEST(AngleAxis, MajorStepsChangeOnlyAboveEachLimit) {
    // clang-format off
    const struct { float span; std::vector<int> columns; } kCases[] = {
        {2.0F,  {32, 92, 153, 213, 274, 334, 394, 455, 515, 576, 636}},  // 0.2
        {2.1F,  {32, 176, 320, 463, 607}},                                // 0.5
        {4.0F,  {32, 108, 183, 259, 334, 410, 485, 561, 636}},            // 0.5
        {4.1F,  {32, 179, 327, 474, 621}},                                // 1
        {8.0F,  {32, 108, 183, 259, 334, 410, 485, 561, 636}},            // 1
        {8.5F,  {32, 174, 316, 458, 600}},                                // 2
        {20.0F, {32, 92, 153, 213, 274, 334, 394, 455, 515, 576, 636}},  // 2
        {21.0F, {32, 176, 320, 463, 607}},                                // 5
        {40.0F, {32, 108, 183, 259, 334, 410, 485, 561, 636}},            // 5
        {41.0F, {32, 179, 327, 474, 621}},                                // 10
        {80.0F, {32, 108, 183, 259, 334, 410, 485, 561, 636}},            // 10
        {80.5F, {107, 257, 407, 557}},                                    // 20, from 20 on
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.span);
        auto pc = MakePc();
        auto state = MakeState(*pc);
        PlotWindow& w = state->window;
        w.winStart = 10.0F;
        w.winSpan = c.span;
        RedrawPlot(*pc, *state);
        const int border = state->colors[ColorItem::Border];
        std::vector<int> columns;
        for (int x = 0; x < pc->video.Width(); ++x) {
            if (pc->video.GetPixel(x, w.pixBottom + 6) == border &&
                pc->video.GetPixel(x, w.pixBottom + 7) == border) {
                columns.push_back(x);
            }
        }
        EXPECT_EQ(columns, c.columns);
    }
}

TEST(AngleAxis, LabelNearTheRightEdgeIsLeftOutButItsTickDrawn) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    PlotWindow& w = state->window;
    w.winSpan = 96.0F;  // ticks every 20; 100 lies at 32 + 90/96 * 604 = 598, within 45 pixels
    const std::vector<AxisTick> ticks = ComputeAngleTicks(*state, AxisKind::TwoTheta, 20.0F, true);
    ASSERT_EQ(ticks.size(), 5U);
    EXPECT_EQ(ticks.back().value, 100.0F);
    EXPECT_EQ(ticks.back().pos, 598);
    EXPECT_FALSE(ticks.back().hasLabel);
    EXPECT_TRUE(ticks[3].hasLabel);
    EXPECT_EQ(ticks[3].label, "80.00");
    RedrawPlot(*pc, *state);
    const int border = state->colors[ColorItem::Border];
    EXPECT_EQ(pc->video.GetPixel(598, w.pixBottom + 6), border);
    // No label glyph under the tick: the label would start 16 pixels to its left.
    EXPECT_EQ(CountColor(*pc, 582, w.pixBottom + 9, 621, w.pixBottom + 16, border), 0);
}

TEST(AngleAxis, DSpacingLabelsAndTheirFormats) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    const std::vector<AxisTick> ticks = ComputeAngleTicks(*state, AxisKind::DSpacing, 20.0F, true);
    ASSERT_GE(ticks.size(), 3U);
    EXPECT_EQ(ticks[0].label, "4.440");  // 20 degrees: 1.5418 / 2 / sin(20 * 0.0087264)
    EXPECT_EQ(ticks[3].label, "1.199");  // 80 degrees
    state->window.winStart = 1.0F;
    state->window.winSpan = 20.0F;
    // 2 degrees: d >= 10, two decimals
    EXPECT_EQ(ComputeAngleTicks(*state, AxisKind::DSpacing, 2.0F, true)[0].label, "44.17");
    EXPECT_EQ(ComputeAngleTicks(*state, AxisKind::TwoTheta, 20.0F, true).size(), 1U);
}

TEST(AngleAxis, SliderOnlyWhenPartOfTheDataIsShown) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    const PlotWindow& w = state->window;
    const int slider = state->colors[ColorItem::Slider];
    RedrawPlot(*pc, *state);
    EXPECT_EQ(CountColor(*pc, w.pixLeft, w.pixBottom, w.pixRight, w.pixBottom + 2, slider), 0);
    state->window.winStart = 35.0F;
    state->window.winSpan = 50.0F;
    RedrawPlot(*pc, *state);
    // 25..75 % of 604 pixels: columns 183..485 on three rows.
    EXPECT_EQ(CountColor(*pc, w.pixLeft, w.pixBottom, w.pixRight, w.pixBottom + 2, slider),
              3 * (485 - 183 + 1));
}

TEST(DrawPattern, TwoColourModeDotsTheLineType) {
    auto pc = MakePc("", "herc");
    auto state = MakeState(*pc);
    // Ten long segments, so that the line style shows within each.
    state->scan.stepWidth = 10.0F;
    state->scan.lastPoint = 10;
    const PlotWindow& w = state->window;
    const int row = RowOf(w, 100.0F);
    RedrawPlot(*pc, *state);
    pc->video.ClearScreen();
    DrawPattern(*pc, *state, CurveType::Line, 12, state->pattern.yObs);
    const int dotted = CountColor(*pc, 100, row, 300, row, 1);
    pc->video.ClearScreen();
    DrawPattern(*pc, *state, CurveType::Poly, 12, state->pattern.yObs);
    const int solid = CountColor(*pc, 100, row, 300, row, 1);
    EXPECT_EQ(solid, 201);
    EXPECT_NEAR(dotted, 100, 6);
}

// A flat 100 counts with one point (index 500) at twice the window's top: the point types leave
// that point out, the polylines run it up to the top of the frame; Offset is shifted down by
// the curve offset and None draws nothing.
TEST(DrawPattern, EachTypeAndValuesAboveTheWindow) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    std::vector<float> values(1001, 100.0F);
    values[500] = 2000.0F;
    state->display.curveOffset = 20;
    const PlotWindow& w = state->window;
    const CurveStepping s = SteppingFor(w, state->scan.twoThetaMin, state->scan.stepWidth);
    const int x = s.ColumnOfIndex(300);
    const int peak = s.ColumnOfIndex(500);
    const int row = RowOf(w, 100.0F);
    ASSERT_EQ(row, 353);
    const auto drawn = [&](CurveType type) {
        pc->video.ClearScreen();
        DrawPattern(*pc, *state, type, 12, values);
    };
    const auto at = [&](int px, int py) { return pc->video.GetPixel(px, py) == 12; };
    drawn(CurveType::Dots);
    EXPECT_TRUE(at(x, row));
    EXPECT_FALSE(at(x, row - 1));
    EXPECT_EQ(CountColor(*pc, peak, w.pixTop, peak, row - 1, 12), 0);
    drawn(CurveType::Square);
    EXPECT_TRUE(at(x, row - 1) && at(x, row + 1) && at(x - 1, row) && at(x + 1, row));
    EXPECT_FALSE(at(x, row - 2) || at(x, row + 2));
    EXPECT_EQ(CountColor(*pc, peak, w.pixTop, peak, row - 2, 12), 0);
    for (const CurveType type : {CurveType::Line, CurveType::Poly}) {
        SCOPED_TRACE(static_cast<int>(type));
        drawn(type);
        EXPECT_TRUE(at(x, row));
        EXPECT_TRUE(at(peak, w.pixTop));
        EXPECT_FALSE(at(peak, w.pixTop - 1));
    }
    drawn(CurveType::Offset);
    EXPECT_TRUE(at(x, row + 20));
    EXPECT_FALSE(at(x, row));
    // The row of a value above the screen is 0; shifted down by 20 it stays below the top.
    EXPECT_TRUE(at(peak, 20));
    EXPECT_FALSE(at(peak, 19));
    drawn(CurveType::None);
    EXPECT_EQ(CountColor(*pc, 0, 0, pc->video.Width() - 1, pc->video.Height() - 1, 12), 0);
}

TEST(DrawPattern, ErrorBarsOnlyForPositiveCounts) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    std::vector<float> values(1001, 400.0F);
    values[500] = -50.0F;
    pc->video.ClearScreen();
    DrawPattern(*pc, *state, CurveType::ErrBar, 12, values);
    const PlotWindow& w = state->window;
    // sqrt(400) * 377 / 1000 = 7.5 -> bars of 7 pixels above and below.
    const int x = ColumnOf(w, 60.0F);
    const int y400 = RowOf(w, 400.0F);
    const int y0 = RowOf(w, -50.0F);
    EXPECT_EQ(pc->video.GetPixel(ColumnOf(w, 30.0F), y400 - 7), 12);
    EXPECT_EQ(pc->video.GetPixel(ColumnOf(w, 30.0F), y400 - 8), 0);
    EXPECT_EQ(pc->video.GetPixel(x, y0), 12);
    EXPECT_EQ(pc->video.GetPixel(x, y0 - 1), 0);
}

// A window zoomed onto a tiny intensity range (values of a normalised pattern) gives error bars
// thousands of millions of rows long: drawn, they reach from below the frame's top to the
// screen's bottom and end there, point by point (recorded) and a column at a time alike.
TEST(DrawPattern, AnErrorBarLongerThanTheScreenEndsAtItsEdge) {
    for (const bool record : {false, true}) {
        SCOPED_TRACE(record ? "recorded" : "a column at a time");
        auto pc = MakePc();
        auto state = MakeState(*pc);
        state->window.winYMin = 1.0e-6F;
        state->window.winYMax = 1.0000002e-6F;
        std::vector<float> values(1001, 1.0000001e-6F);
        NullRecorder recorder;
        if (record) {
            pc->video.SetRecorder(&recorder);
        }
        pc->video.ClearScreen();
        DrawPattern(*pc, *state, CurveType::ErrBar, 12, values);
        pc->video.SetRecorder(nullptr);
        const PlotWindow& w = state->window;
        const int x = ColumnOf(w, 60.0F);
        EXPECT_EQ(pc->video.GetPixel(x, w.pixTop + 1), 12);
        EXPECT_EQ(pc->video.GetPixel(x, pc->video.Height() - 1), 12);
        EXPECT_EQ(pc->video.GetPixel(x, w.pixTop), 0);
    }
}

// A long pattern has many points to a column, and a curve then draws each pixel once: the
// screen must be the one that drawing every segment and every point gives (as the drawing
// does while it is recorded), for every curve type, the difference curve (plain and weighted),
// zooms into part of the data (one to several columns a point), the two-colour mode's dotted
// line, values that are not numbers or beyond any window, and Esc typed ahead, which ends a
// curve at point 256, inside a column.
TEST(DrawPattern, ManyPointsToAColumnLeaveThePixelsOfEveryPoint) {
    constexpr int kPoints = 40000;
    struct Zoom {
        float start, span;
    };
    const auto draw = [&](const std::string& video, bool record, CurveType type, Zoom zoom,
                          int weighted, const std::string& keys) {
        auto pc = MakePc(keys, video);
        auto state = MakeState(*pc);
        state->scan.stepWidth = 100.0F / (kPoints - 1);
        state->scan.lastPoint = kPoints - 1;
        state->pattern.Resize(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // Peaks, a ripple and points above the window, so that a column holds rising,
            // falling and clipped runs.
            const double d = std::fmod(i * 0.0025, 7.0) - 3.5;
            const auto peak = static_cast<float>(900.0 / (1.0 + 4.0 * d * d));
            const float spike = i % 997 == 0 ? 5000.0F : 0.0F;
            float obs = 100.0F + peak + static_cast<float>((i * 37) % 23) + spike;
            if (i % 1201 == 0) {
                obs = std::nanf("");
            } else if (i % 1303 == 0) {
                obs = std::numeric_limits<float>::infinity();
            } else if (i % 1409 == 0) {
                obs = -300.0F;
            }
            state->pattern.yObs[k] = obs;
            state->pattern.yCalc[k] = 100.0F + peak;
            state->pattern.yDiff[k] = obs - state->pattern.yCalc[k];
        }
        state->window.winStart = zoom.start;
        state->window.winSpan = zoom.span;
        state->display.curveOffset = 15;
        state->display.weightedDiff = static_cast<std::int16_t>(weighted);
        LayoutWindows(*pc, *state);
        NullRecorder recorder;
        if (record) {
            pc->video.SetRecorder(&recorder);
        }
        pc->video.ClearScreen();
        DrawPattern(*pc, *state, type, 15, state->pattern.yObs);
        DrawDifference(*pc, *state, 9);
        pc->video.SetRecorder(nullptr);
        const auto pixels = pc->video.Pixels();
        return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
    };
    for (const CurveType type : {CurveType::Dots, CurveType::Line, CurveType::Square,
                                 CurveType::ErrBar, CurveType::Poly, CurveType::Offset}) {
        for (const Zoom zoom :
             {Zoom{10.0F, 100.0F}, Zoom{97.5F, 12.5F}, Zoom{50.0F, 0.5F}, Zoom{10.0F, 1.5F}}) {
            for (const std::string video : {"vga", "herc"}) {
                for (const std::string keys : {"", "ahead key Esc\n"}) {
                    SCOPED_TRACE(std::to_string(static_cast<int>(type)) + " from " +
                                 std::to_string(zoom.start) + " over " + std::to_string(zoom.span) +
                                 " on " + video + " keys " + keys);
                    const int weighted = zoom.start > 50.0F ? 1 : 0;
                    const std::vector<std::uint8_t> once =
                        draw(video, false, type, zoom, weighted, keys);
                    EXPECT_EQ(once, draw(video, true, type, zoom, weighted, keys));
                    EXPECT_GT(once.size() -
                                  static_cast<std::size_t>(std::count(once.begin(), once.end(), 0)),
                              50U);
                    if (zoom.span == 100.0F) {
                        // Esc typed ahead ends the curve early: a screen unlike the one without it
                        EXPECT_EQ(keys.empty(),
                                  once == draw(video, false, type, zoom, weighted, ""));
                    }
                }
            }
        }
    }
}

TEST(DrawDifference, WeightedLevelsAndPointsWithoutCountsOnTheZeroLine) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    state->display.weightedDiff = 1;
    state->pattern.yObs[500] = 0.0F;  // no counts: not divided by zero
    state->pattern.yDiff[500] = -880.0F;
    pc->video.ClearScreen();
    DrawDifference(*pc, *state, 10);
    const PlotWindow& w = state->window;
    const int u = (w.pixBottom - w.pixUpperBottom) / 8;
    EXPECT_EQ(CountColor(*pc, w.pixLeft, w.pixZeroLine - u, w.pixRight, w.pixZeroLine - u, 10),
              w.pixRight - w.pixLeft + 1);
    EXPECT_EQ(CountColor(*pc, w.pixLeft, w.pixZeroLine + u, w.pixRight, w.pixZeroLine + u, 10),
              w.pixRight - w.pixLeft + 1);
    EXPECT_EQ(pc->video.GetPixel(ColumnOf(w, 60.0F), w.pixZeroLine), 10);
    EXPECT_EQ(CountColor(*pc, w.pixLeft, w.pixZeroLine + u + 1, w.pixRight, w.pixBottom, 10), 0);
}

// Unweighted: counts on the upper window's scale from the zero line, limited to the frame, and
// the " 0" label; weighted with the zero line at the bottom: no "-1" level below the frame.
TEST(DrawDifference, CountsFromTheZeroLineAndLevelsInsideTheFrame) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    state->pattern.yDiff[300] = 20.0F;  // 20 * 377 / 1000 = 7.5 -> 8 rows
    state->pattern.yDiff[700] = -1e6F;
    // A difference beyond every number (-3e38 less 3e38) rounds to the least int: still the
    // frame's bottom, with no overflow on the way.
    state->pattern.yDiff[900] = -std::numeric_limits<float>::infinity();
    pc->video.ClearScreen();
    DrawDifference(*pc, *state, 10);
    const PlotWindow& w = state->window;
    const CurveStepping s = SteppingFor(w, state->scan.twoThetaMin, state->scan.stepWidth);
    EXPECT_EQ(pc->video.GetPixel(s.ColumnOfIndex(300), w.pixZeroLine - 8), 10);
    EXPECT_EQ(pc->video.GetPixel(s.ColumnOfIndex(700), w.pixBottom), 10);
    EXPECT_EQ(pc->video.GetPixel(s.ColumnOfIndex(900), w.pixBottom), 10);
    EXPECT_EQ(CountColor(*pc, 0, w.pixBottom + 1, 639, 479, 10), 0);
    EXPECT_GT(
        CountColor(*pc, w.pixLeft - 12, w.pixZeroLine - 3, w.pixLeft - 5, w.pixZeroLine + 4, 10),
        0);                                                                     // the "0" of " 0"
    EXPECT_EQ(CountColor(*pc, w.pixLeft - 20, 0, w.pixLeft - 13, 479, 10), 0);  // its blank

    state->display.weightedDiff = 1;
    state->display.diffZeroFraction = 0.0F;
    LayoutBorders(*state);
    ASSERT_EQ(w.pixZeroLine, w.pixBottom);
    pc->video.ClearScreen();
    DrawDifference(*pc, *state, 10);
    const int u = (w.pixBottom - w.pixUpperBottom) / 8;
    EXPECT_EQ(CountColor(*pc, w.pixLeft, w.pixBottom - u, w.pixRight, w.pixBottom - u, 10),
              w.pixRight - w.pixLeft + 1);                            // +1
    EXPECT_EQ(CountColor(*pc, 0, w.pixBottom + 1, 639, 479, 10), 0);  // no -1
}

TEST(DrawBackgroundPoints, CrossesInsideTheWindowOnly) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    state->background.TwoTheta(1) = 60.0F;
    state->background.Intensity(1) = 500.0F;
    state->background.TwoTheta(2) = 60.0F;
    state->background.Intensity(2) = 5000.0F;  // above the window
    pc->video.ClearScreen();
    DrawBackgroundPoints(*pc, *state, 10, 2);
    const PlotWindow& w = state->window;
    EXPECT_EQ(CountColor(*pc, 0, 0, 639, 479, 10), 13);
    EXPECT_EQ(pc->video.GetPixel(ColumnOf(w, 60.0F) + 3, RowOf(w, 500.0F) - 3), 10);
}

TEST(DrawExtraCurves, ShortCompanionDrawsWhatItHas) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    CompanionCurves curves;
    curves.pointCount = 1001;
    curves.values.assign(300, 200.0F);  // 300 of the 1001 background values only
    pc->video.ClearScreen();
    DrawExtraCurves(*pc, *state, 0, curves);
    const PlotWindow& w = state->window;
    const int row = RowOf(w, 200.0F);
    const int color = state->phaseColors.Background();
    EXPECT_EQ(pc->video.GetPixel(ColumnOf(w, 20.0F), row), color);
    EXPECT_EQ(pc->video.GetPixel(ColumnOf(w, 60.0F), row), 0);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

TEST(DrawPattern, EscTypedAheadEndsTheCurveOnly) {
    auto pc = testing::MakePc("ahead key Esc\n");
    auto state = testing::MakeState(*pc);
    pc->video.ClearScreen();
    EXPECT_FALSE(DrawPattern(*pc, *state, CurveType::Dots, 12, state->pattern.yObs));
    // The key is looked at on the first point: nothing further of this curve is drawn; the next
    // curve draws whole.
    int drawn = 0;
    for (const std::uint8_t p : pc->video.Pixels()) {
        drawn += p == 12 ? 1 : 0;
    }
    EXPECT_LE(drawn, 1);
    EXPECT_TRUE(DrawPattern(*pc, *state, CurveType::Dots, 12, state->pattern.yObs));
}

// The keyboard is looked at on the points whose index is a multiple of 256, not on the first
// point drawn: a window starting at point 100 draws points 100 to 255 before Esc ends it.
TEST(DrawPattern, EscIsSeenAtEvery256thIndex) {
    auto pc = testing::MakePc("ahead key Esc\n");
    auto state = testing::MakeState(*pc);
    state->window.winStart = 20.0F;  // point 100
    state->window.winSpan = 80.0F;
    pc->video.ClearScreen();
    EXPECT_FALSE(DrawPattern(*pc, *state, CurveType::Dots, 12, state->pattern.yObs));
    const PlotWindow& w = state->window;
    const CurveStepping s = SteppingFor(w, state->scan.twoThetaMin, state->scan.stepWidth);
    ASSERT_EQ(s.firstIndex, 100);
    const int row = RowOf(w, 100.0F);
    EXPECT_EQ(pc->video.GetPixel(s.ColumnOfIndex(100), row), 12);
    EXPECT_EQ(pc->video.GetPixel(s.ColumnOfIndex(255), row), 12);
    ASSERT_NE(s.ColumnOfIndex(257), s.ColumnOfIndex(255));
    EXPECT_EQ(pc->video.GetPixel(s.ColumnOfIndex(257), row), 0);
    EXPECT_EQ(pc->video.GetPixel(s.ColumnOfIndex(600), row), 0);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

TEST(UserLogo, DrawnTopLeftAndTheExponentMovesBelowIt) {
    auto logoHolder = std::make_unique<UserLogo>();
    UserLogo& logo = *logoHolder;
    logo.image[31 * 16 + 0] = 0xC0;     // bottom row: pixel 0 colour 15, pixel 1 colour 1
    logo.image[31 * 16 + 4] = 0x80;
    logo.image[31 * 16 + 8] = 0x80;
    logo.image[31 * 16 + 12] = 0x80;
    logo.image[0 * 16 + 8 + 3] = 0x01;  // top row, pixel 31: colour 12
    logo.image[0 * 16 + 12 + 3] = 0x01;
    auto pc = testing::MakePc();
    auto state = testing::MakeState(*pc);
    state->view.logo = logo;
    state->view.logo.tried = true;
    state->view.logo.loaded = true;
    state->window.winYMax = 1500.0F;
    pc->video.ClearScreen();
    DrawIntensityAxis(*pc, *state);
    EXPECT_EQ(pc->video.GetPixel(0, 31), 15);
    EXPECT_EQ(pc->video.GetPixel(1, 31), 1);
    EXPECT_EQ(pc->video.GetPixel(30, 0), 0);
    EXPECT_EQ(pc->video.GetPixel(31, 0), 12);
    const int border = state->colors[ColorItem::Border];
    EXPECT_GT(CountColor(*pc, 1, 45, 8, 52, border), 0);  // "*" at the logo height + 5
    for (const AxisTick& tick : ComputeIntensityAxis(state->window, 40).ticks) {
        EXPECT_GE(tick.pos, 60);
    }
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

TEST(DrawExtraCurves, SinglePhaseCurvesAndTheOffsetBackground) {
    auto pc = testing::MakePc();
    auto state = testing::MakeState(*pc);
    state->reflections.phaseCount = 1;
    const PlotWindow& w = state->window;
    CompanionCurves curves;
    curves.pointCount = 1001;
    curves.values.assign(1001, 200.0F);          // refined background
    curves.values.resize(2 * 1001, 300.0F);      // phase 1
    pc->video.ClearScreen();
    DrawExtraCurves(*pc, *state, 1, curves);
    EXPECT_EQ(pc->video.GetPixel(ColumnOf(w, 60.0F), RowOf(w, 300.0F)),
              state->phaseColors.Phase(1));
    EXPECT_EQ(pc->video.GetPixel(ColumnOf(w, 60.0F), RowOf(w, 200.0F)), 0);
    state->display.curveOffset = 5;
    DrawExtraCurves(*pc, *state, 0, curves);
    EXPECT_EQ(pc->video.GetPixel(ColumnOf(w, 60.0F), RowOf(w, 200.0F) + 5),
              state->phaseColors.Background());
    pc->video.ClearScreen();
    DrawExtraCurves(*pc, *state, 1, CompanionCurves{});
    EXPECT_EQ(std::count(pc->video.Pixels().begin(), pc->video.Pixels().end(), 0), 640 * 480);
}

}  // namespace
}  // namespace viewer
