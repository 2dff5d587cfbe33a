// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/menu.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "tests/support/viewer_geometry.h"
#include "viewer/core/input_services.h"

namespace viewer {
namespace {

using testsupport::HeadlessPc;

// Only the window geometry is kept and returned by value, so the state it came from can be
// released.
PlotWindow VgaWindow() {
    auto state = std::make_unique<ViewerState>();
    viewertest::SetVgaGeometry(*state);
    return state->window;
}

// Each case checks one cursor position against both the Enter command and the right-button command
// in the given menu mode.
struct PositionCase {
    const char* where;
    int menuMode;
    int x;
    int y;
    KeyCode enter;  // CommandAtCursor
    KeyCode right;  // RightButtonCommand
};

// With the VGA geometry: frame 32..636 x 14..433, upper window down to 350.
// clang-format off
const PositionCase kPositionCases[] = {
    {"menu line under Zoom",        0, 9 * 56 + 20, 440, -68,  27},
    {"menu line under File",        0, 10,          471, 70,   27},
    {"menu line right of the cells",0, 639,         471, -111, 27},
    {"raw menu, Plot 3",            2, 4 * 56,      471, 163,  27},
    {"raw menu, blank Differ",      2, 56,          471, 0,    27},
    {"background menu, Return",     1, 10 * 56,     471, 27,   27},
    {"left of the frame",           0, 20,          200, -81,  810},
    {"right of the frame",          0, 637,         200, -73,  730},
    {"above the frame",             0, 200,         10,  -112, -71},
    {"inside the frame",            0, 200,         200, 1,    -71},
    {"inside, background mode",     1, 200,         200, 166,  -83},
    {"lower window, background mode",1, 200,        380, 166,  -71},
    {"on the bottom frame line",    0, 200,         433, 1,    27},
};
// clang-format on

TEST(CursorCommands, EnterAndRightButtonByPosition) {
    const PlotWindow window = VgaWindow();
    // Menu items are 56 pixels wide, so x / 56 picks the item: 9 * 56 + 20 gives item 9 and code
    // -68, and x 10 gives item 0 and 70. Row 433, the bottom frame line, still counts as inside
    // the frame for Enter (1), while the right button there gives 27, as on the menu line.
    for (const PositionCase& c : kPositionCases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(CommandAtCursor(window, c.menuMode, c.x, c.y), c.enter);
        EXPECT_EQ(RightButtonCommand(window, c.menuMode, c.x, c.y), c.right);
    }
}

// A 10-row slider pushes the menu line down. Row 438 is in the slider and gives -130, while row
// 444 reads menu item 300 / 56 = 5.
TEST(CursorCommands, SliderZoneGivesTheSliderCommand) {
    PlotWindow window = VgaWindow();
    window.sliderHeight = 10;
    EXPECT_EQ(CommandAtCursor(window, 0, 300, 438), -130);
    EXPECT_EQ(CommandAtCursor(window, 0, 300, 444), MenuCode(0, 300 / 56));
}

// Only a lone 4 or 8 among the low four bits turns the left button into -68 or -70. Bit 1 or 2, or
// 4 and 8 together, give 0, and no modifier keeps the plain command 1.
TEST(CursorCommands, LeftButtonWithModifiers) {
    const PlotWindow window = VgaWindow();
    struct Case {
        int shift;
        KeyCode expected;
    };
    // 0x20 (NumLock) and 0x40 (CapsLock) lie above the four shift bits and do not count.
    const Case cases[] = {{0, 1},  {4, -68}, {8, -70},    {1, 0},   {2, 0},
                          {12, 0}, {5, 0},   {0x24, -68}, {0x40, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        EXPECT_EQ(LeftButtonCommand(window, 0, 200, 200, c.shift), c.expected);
    }
    // On the menu line the left button gives the item's code, as Enter does there.
    EXPECT_EQ(LeftButtonCommand(window, 0, 9 * 56, 471, 0), -68);
}

TEST(CursorCommands, TabSwitchesBetweenPlotAndMenuLine) {
    PlotWindow window = VgaWindow();
    // Tab jumps from the plot to row 434, the menu line just under the frame, and from there back
    // a third of the way down. A 10-row slider moves the menu line to 444.
    EXPECT_EQ(TabCursorY(window, 200), 434);
    EXPECT_EQ(TabCursorY(window, 434), 433 / 3);
    window.sliderHeight = 10;
    EXPECT_EQ(TabCursorY(window, 440), 444);
}

TEST(MenuCode, TablesOfTheThreeMenus) {
    // The three menu texts are 79, 80 and 79 characters long; a blank cell, like item 12 of menu
    // 2, gives code 0.
    EXPECT_EQ(MenuText(0).size(), 79U);
    EXPECT_EQ(MenuText(1).size(), 80U);
    EXPECT_EQ(MenuText(2).size(), 79U);
    EXPECT_EQ(MenuText(0).substr(0, 14), " File  Differ ");
    EXPECT_EQ(MenuCode(0, 2), -61);
    EXPECT_EQ(MenuCode(1, 0), -46);
    EXPECT_EQ(MenuCode(1, 11), 27);
    EXPECT_EQ(MenuCode(2, 5), 164);
    EXPECT_EQ(MenuCode(2, 12), 0);
}

using MenuScreenTest = viewertest::MenuLineTest;

TEST_F(MenuScreenTest, DimmedItemsAreCheckeredButStillGiveTheirCode) {
    Start("");
    state->main.menuMode = 0;
    state->main.hasHkl = 0;  // "h K l" dimmed
    state->main.hasIntensities = 1;
    state->main.hasRefinedBackground = RefinedBackground::InCompanionFile;
    state->main.hasPhaseCurves = 1;
    state->display.diffFraction = 0.2F;
    DrawMenuBar(pc(), *state);
    const int y = state->window.pixMenuLine;
    int dimmedOdd = 0;
    int plainOdd = 0;
    for (int row = 0; row < 8; ++row) {
        for (int dx = 0; dx < 56; ++dx) {
            // A dimmed item is drawn as a checkerboard with the cells where dx + row is odd left
            // clear, so an undimmed item shows some of them set.
            if ((dx + row) % 2 == 1) {
                dimmedOdd += pc().video.GetPixel(2 * 56 + dx, y + row) != 0 ? 1 : 0;
                plainOdd += pc().video.GetPixel(3 * 56 + dx, y + row) != 0 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(dimmedOdd, 0);
    EXPECT_GT(plainOdd, 0);
    EXPECT_EQ(CommandAtCursor(state->window, 0, 2 * 56 + 10, 471), -61);
}

TEST_F(MenuScreenTest, RawModeDimsDifferAndMissingPlots) {
    Start("");
    state->main.menuMode = 2;
    // With two plots loaded, items 4 and 5 (plots 3 and 4) are dimmed as well as Differ.
    state->main.plotCount = 2;
    DrawMenuBar(pc(), *state);
    const auto anyOddPixel = [&](int item) {
        for (int row = 0; row < 8; ++row) {
            for (int dx = 0; dx < 56; ++dx) {
                if ((dx + row) % 2 == 1 &&
                    pc().video.GetPixel(item * 56 + dx, state->window.pixMenuLine + row) != 0) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_FALSE(anyOddPixel(1));  // Differ: raw data have no difference window
    EXPECT_TRUE(anyOddPixel(2));   // Plot 1
    EXPECT_TRUE(anyOddPixel(3));   // Plot 2
    EXPECT_FALSE(anyOddPixel(4));  // Plot 3
    EXPECT_FALSE(anyOddPixel(5));  // Plot 4
}

}  // namespace
}  // namespace viewer
