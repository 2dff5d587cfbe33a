// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/input_services.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "tests/support/viewer_geometry.h"

namespace viewer {
namespace {

using testsupport::HeadlessPc;

// Resets the mouse and installs the viewer's left and right button codes, the setup each PollInput
// test needs before its first poll.
InputDevices ViewerDevices(platform::Pc& pc) {
    InputDevices devices;
    MouseReset(pc, devices);
    SetButtonCodes(devices, key::kLeftButton, key::kRightButton);
    return devices;
}

// Keys with a character give its code ('1' is 49), and other keys give minus their scan code: F1
// -59, F10 -68, Home -71, Alt+1 -120, Alt+0 -129, Alt+minus -130.
TEST(PollInput, KeysArriveAsCharactersOrMinusTheirScanCode) {
    HeadlessPc h("key 1\nkey Alt+1\nkey F1\nkey F10\nkey Alt+0\nkey Home\nkey Alt+minus\n");
    InputDevices devices = ViewerDevices(*h.pc);
    for (const int expected : {49, -120, -59, -68, -129, -71, -130}) {
        EXPECT_EQ(PollInput(*h.pc, devices, true).code, expected);
    }
}

TEST(PollInput, HeldButtonGivesOneCode) {
    HeadlessPc h("mouse 100 100\nclick left\nkey x\n");
    InputDevices devices = ViewerDevices(*h.pc);
    // The move to (100, 100) is reported before the click that happens there.
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, key::kMouseMoved);
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, key::kLeftButton);
    // The button is still down (its release comes later): no second code for it.
    EXPECT_EQ(PollInput(*h.pc, devices, false).code, key::kNone);
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, 'x');
}

// Reversing swaps the codes of the left and right buttons (12 and 26). The both-buttons code 28
// and the middle code 29 stay as they are.
TEST(PollInput, ButtonCodesFollowTheButtonOrder) {
    struct Case {
        int reversed;
        const char* button;
        KeyCode expected;
    };
    const Case cases[] = {
        {0, "left", 12}, {0, "right", 26}, {0, "both", 28}, {0, "middle", 29},
        {1, "left", 26}, {1, "right", 12}, {1, "both", 28}, {1, "middle", 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.reversed != 0 ? " reversed" : ""));
        HeadlessPc h(std::string("click ") + c.button + "\n");
        InputDevices devices = ViewerDevices(*h.pc);
        SetReverseButtons(devices, c.reversed);
        EXPECT_EQ(PollInput(*h.pc, devices, true).code, c.expected);
    }
}

// Code 28 needs the right button new with the left down; the left one new while the right is
// held is a plain left click.
TEST(PollInput, BothButtonsOnlyWhenTheRightComesToTheLeft) {
    HeadlessPc h(
        "mouse 10 10\npress left\nclick right\nup left\npress right\nclick left\nup right\n");
    InputDevices devices = ViewerDevices(*h.pc);
    // The script first moves the pointer to (10, 10), which arrives as its own code.
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, key::kMouseMoved);
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, key::kLeftButton);
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, key::kBothButtons);
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, key::kRightButton);  // after "up left"
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, key::kLeftButton);
}

// "ahead" lines are queued before the program looks. Both presses arrive as separate codes
// although they fall between two polls, and the movement to (10, 10) is reported after them.
TEST(PollInput, PressesOfTwoButtonsBetweenTwoLooksBothArrive) {
    HeadlessPc h("key a\nahead click left 10 10\nahead click middle 10 10\nkey z\n");
    InputDevices devices = ViewerDevices(*h.pc);
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, 'a');
    EXPECT_EQ(PollInput(*h.pc, devices, false).code, key::kLeftButton);
    EXPECT_EQ(PollInput(*h.pc, devices, false).code, key::kMiddleButton);
    EXPECT_EQ(PollInput(*h.pc, devices, false).code, key::kMouseMoved);  // to (10, 10)
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, 'z');
}

