// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/setup_screens.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/viewer_display/display_fixture.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/state.h"
#include "viewer/display/layout.h"
#include "viewer/display/markers.h"

namespace viewer {
namespace {

TEST(CursorSetup, ScalePositionsGiveTheBallistics) {
    const int speeds[] = {7, 9, 12, 14, 16, 19, 21, 24, 26, 28, 31};
    const int levels[] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14};
    for (int p = 0; p <= 10; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(KeyDelayOfPosition(p), p + 1);
        EXPECT_EQ(MaxSpeedOfPosition(p), speeds[p]);
        EXPECT_EQ(AccelerationOfPosition(p), levels[p]);
    }
}

struct ScreenRun {
    std::unique_ptr<platform::Pc> pc;
    std::unique_ptr<ViewerState> state;
};

ScreenRun Start(const std::string& script) {
    ScreenRun run;
    run.pc = testing::MakePc(script);
    run.state = testing::MakeState(*run.pc);
    MouseReset(*run.pc, run.state->devices);
    SetButtonCodes(run.state->devices, key::kLeftButton, key::kRightButton);
    return run;
}

TEST(SetupScreens, SixteenScreenColourPressesComeBackAndTheSetupLineFollows) {
    std::string script;
    for (int i = 0; i < 16; ++i) {
        script += "key s\n";
    }
    script += "key Esc\n";
    ScreenRun run = Start(script);
    const int before = run.state->colors[ColorItem::Screen];
    EXPECT_EQ(SetupColors(*run.pc, *run.state), Next::Dispatch);
    EXPECT_EQ(run.state->main.commandCode, key::kAltF8);
    EXPECT_EQ(run.state->colors[ColorItem::Screen], before);
}

TEST(SetupScreens, CursorDelaySpeedAndAcceleration) {
    ScreenRun run = Start("key d\nkey 0\nkey s\nkey Home\nkey Enter\nkey a\nkey Home\nkey Enter\nkey Esc\n");
    EXPECT_EQ(CursorSetup(*run.pc, *run.state), Next::Dispatch);
    EXPECT_EQ(run.state->input.keyDelay, 11);
    EXPECT_EQ(run.state->input.cursorMaxSpeed, 7);
    EXPECT_EQ(run.state->input.cursorAccel, 1);
    EXPECT_FLOAT_EQ(run.state->input.accelFactor, 1.01F);
}

// VGA: pixBottom 433. The zero line goes half-way down the lower part, the half rounded to the
// nearest pixel, halves away from zero.
TEST(SetupScreens, WeightPutsTheZeroLineInTheMiddle) {
    // clang-format off
    const struct { std::int16_t upperBottom; std::int16_t zeroLine; } kCases[] = {
        {333, 383},  // 100 pixels: 50
        {334, 383},  // 99: 49.5 rounds to 50
        {300, 366},  // 133: 66.5 rounds to 67
        {432, 432},  // 1: 0.5 rounds to 1
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.upperBottom);
        ScreenRun run = Start("key w\n");
        PlotWindow& w = run.state->window;
        ASSERT_EQ(w.pixBottom, 433);
        w.pixUpperBottom = c.upperBottom;
        run.state->display.diffZeroFraction = 0.2F;
        ASSERT_EQ(DifferenceSetup(*run.pc, *run.state), Next::Redraw);
        EXPECT_EQ(run.state->display.weightedDiff, 1);
        EXPECT_FLOAT_EQ(run.state->display.diffZeroFraction, 0.5F);
        EXPECT_EQ(w.pixZeroLine, c.zeroLine);
    }
}

TEST(SetupScreens, BorderDraggedToTheBottomSwitchesTheLowerPartOff) {
    // The mouse pulls the border far down; it stops at the bottom of the frame.
    ScreenRun run = Start("mouse 320 479\nkey Enter\n");
    EXPECT_EQ(SelectBorder(*run.pc, *run.state), Next::Redraw);
    EXPECT_EQ(run.state->main.diffWindowOn, 0);
    EXPECT_EQ(run.state->window.pixUpperBottom, run.state->window.pixBottom);
}

// The border moved with the mouse stays until the layout is made again from diffFraction, as a
// change of the marker position does. VGA, pixTop 14 and pixBottom 433, diffFraction 0.1: the
// border comes back to 433 - NINT(41.9) = 391, less the strip of two phases' markers (20) in
// the middle; the zero line to 433 - NINT(42 * 0.5) = 412.
TEST(SetupScreens, BorderReturnsAfterAMarkerPositionChange) {
    ScreenRun run = Start("mouse 320 200\nkey Enter\nkey m\n");
    run.state->reflections.phaseCount = 2;
    ASSERT_EQ(run.state->window.pixUpperBottom, 391);
    ASSERT_EQ(SelectBorder(*run.pc, *run.state), Next::Redraw);
    ASSERT_NE(run.state->window.pixUpperBottom, 391);
    ASSERT_EQ(MarkerPositionMenu(*run.pc, *run.state), Next::Layout);  // "Middle"
    LayoutBorders(*run.state);  // what the main loop does for Layout
    EXPECT_EQ(run.state->window.pixUpperBottom, 371);
    EXPECT_EQ(run.state->window.pixZeroLine, 412);
}

