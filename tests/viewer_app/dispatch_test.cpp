// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/dispatch.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/golden.h"
#include "tests/support/headless_pc.h"
#include "tests/support/viewer_geometry.h"
#include "tests/viewer_display/display_fixture.h"
#include "viewer/app/command_menus.h"
#include "viewer/app/help_screen.h"
#include "viewer/app/refined_background.h"
#include "viewer/core/input_services.h"
#include "viewer/core/menu.h"
#include "viewer/core/text_services.h"

namespace viewer {
namespace {

using testsupport::HeadlessPc;

// Each test builds its machine with Start and then feeds codes through Run. Start replaces the
// HeadlessPc but keeps the one ViewerState made with the fixture. In the looped tests, anything a
// case leaves in state, such as window positions or cursor coordinates, is still there for the
// next case unless that case sets it again.
class DispatchTest : public ::testing::Test {
protected:
    void Start(const std::string& script) {
        h = std::make_unique<HeadlessPc>(script);
        // ASSERT_TRUE inside a void helper returns only from Start, not from the test body, so the
        // test goes on after a failed mode switch with the failure recorded.
        ASSERT_TRUE(h->pc->SetVideoMode(platform::VideoMode::Graphics));
        viewertest::SetVgaGeometry(*state);
        MouseReset(*h->pc, state->devices);
        SetButtonCodes(state->devices, key::kLeftButton, key::kRightButton);
        // plotCount is reset to 0 on every Start; FileMenuCancelReopensOnlyWithoutData overrides
        // it after Start to reach the other branch.
        state->main.plotCount = 0;
    }
    // One dispatch step: the code goes into commandCode, where Dispatch reads it, and the returned
    // Next says what the caller does next. When Dispatch answers Next::Dispatch it has written a
    // new commandCode, which a further Dispatch call handles, as the loop in the SETUP test does.
    Next Run(KeyCode code) {
        state->main.commandCode = code;
        return Dispatch(*h->pc, *state);
    }
    // True when rows y0..y1 of the screen equal those of `reference`.
    bool RowsEqual(const platform::Pc& reference, int y0, int y1) const {
        // Both ends are inclusive, and each of the 640 columns is compared, so one differing pixel
        // anywhere in the band fails.
        for (int y = y0; y <= y1; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (h->pc->video.GetPixel(x, y) != reference.video.GetPixel(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

    std::unique_ptr<HeadlessPc> h;
    std::unique_ptr<ViewerState> state = std::make_unique<ViewerState>();
};

// Each hot key of the "SETUP:" line opens its screen: the screen's title on the status line,
// or for the radiation and mouse screens (which leave the status line) its menu line, read back
// from the pixels while the screen waits for its answer.
TEST_F(DispatchTest, SetupLineHotKeysOpenTheirScreens) {
    // clang-format off
    const struct { const char* key; bool onStatusLine; const char* text; } kCases[] = {
        {"m", true,  "Bragg position markers at:"},
        {"h", true,  "hkl's and Intensities for:"},
        {"o", true,  "Obseved pattern:"},
        {"y", true,  "Intensity scale:"},
        {"l", true,  "New plot limits:"},
        {"c", true,  "SETUP/COLORS:"},
        {"u", true,  "Cursor lines and ballistics"},
        {"r", false, " Radiat"},
        {"s", false, "Mouse button: "},
        {"M", true,  "Bragg position markers at:"},  // hot keys are case-blind
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.key);
        // The script holds only the hot key, so the screen it opens runs out of input at its first
        // question and the run ends there, leaving that screen's text on the display.
        Start(std::string("key ") + c.key + "\n");
        const auto status = testsupport::EndStatusOf([&] {
            // Run('S') opens the SETUP: line, which takes the hot key from the script. While a
            // step answers Next::Dispatch, the chosen command sits in commandCode and the next
            // Dispatch call runs it, until one step waits and the script ends.
            for (Next next = Run('S'); next == Next::Dispatch;) {
                next = Dispatch(*h->pc, *state);
            }
        });
        EXPECT_EQ(status, 3);  // the script ended while the screen waited
        const std::string text = c.text;
        // The radiation and mouse screens draw on the window's menu line instead, so the row read
        // back follows onStatusLine.
        const int y = c.onStatusLine ? state->main.statusLineY : state->window.pixMenuLine;
        // ReadGraphText reads back text.size() characters from x = 4, matching only pixels in the
        // Menu colour.
        EXPECT_EQ(testing::ReadGraphText(*h->pc, 4, y, static_cast<int>(text.size()),
                                         state->colors[ColorItem::Menu]),
                  text);
    }
}

// F5's Offset asks "Enter offset in pixels: " until the answer is a whole number that the
// configuration file can hold (-99..999); Esc changes nothing; without a refined background
// the key does nothing.
TEST_F(DispatchTest, RefinedBackgroundOffsetIsAskedForUntilItFits) {
    // clang-format off
    const struct { const char* script; int offset; } kCases[] = {
        {"key o\ntype -25\nkey Enter\n",                       -25},
        {"key o\ntype abc\nkey Enter\ntype 7\nkey Enter\n",     7},
        {"key o\ntype 1000\nkey Enter\ntype 999\nkey Enter\n", 999},
        {"key o\ntype -100\nkey Enter\ntype -99\nkey Enter\n", -99},
        {"key O\ntype 3.5\nkey Enter\ntype 3\nkey Enter\n",     3},
        {"key Esc\n",                                           5},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        Start(c.script);
        // InPattern makes the menu ask for the offset; curveOffset starts at 5 in every case so
        // the Esc case can show it was left alone.
        state->main.hasRefinedBackground = RefinedBackground::InPattern;
        state->display.curveOffset = 5;
        // Each rejected answer (abc, 1000, -100, 3.5) brings the question back and the script's
        // second answer is taken; the bounds -99 and 999 themselves pass.
        EXPECT_EQ(RefinedBackgroundMenu(*h->pc, *state), Next::Wait);
        EXPECT_EQ(state->display.curveOffset, c.offset);
    }
    // With only the key in the script, the run ends with status 3 at the prompt, and the prompt's
    // 24 characters are read back from the status line.
    Start("key o\n");
    state->main.hasRefinedBackground = RefinedBackground::InPattern;
    EXPECT_EQ(testsupport::EndStatusOf([&] { (void)RefinedBackgroundMenu(*h->pc, *state); }), 3);
    EXPECT_EQ(testing::ReadGraphText(*h->pc, 4, state->main.statusLineY, 24,
                                     state->colors[ColorItem::Menu]),
              "Enter offset in pixels: ");
    // With no refined background the menu returns Next::Wait without reading input; with an empty
    // script any prompt would end the run instead.
    Start("");
    state->main.hasRefinedBackground = RefinedBackground::None;
    EXPECT_EQ(RefinedBackgroundMenu(*h->pc, *state), Next::Wait);
}

// Each unrecognised code, here a plain letter and 999, returns Next::Wait and logs exactly one
// "beep 2800 5" line.
TEST_F(DispatchTest, UnknownCodeBeepsAndWaits) {
    Start("");
    EXPECT_EQ(Run('q'), Next::Wait);
    EXPECT_EQ(Run(999), Next::Wait);
    EXPECT_EQ(h->Beeps(), "beep 2800 5\nbeep 2800 5\n");
}

// Unlike an unknown code, 0 neither beeps nor does anything; the Shift+left case below yields this
// code.
TEST_F(DispatchTest, CodeZeroDoesNothing) {
    Start("");
    EXPECT_EQ(Run(0), Next::Wait);
    EXPECT_EQ(h->Beeps(), "");
}

// Enter (13), the left button (12) and the right button (26) are not commands themselves: Dispatch
// turns them, from cursorX, cursorY and shiftState, into a command in commandCode and returns
// Next::Dispatch. Menu-line x values are a multiple of 56 plus a margin, e.g. 9 * 56 + 10 = 514
// for Zoom and 7 * 56 + 3 = 395 for Print, both at y = 471.
TEST_F(DispatchTest, EnterAndButtonsBecomeTheCommandOfTheCursorPosition) {
    struct Case {
        const char* what;
        KeyCode code;
        int shift;
        int x;
        int y;
        KeyCode expected;
    };
    // clang-format off
    const Case cases[] = {
        {"Enter on the menu line under Zoom", 13, 0, 9 * 56 + 10, 471, -68},
        {"Enter left of the frame",           13, 0, 20,          200, -81},
        {"Enter right of the frame",          13, 0, 637,         200, -73},
        {"left button under Print",           12, 0, 7 * 56 + 3,  471, 80},
        {"Ctrl+left button zooms",            12, 4, 200,         200, -68},
        {"Alt+left button replots",           12, 8, 200,         200, -70},
        {"Shift+left button does nothing",    12, 1, 200,         200, 0},
        {"right button below the frame",      26, 0, 200,         460, 27},
        {"right button inside the frame",     26, 0, 200,         200, -71},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start("");
        // Start does not touch these fields, so every case sets all three before its Run.
        state->main.cursorX = static_cast<std::int16_t>(c.x);
        state->main.cursorY = static_cast<std::int16_t>(c.y);
        state->main.shiftState = c.shift;
        EXPECT_EQ(Run(c.code), Next::Dispatch);
        EXPECT_EQ(state->main.commandCode, c.expected);
    }
}

// The first Tab stores 434 in cursorY; the second does not go back to the previous 200 but to 433
// / 3, which is 144 in integer arithmetic.
TEST_F(DispatchTest, TabMovesTheCursorToTheMenuLineAndBack) {
    Start("");
    state->main.cursorY = 200;
    EXPECT_EQ(Run(key::kTab), Next::Wait);
    EXPECT_EQ(state->main.cursorY, 434);
    EXPECT_EQ(Run(key::kTab), Next::Wait);
    EXPECT_EQ(state->main.cursorY, 433 / 3);
}

// With menuMode 1 and previousMenuMode 2, Esc drops back to mode 2 and returns Next::Wait.
TEST_F(DispatchTest, EscInBackgroundModeNeverAsks) {
    Start("");  // an exit question would wait for input and end the test with status 3
    state->main.menuMode = 1;
    state->main.previousMenuMode = 2;
    EXPECT_EQ(Run(key::kEsc), Next::Wait);
    EXPECT_EQ(state->main.menuMode, 2);
}

TEST_F(DispatchTest, ExitQuestionRemembersNoAndOffersYesAfterACancel) {
    // Each Run(kEsc) opens the exit question anew and takes the script's next key: n, Enter, Esc,
    // then Enter.
    Start("key n\nkey Enter\nkey Esc\nkey Enter\n");
    EXPECT_EQ(Run(key::kEsc), Next::Wait);  // "n"
    HeadlessPc reference("");
    ASSERT_TRUE(reference.pc->SetVideoMode(platform::VideoMode::Graphics));
    auto referenceState = std::make_unique<ViewerState>();
    viewertest::SetVgaGeometry(*referenceState);
    // The reference draws the question's menu line on a fresh screen; after the "n" answer the
    // bottom rows 470 to 480 of the tested screen must still match it.
    WriteMenuLine(*reference.pc, *referenceState, " Exit:  Yes     No    ");
    EXPECT_TRUE(RowsEqual(*reference.pc, 470, 480));
    EXPECT_EQ(Run(key::kEsc), Next::Wait);  // Enter on the remembered "No"
    EXPECT_EQ(Run(key::kEsc), Next::Wait);  // Esc cancels
    EXPECT_EQ(Run(key::kEsc), Next::End);   // Enter on "Yes" again
}

TEST_F(DispatchTest, FileMenuLinesAndExit) {
    // 'f' opens the File menu and the scripted "E" chooses Exit, so the run ends with Next::End.
    // Rows 455 to 479 must then equal a reference holding the FILE: status line and the menu line.
    Start("key E\n");
    EXPECT_EQ(Run('f'), Next::End);
    HeadlessPc reference("");
    ASSERT_TRUE(reference.pc->SetVideoMode(platform::VideoMode::Graphics));
    auto referenceState = std::make_unique<ViewerState>();
    viewertest::SetVgaGeometry(*referenceState);
    WriteStatusLine(*reference.pc, *referenceState, "FILE:");
    WriteMenuLine(*reference.pc, *referenceState, " Exit   reaD  reRead Config ");
    EXPECT_TRUE(RowsEqual(*reference.pc, 455, 479));
    // The status line at y = 461 and the menu line at y = 471 in the Menu colour (9).
    EXPECT_EQ(reference.pc->video.GetPixel(4 + 8 * 0 + 1, 461 + 1), 9);  // "F"
}

TEST_F(DispatchTest, FileMenuCancelReopensOnlyWithoutData) {
    // With plotCount -1, Esc in the File menu hands code 70 back with Next::Dispatch so the menu
    // opens again; with plotCount 0 the same Esc only waits. Each Run(70) uses one of the two
    // scripted Esc keys.
    Start("key Esc\nkey Esc\n");
    state->main.plotCount = -1;
    EXPECT_EQ(Run(70), Next::Dispatch);
    EXPECT_EQ(state->main.commandCode, 70);
    state->main.plotCount = 0;
    EXPECT_EQ(Run(70), Next::Wait);
}

TEST_F(DispatchTest, PrintMenuLabelItemHandsOverToLabels) {
    // In the Print menu the "l" item sets printChoice 8 and passes code 76 on for the caller to
    // run; the second Run('p') takes the scripted Esc and returns Next::Wait.
    Start("key l\nkey Esc\n");
    EXPECT_EQ(Run('P'), Next::Dispatch);
    EXPECT_EQ(state->main.commandCode, 76);
    EXPECT_EQ(state->main.printChoice, 8);
    EXPECT_EQ(Run('p'), Next::Wait);
}

TEST_F(DispatchTest, HelpScreenMatchesItsGoldenAndReturnsToGraphics) {
    const std::filesystem::path snapshot =
        std::filesystem::temp_directory_path() / "viewer_core_help_screen.txt";
    // The snapshot is removed before the run so an old file cannot satisfy the golden check, and
    // removed again afterwards; the script's text line names the file the snapshot is written to.
    std::filesystem::remove(snapshot);
    Start("text " + snapshot.string() + "\nkey Esc\n");
    // F1 returns Next::Redraw with the display back in graphics and commandCode cleared to 0, so
    // no command follows the help screen.
    EXPECT_EQ(Run(key::kF1), Next::Redraw);
    EXPECT_TRUE(h->pc->video.IsGraphics());
    EXPECT_EQ(state->main.commandCode, 0);
    testsupport::ExpectMatchesGolden("viewer_app/golden/help_screen.txt",
                                     testsupport::ReadFileBytes(snapshot));
    std::filesystem::remove(snapshot);
}

TEST_F(DispatchTest, HelpScreenColoursKeyNamesGreenOnCyan) {
    Start("click left\n");  // a button ends the help screen too
    EXPECT_EQ(Run(key::kF1), Next::Redraw);
    // The text screen keeps what the help screen wrote after the switch back to graphics.
    const platform::TextScreen& text = h->pc->text;
    EXPECT_FALSE(text.IsCursorVisible());
    // On rows 1 to 16 a key name in green on cyan fills columns 13 to 16, framed by black on cyan
    // in column 12 and, where the name is no longer, column 17.
    for (int row = 1; row <= 16; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(text.Cell(12, row).attr, kAttrBlackOnCyan);
        for (int col = 13; col < 17; ++col) {
            EXPECT_EQ(text.Cell(col, row).attr, kAttrGreenOnCyan);
        }
        if (row != 7 && row != 10 && row != 11) {  // longer key names there
            EXPECT_EQ(text.Cell(17, row).attr, kAttrBlackOnCyan);
        }
    }
    EXPECT_EQ(text.Cell(11, 0).attr, kAttrBlackOnCyan);
    EXPECT_EQ(text.Cell(69, 21).attr, kAttrBlackOnCyan);
    EXPECT_EQ(text.Cell(70, 5).attr, kAttrGreyOnBlack);
    // "left_button" on row 13 is a key word too.
    EXPECT_EQ(text.Cell(13 + 37, 13).attr, kAttrGreenOnCyan);
}

// The window keys reach their operations through the table: none beeps, and each ends as its
// operation says.
TEST_F(DispatchTest, WindowCommandsReachTheirOperations) {
    struct Case {
        const char* what;
        KeyCode code;
        Next next;
        float winStart;
        float winSpan;
    };
    // clang-format off
    const Case cases[] = {
        {"F8 replots the window",        key::kF8,       Next::Redraw, 10.0F, 100.0F},
        {"digit 4 shows a quarter",      '4',            Next::Redraw, 47.5F,  25.0F},
        {"PgUp moves on",                key::kPgUp,     Next::Redraw, 72.5F,  25.0F},
        {"PgUp stops at the end",        key::kPgUp,     Next::Redraw, 85.0F,  25.0F},
        {"PgUp at the end does nothing", key::kPgUp,     Next::Wait,   85.0F,  25.0F},
        {"PgDn moves back",              key::kPgDn,     Next::Redraw, 60.0F,  25.0F},
        {"Alt+minus takes the slider",   key::kAltMinus, Next::Redraw, 60.0F,  25.0F},
        {"F9 shows everything",          key::kF9,       Next::Redraw, 10.0F, 100.0F},
        {"Alt+0 shows a tenth",          key::kAlt0,     Next::Redraw, 55.0F,  10.0F},
    };
    // clang-format on
    Start("");
    // The cases run in order on one shared state, each starting from the window the previous one
    // left; F9's answer of 10 and 100 shows the full pattern spans 10 to 110.
    state->full = {10.0F, 110.0F, 1000.0F};
    state->scan.stepWidth = 0.1F;
    state->window.winStart = 10.0F;
    state->window.winSpan = 100.0F;
    state->window.winYMax = 1000.0F;
    state->main.cursorX = 334;
    state->main.cursorY = 200;
    // Trace: '4' gives span 25 at 47.5, middle 60; PgUp adds one span, 72.5; the next would reach
    // 97.5 but stops at 110 - 25 = 85; at 85 PgUp changes nothing and waits; PgDn goes back to 60;
    // Alt+0 gives span 10 at 55, again middle 60.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.code), c.next);
        EXPECT_NEAR(state->window.winStart, c.winStart, 1e-3F);
        EXPECT_NEAR(state->window.winSpan, c.winSpan, 1e-3F);
    }
    // One Beeps check after the loop covers all nine steps, including the PgUp that did nothing.
    EXPECT_EQ(h->Beeps(), "");
}

}  // namespace
}  // namespace viewer
