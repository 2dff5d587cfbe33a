// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/select_item.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "tests/support/viewer_geometry.h"
#include "viewer/core/input_services.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

using testsupport::HeadlessPc;

using SelectItemTest = viewertest::MenuLineTest;

struct SelectCase {
    const char* name;
    std::string script;
    int lowest;
    int highest;
    int preselected;
    std::string hot;
    int expected;
    std::string beeps;
};

// clang-format off
const SelectCase kSelectCases[] = {
    {"Enter takes the pre-selection", "key Enter\n", 0, 3, 2, "edrc", 2, ""},
    {"pre-selection clamped", "key Enter\n", 1, 2, -1, "yn", 1, ""},
    {"upper-case key, lower-case hot letter", "key D\n", 0, 3, 0, "edrc", 1, ""},
    {"lower-case key", "key c\n", 0, 3, 0, "edrc", 3, ""},
    {"hot letters start at the lowest item", "key n\n", 1, 2, 1, "yn", 2, ""},
    {"blank hot letter selects nothing", "key Space\nkey Esc\n", 0, 8, 0, "abc h p l", -1,
     "beep 2666 5\n"},
    {"other keys beep and the choice goes on", "key q\nkey Enter\n", 0, 3, 1, "edrc", 1,
     "beep 2666 5\n"},
    {"Right moves one item", "key Right\nkey Right\nkey Enter\n", 0, 3, 0, "", 2, ""},
    {"Right stops at the highest item", "key Right\nkey Right\nkey Enter\n", 1, 2, 1, "", 2,
     ""},
    {"Left stops at the lowest item", "key Left\nkey Enter\n", 1, 2, 1, "", 1, ""},
    {"Up and Down leave the selection on the menu line",
     "key Up\nkey Right\nkey Down\nkey Right\nkey Enter\n", 0, 5, 0, "", 2, ""},
    {"End and Home jump to the ends", "key End\nkey Enter\n", 2, 8, 3, "", 8, ""},
    {"Home jumps to the lowest item", "key Home\nkey Enter\n", 2, 8, 6, "", 2, ""},
    {"Esc cancels", "key Esc\n", 0, 3, 2, "edrc", -1, ""},
    {"right button cancels", "click right\n", 0, 3, 2, "", -1, ""},
    {"left button accepts", "key Right\nclick left\n", 0, 3, 0, "", 1, ""},
    {"mouse movement moves the selection", "mouse 200 471\nkey Enter\n", 0, 11, 0, "",
     200 / 56, ""},
};
// clang-format on

TEST_F(SelectItemTest, SelectItemKeyRules) {
    for (const SelectCase& c : kSelectCases) {
        SCOPED_TRACE(c.name);
        Start(c.script);
        // The pointer starts at the left end of the menu line so movements are predictable.
        pc().mouse.SetPosition(0, 471);
        (void)pc().mouse.Motion();
        int selected = c.preselected;
        const int result = SelectItem(pc(), *state, c.lowest, c.highest, selected, c.hot);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(selected, c.expected);
        EXPECT_EQ(h->Beeps(), c.beeps);
    }
}

// A menu that opens under the pointer resting on the menu line highlights the item under it,
// so that a click without moving takes what it points at (the File menu's "reRead", not the
// remembered "Exit"); with the pointer over the plot the remembered item stays.
TEST_F(SelectItemTest, MenuOpensWithTheItemUnderThePointer) {
    struct PointerCase {
        const char* name;
        int y;
        int expected;
    };
    const PointerCase cases[] = {{"on the menu line", 471, 130 / kMenuCellWidth},
                                 {"over the plot", 200, 0}};
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start("mouse 130 " + std::to_string(c.y) + "\nclick left\n");
        pc().WaitForInput();  // the pointer is there before the menu opens
        (void)pc().mouse.Motion();
        int selected = 0;
        EXPECT_EQ(SelectItem(pc(), *state, 0, 3, selected, "edrc"), c.expected);
    }
}

TEST_F(SelectItemTest, SelectItemRemovesItsHighlight) {
    Start("key Right\nkey Enter\n");
    WriteMenuLine(pc(), *state, " Exit   reaD  reRead Config ");
    const std::vector<std::uint8_t> before(pc().video.Pixels().begin(), pc().video.Pixels().end());
    int selected = 0;
    EXPECT_EQ(SelectItem(pc(), *state, 0, 3, selected, "edrc"), 1);
    const auto after = pc().video.Pixels();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin(), after.end()));
}

}  // namespace
}  // namespace viewer