// The observed style and the intensity scale: a new choice is stored; Dots and a new scale
// redraw, the other styles are drawn over the plot; Esc or the same choice goes back to the
// setup line (Alt+F8).
TEST(SetupScreens, ObservedStyleAndIntensityScaleMenus) {
    // clang-format off
    const struct { bool scale; const char* script; Next next; int obsStyle; int rootScale; }
        kCases[] = {
        {false, "key d\n",   Next::Redraw,   0, 0},
        {false, "key l\n",   Next::Wait,     1, 0},
        {false, "key S\n",   Next::Wait,     2, 0},
        {false, "key e\n",   Next::Dispatch, 3, 0},  // already ErrBar
        {false, "key Esc\n", Next::Dispatch, 3, 0},
        {true,  "key r\n",   Next::Redraw,   3, 1},
        {true,  "key l\n",   Next::Dispatch, 3, 0},  // already linear
        {true,  "key Esc\n", Next::Dispatch, 3, 0},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        ScreenRun run = Start(c.script);
        run.state->main.commandCode = 0;
        const Next next =
            c.scale ? IntensityScaleMenu(*run.pc, *run.state) : ObsStyleMenu(*run.pc, *run.state);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(run.state->display.obsStyle, c.obsStyle);
        EXPECT_EQ(run.state->window.rootScale, c.rootScale);
        if (next == Next::Dispatch) {
            EXPECT_EQ(run.state->main.commandCode, key::kAltF8);
        }
    }
}

// Reverse swaps what the left and right buttons give; Normal swaps them back.
TEST(SetupScreens, MouseSetupSwapsTheButtons) {
    ScreenRun run = Start("key r\nclick left\nkey n\nclick left\nkey Esc\nclick right\n");
    EXPECT_EQ(MouseSetup(*run.pc, *run.state), Next::Dispatch);
    EXPECT_EQ(run.state->input.mouseReverse, 1);
    EXPECT_EQ(ReadKeyOrButton(*run.pc, run.state->devices, true), key::kRightButton);
    EXPECT_EQ(MouseSetup(*run.pc, *run.state), Next::Dispatch);
    EXPECT_EQ(run.state->input.mouseReverse, 0);
    EXPECT_EQ(ReadKeyOrButton(*run.pc, run.state->devices, true), key::kLeftButton);
    EXPECT_EQ(MouseSetup(*run.pc, *run.state), Next::Dispatch);  // Esc keeps Normal
    EXPECT_EQ(run.state->input.mouseReverse, 0);
    EXPECT_EQ(ReadKeyOrButton(*run.pc, run.state->devices, true), key::kRightButton);
}

// VGA with the fixture's layout: pixBottom 433, the lower part from 391, the zero line at 412.
// The pointer starts at y 240, so "mouse 320 Y" moves the level by Y - 240 pixels before the
// limits. The zero level: lo = 391 (+ the strip of middle markers), hi = 433 (- that of bottom
// markers), fraction (hi - y) / (hi - lo).
TEST(SetupScreens, SelectZeroLevelKeepsToTheLowerPart) {
    // clang-format off
    const struct { int markers; int mouseY; int zeroLine; float fraction; } kCases[] = {
        {kMarkersTop,    250, 422, 11.0F / 42.0F},
        {kMarkersTop,      0, 391, 1.0F},
        {kMarkersTop,    479, 433, 0.0F},
        {kMarkersMiddle,   0, 391, 1.0F},           // the strip lies above the lower part
        {kMarkersBottom, 479, 413, 0.0F},           // the strip takes the bottom 20 pixels
        {kMarkersBottom, 235, 387, 26.0F / 42.0F},  // from 392: (413 - 387) / (413 - 371)
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.markers << " " << c.mouseY);
        ScreenRun run = Start("mouse 320 " + std::to_string(c.mouseY) + "\nkey Enter\n");
        run.state->reflections.phaseCount = 2;
        run.state->display.markerPosition = static_cast<std::int16_t>(c.markers);
        LayoutBorders(*run.state);
        EXPECT_EQ(SelectZeroLevel(*run.pc, *run.state), Next::Redraw);
        EXPECT_EQ(run.state->window.pixZeroLine, c.zeroLine);
        EXPECT_FLOAT_EQ(run.state->display.diffZeroFraction, c.fraction);
        EXPECT_EQ(run.state->main.cursorY, 453);
    }
    ScreenRun cancelled = Start("mouse 320 250\nkey Esc\n");
    EXPECT_EQ(SelectZeroLevel(*cancelled.pc, *cancelled.state), Next::Dispatch);
    EXPECT_EQ(cancelled.state->window.pixZeroLine, 412);
    EXPECT_FLOAT_EQ(cancelled.state->display.diffZeroFraction, 0.5F);
}

// The 1 level of the weighted difference: lower part 42 pixels, zero line 412, starting at
// 412 - 42 div (6 + 2) = 407 and kept within 412 - 21 .. 412 - 3; the height becomes
// 42 div (412 - y) - 2.
TEST(SetupScreens, SelectSigmaLevelSetsTheHeightOfOneSigma) {
    // clang-format off
    const struct { int mouseY; int sigmaHeight; } kCases[] = {
        {235, 2},   // 402: 42 div 10 - 2
        {240, 6},   // 407: 42 div 5 - 2
        {0,   0},   // 391: 42 div 21 - 2
        {479, 12},  // 409: 42 div 3 - 2
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.mouseY);
        ScreenRun run = Start("mouse 320 " + std::to_string(c.mouseY) + "\nkey Enter\n");
        run.state->display.weightedDiff = 1;
        EXPECT_EQ(SelectSigmaLevel(*run.pc, *run.state), Next::Redraw);
        EXPECT_EQ(run.state->display.sigmaHeight, c.sigmaHeight);
    }
    ScreenRun unweighted = Start("");
    EXPECT_EQ(SelectSigmaLevel(*unweighted.pc, *unweighted.state), Next::Wait);
}

TEST(SetupScreens, DifferenceSetupDoesNothingWithoutADifferenceWindow) {
    ScreenRun run = Start("");
    run.state->display.diffFraction = 0.0F;
    EXPECT_EQ(DifferenceSetup(*run.pc, *run.state), Next::Wait);
}

}  // namespace
}  // namespace viewer
