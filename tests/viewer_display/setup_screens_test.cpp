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

TEST(SetupScreens, WeightPutsTheZeroLineInTheMiddle) {
    ScreenRun run = Start("key w\n");
    ASSERT_EQ(DifferenceSetup(*run.pc, *run.state), Next::Redraw);
    const PlotWindow& w = run.state->window;
    EXPECT_EQ(run.state->display.weightedDiff, 1);
    EXPECT_FLOAT_EQ(run.state->display.diffZeroFraction, 0.5F);
    EXPECT_EQ(w.pixZeroLine, w.pixBottom - (w.pixBottom - w.pixUpperBottom + 1) / 2);
}

TEST(SetupScreens, BorderDraggedToTheBottomSwitchesTheLowerPartOff) {
    // The mouse pulls the border far down; it stops at the bottom of the frame.
    ScreenRun run = Start("mouse 320 479\nkey Enter\n");
    EXPECT_EQ(SelectBorder(*run.pc, *run.state), Next::Redraw);
    EXPECT_EQ(run.state->main.diffWindowOn, 0);
    EXPECT_EQ(run.state->window.pixUpperBottom, run.state->window.pixBottom);
}

// The border moved with the mouse stays until the layout is made again from diffFraction, as a
// change of the marker position does.
TEST(SetupScreens, BorderReturnsAfterAMarkerPositionChange) {
    ScreenRun run = Start("mouse 320 200\nkey Enter\nkey m\n");
    auto untouched = std::make_unique<ViewerState>(*run.state);
    untouched->display.markerPosition = 1;
    LayoutBorders(*untouched);
    const std::int16_t before = run.state->window.pixUpperBottom;
    ASSERT_EQ(SelectBorder(*run.pc, *run.state), Next::Redraw);
    ASSERT_NE(run.state->window.pixUpperBottom, before);
    ASSERT_EQ(MarkerPositionMenu(*run.pc, *run.state), Next::Layout);  // "Middle"
    LayoutBorders(*run.state);  // what the main loop does for Layout
    EXPECT_EQ(run.state->window.pixUpperBottom, untouched->window.pixUpperBottom);
}

TEST(SetupScreens, DifferenceSetupDoesNothingWithoutADifferenceWindow) {
    ScreenRun run = Start("");
    run.state->display.diffFraction = 0.0F;
    EXPECT_EQ(DifferenceSetup(*run.pc, *run.state), Next::Wait);
}

}  // namespace
}  // namespace viewer
