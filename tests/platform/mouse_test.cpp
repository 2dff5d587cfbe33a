// SPDX-License-Identifier: GPL-3.0-or-later
// The INT 33h mouse as the headless script drives it.

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/platform/pc_fixture.h"

namespace {

using platform::MouseButton;
using platformtest::MakePc;

TEST(Mouse, HeldButtonIsCountedOnceByThePressCounter) {
    auto pc = MakePc("click left 100 50\nkey x\n");
    ASSERT_TRUE(pc->mouse.Reset());
    pc->WaitForInput();  // the pointer gets there first
    EXPECT_EQ(pc->mouse.Status().buttons, 0);
    pc->WaitForInput();
    // While the button is down, repeated looks see it down but only one press.
    EXPECT_EQ(pc->mouse.Status().buttons, platform::kButtonLeftBit);
    const platform::ButtonCount first = pc->mouse.Presses(MouseButton::Left);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(first.y, 50);
    EXPECT_EQ(pc->mouse.Presses(MouseButton::Left).count, 0);
    EXPECT_EQ(pc->mouse.Presses(MouseButton::Right).count, 0);
    // The release comes with the next wait.
    EXPECT_EQ(pc->mouse.Status().buttons, platform::kButtonLeftBit);
    pc->WaitForInput();
    EXPECT_EQ(pc->mouse.Status().buttons, 0);
    EXPECT_EQ(pc->mouse.Releases(MouseButton::Left).count, 1);
    EXPECT_EQ(pc->mouse.Presses(MouseButton::Left).count, 0);
}

TEST(Mouse, PressedButtonStaysDownWhileThePointerMoves) {
    auto pc = MakePc("press left 100 50\nmouse 140 50\nclick right\nmouse 150 60\nup left\n");
    ASSERT_TRUE(pc->SetVideoMode(platform::VideoMode::Graphics));
    pc->mouse.Reset();
    pc->WaitForInput();  // the pointer moves to (100, 50) with the button up
    EXPECT_EQ(pc->mouse.Status().buttons, 0);
    pc->WaitForInput();  // press
    EXPECT_EQ(pc->mouse.Presses(MouseButton::Left).count, 1);
    pc->mouse.Motion();
    pc->WaitForInput();  // a drag: the button is still down, no second press
    EXPECT_EQ(pc->mouse.Status().buttons, platform::kButtonLeftBit);
    EXPECT_EQ(pc->mouse.Motion().dx, 40);
    EXPECT_EQ(pc->mouse.Presses(MouseButton::Left).count, 0);
    pc->WaitForInput();  // a click of the other button during the drag
    EXPECT_EQ(pc->mouse.Status().buttons, platform::kButtonLeftBit | platform::kButtonRightBit);
    pc->WaitForInput();  // its release leaves the pressed one down
    EXPECT_EQ(pc->mouse.Status().buttons, platform::kButtonLeftBit);
    pc->WaitForInput();  // the move
    EXPECT_EQ(pc->mouse.Status().buttons, platform::kButtonLeftBit);
    pc->WaitForInput();  // up
    EXPECT_EQ(pc->mouse.Status().buttons, 0);
    EXPECT_EQ(pc->mouse.Releases(MouseButton::Left).count, 1);
    EXPECT_EQ(pc->mouse.Releases(MouseButton::Right).count, 1);
}

TEST(Mouse, BothButtonsPressTogether) {
    auto pc = MakePc("click both\n");
    pc->mouse.Reset();
    pc->WaitForInput();
    EXPECT_EQ(pc->mouse.Status().buttons, platform::kButtonLeftBit | platform::kButtonRightBit);
    EXPECT_EQ(pc->mouse.Presses(MouseButton::Left).count, 1);
    EXPECT_EQ(pc->mouse.Presses(MouseButton::Right).count, 1);
}

TEST(Mouse, MotionCountsMickeysAndTextCellsAreEightPixels) {
    auto pc = MakePc("mouse 100 100\nmouse 110 90\nmouse 99 57\n");
    pc->mouse.Reset();  // text mode: pointer centred on the 640x200 grid
    pc->WaitForInput();
    pc->mouse.Motion();
    pc->WaitForInput();
    const platform::Mickeys m = pc->mouse.Motion();
    EXPECT_EQ(m.dx, 10);   // 1 mickey per pixel across
    EXPECT_EQ(m.dy, -20);  // 2 mickeys per pixel down
    EXPECT_EQ(pc->mouse.Motion().dx, 0);
    pc->WaitForInput();
    EXPECT_EQ(pc->mouse.TextColumn(), 12);
    EXPECT_EQ(pc->mouse.TextRow(), 7);
}

TEST(Mouse, WithoutADriverEverythingReadsZero) {
    platform::PcOptions options;
    options.backend = "headless";
    options.scriptText = "click left 5 5\n";
    options.hasMouse = false;
    std::string error;
    int status = 0;
    auto pc = platform::Pc::Create(options, error, status);
    ASSERT_TRUE(pc);
    EXPECT_FALSE(pc->mouse.Reset());
    pc->WaitForInput();
    EXPECT_EQ(pc->mouse.Status().buttons, 0);
    EXPECT_EQ(pc->mouse.Presses(MouseButton::Left).count, 0);
}

TEST(Mouse, PositionsFollowTheGraphicsMode) {
    auto pc = MakePc("mouse 700 500\n");
    ASSERT_TRUE(pc->SetVideoMode(platform::VideoMode::Graphics));
    pc->mouse.Reset();
    EXPECT_EQ(pc->mouse.Status().x, 320);
    EXPECT_EQ(pc->mouse.Status().y, 240);
    pc->WaitForInput();
    EXPECT_EQ(pc->mouse.Status().x, 639);  // clamped to the screen
    EXPECT_EQ(pc->mouse.Status().y, 479);
}

}  // namespace