// Everything typed, clicked and moved while the program is busy arrives once: keys in order,
// every click of a button, and the movements as one sum of mickeys.
TEST(PollInput, InputFasterThanTheProgramIsNeitherLostNorDuplicated) {
    HeadlessPc h(
        "key a\n"
        "ahead type xyz\nahead click left 320 240\nahead key Enter\nahead click left\n"
        "ahead mouse 330 240\nahead mouse 345 240\nahead click right\n"
        "key q\n"
        "ahead click both\nahead key w\n"
        "key e\n");
    InputDevices devices = ViewerDevices(*h.pc);
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, 'a');
    // The pointer starts at the centre (320, 240), so the first click moves nothing.
    std::vector<KeyCode> codes;
    int dx = 0;
    // Polls without waiting until kNone, gathering everything that was queued, and sums the
    // horizontal movement.
    for (InputEvent event = PollInput(*h.pc, devices, false); event.code != key::kNone;
         event = PollInput(*h.pc, devices, false)) {
        codes.push_back(event.code);
        dx += event.dx;
    }
    // The keyboard buffer is read before the mouse, as the BIOS and the driver are asked.
    const std::vector<KeyCode> expected = {'x',
                                           'y',
                                           'z',
                                           key::kEnter,
                                           key::kLeftButton,
                                           key::kLeftButton,
                                           key::kRightButton,
                                           key::kMouseMoved};
    EXPECT_EQ(codes, expected);
    // 25 is 345 minus the starting 320: the moves of 10 and 15 arrive as one kMouseMoved carrying
    // their sum.
    EXPECT_EQ(dx, 25);
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, 'q');
    // A press of both buttons that is over before the program looks is still one both-code.
    EXPECT_EQ(PollInput(*h.pc, devices, false).code, 'w');
    // 'w' comes first even though the script clicks both buttons before typing it, because the
    // keyboard is read before the mouse.
    EXPECT_EQ(PollInput(*h.pc, devices, false).code, key::kBothButtons);
    EXPECT_EQ(PollInput(*h.pc, devices, false).code, key::kNone);
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, 'e');
}

// Pressing or releasing a shift key ends a waiting poll with kNone and reports the new shift keys
// in the low four bits of shiftState.
TEST(PollInput, ShiftKeyChangeEndsTheWaitWithZero) {
    HeadlessPc h("hold Ctrl\nrelease\nkey a\n");
    InputDevices devices = ViewerDevices(*h.pc);
    const InputEvent pressed = PollInput(*h.pc, devices, true);
    EXPECT_EQ(pressed.code, key::kNone);
    EXPECT_EQ(pressed.shiftState & 0x0F, platform::kShiftCtrl);
    const InputEvent released = PollInput(*h.pc, devices, true);
    EXPECT_EQ(released.code, key::kNone);
    EXPECT_EQ(released.shiftState & 0x0F, 0);
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, 'a');
}

TEST(PollInput, MovementGivesMickeysAndCode255) {
    HeadlessPc h("mouse 330 250\n");
    InputDevices devices = ViewerDevices(*h.pc);
    // The driver centres the pointer at reset.
    const int startX = h.pc->mouse.Status().x;
    const InputEvent moved = PollInput(*h.pc, devices, true);
    EXPECT_EQ(moved.code, key::kMouseMoved);
    // dx is measured from the reset position, so the expected value is taken from the driver
    // rather than fixed.
    EXPECT_EQ(moved.dx, 330 - startX);
}

TEST(PollInput, WithoutMouseOnlyTheKeyboardCounts) {
    // hasMouse false means no mouse driver: mousePresent stays false and the scripted click
    // produces no code.
    HeadlessPc h("click left 10 10\nkey b\n", "vga", "", false);
    InputDevices devices = ViewerDevices(*h.pc);
    EXPECT_FALSE(devices.mousePresent);
    EXPECT_EQ(PollInput(*h.pc, devices, true).code, 'b');
}

// Pixel (84, 40) becomes column 10 and row 5, which matches cells 8 pixels wide and high (84 / 8
// rounds down to 10, 40 / 8 is 5).
TEST(PollInputAt, ReportsTheTextCellOfTheMouse) {
    HeadlessPc h("click left 84 40\n");
    InputDevices devices = ViewerDevices(*h.pc);
    EXPECT_EQ(PollInputAt(*h.pc, devices, true).code, key::kMouseMoved);  // there first
    const InputEvent event = PollInputAt(*h.pc, devices, true);
    EXPECT_EQ(event.code, key::kLeftButton);
    EXPECT_EQ(event.column, 10);
    EXPECT_EQ(event.row, 5);
}

TEST(ReadKeyOrButton, NonWaitingReadFindsNothingWithoutTypeAhead) {
    HeadlessPc h("key a\n");
    InputDevices devices = ViewerDevices(*h.pc);
    // Only "ahead" lines are pending before a read, so a read that does not wait sees nothing. A
    // waiting read then takes the scripted 'a'.
    EXPECT_EQ(ReadKeyOrButton(*h.pc, devices, false), key::kNone);
    EXPECT_EQ(ReadKeyOrButton(*h.pc, devices, true), 'a');
}

TEST(ReadKeyOrButton, TypeAheadIsSeenAndDiscardable) {
    HeadlessPc h("ahead key a\nahead key b\nkey c\n");
    InputDevices devices = ViewerDevices(*h.pc);
    EXPECT_EQ(ReadKeyOrButton(*h.pc, devices, false), 'a');
    // Discarding drops the queued 'b', so the waiting read that follows gets the next scripted
    // key, 'c'.
    DiscardPendingInput(*h.pc, devices);
    EXPECT_EQ(ReadKeyOrButton(*h.pc, devices, true), 'c');
}

TEST(Beep, LogsAudibleFrequenciesOnly) {
    HeadlessPc h("");
    Beep(*h.pc, 2800, 5);
    Beep(*h.pc, 20, 5);
    Beep(*h.pc, 20001, 5);
    Beep(*h.pc, 21, 1);
    // 20 and 20001 are dropped without a log line, while 21 and 2800 are logged as frequency then
    // duration.
    EXPECT_EQ(h.Beeps(), "beep 2800 5\nbeep 21 1\n");
}

TEST(DelayHundredths, CrossesTheMinute) {
    HeadlessPc h("", "vga", "2000-01-01 12:00:59.98");
    const platform::DosTime before = h.pc->clock.Time();
    ASSERT_EQ(before.second, 59);
    ASSERT_EQ(before.hundredths, 98);
    // 12:00:59.98 plus 5 hundredths is 12:01:00.03: the seconds wrap and carry into the minute.
    DelayHundredths(*h.pc, 5);
    const platform::DosTime after = h.pc->clock.Time();
    EXPECT_EQ(after.minute, 1);
    EXPECT_EQ(after.second, 0);
    EXPECT_EQ(after.hundredths, 3);
}

TEST(ElapsedHundredths, BorrowsAcrossTheFields) {
    struct Case {
        platform::DosTime start;
        platform::DosTime now;
        int expected;
    };
    // The cases borrow across fields: 59.98 to 1:00.03 is 5, 12:59:59.99 to 13:00:00.00 is 1, and
    // two minutes are 12000. A clock one hundredth behind counts as an hour less one hundredth
    // (359999), wrapped to 16 bits, which is 32319.
    const Case cases[] = {
        {{12, 0, 59, 98}, {12, 1, 0, 3}, 5},
        {{12, 59, 59, 99}, {13, 0, 0, 0}, 1},
        {{12, 10, 20, 30}, {12, 10, 20, 30}, 0},
        {{12, 10, 20, 30}, {12, 12, 20, 30}, 12000},
        // A clock that went back gives a large unsigned value, so a delay never hangs on it.
        {{12, 10, 20, 30}, {12, 10, 20, 29}, 359999 % 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ElapsedHundredths(c.start, c.now), static_cast<std::uint16_t>(c.expected));
    }
}

TEST(ClockTicks, CountsAt18Point2PerSecond) {
    HeadlessPc h("", "vga", "2000-01-01 00:00:10.00");
    const std::uint32_t start = ClockTicks(*h.pc);
    // At 18.2 ticks per second, 10 seconds give 182 ticks, and a delay of one second adds 18 whole
    // ticks.
    EXPECT_EQ(start, 182U);  // 10 s after midnight
    DelayHundredths(*h.pc, 100);
    EXPECT_EQ(ClockTicks(*h.pc) - start, 18U);
}

}  // namespace
}  // namespace viewer
