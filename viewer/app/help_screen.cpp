// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/help_screen.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/pc.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/screen_mode.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"

namespace viewer {
namespace {

// Help screen rows 1..20 (row 17 is the separator).
// clang-format off
constexpr std::array<std::string_view, 20> kHelpRows = {
    "Tab  - Switch between plot window and menu line",
    "F2/D - Differential plot setup",
    "F3/K - Display Miller indices",
    "F4/I - Display total peak intensity (normalized to 999)",
    "F5   - Plot refined background curve",
    "F6   - Plot singular phases curves",
    "F8/F9/Alt_F9  - Replot: Window / Full_scale / Y_range",
    "     - Expand 2-theta range          right_button",
    "F10  - Zoom              middle  or  left+right_buttons",
    "Alt_1-Alt_0  - Divide into (1-10) subranges",
    "PgUp/PgDn - Next/Previous subrange",
    "S    - Setup",
    "V    - Vertical line of cursor       left_button",
    "H    - Horizontal line of cursor",
    "P    - Screen dumping or plotting",
    "L    - Set label on the plot",
    "",
    "F7  - Background Setting Mode",
    "<CR>/left_button - Set bckg point at cursor position",
    "<Del>/right_button - Delete bckg point at cursor posit.",
};
// clang-format on

constexpr int kHelpColumn = 11;
// Width of the box including both border columns. A text row is made from the border, a space and
// the text, then resized to 58 characters, so only the first 56 characters of a row's text are
// shown.
constexpr int kHelpWidth = 59;
// This row is drawn as a rule, so the empty text at its place in kHelpRows is never shown.
constexpr int kHelpSeparatorRow = 17;

// Key words beyond the four-character key names that the help screen shows in green.
struct HelpKeyWord {
    // 1-based: the screen row, and the index into kHelpRows plus one.
    int row;
    std::string_view word;
};
// clang-format off
constexpr auto kHelpKeyWords = std::to_array<HelpKeyWord>({
    {7, "F8/F9/Alt_F9"}, {8, "right_button"}, {9, "middle"}, {9, "left+right_buttons"},
    {10, "Alt_1-Alt_0"}, {11, "PgUp/PgDn"}, {13, "left_button"},
    {18, "F7"}, {19, "<CR>/left_button"}, {20, "<Del>/right_button"},
});
// clang-format on

void DrawHelpBox(platform::Pc& pc) {
    constexpr char kDoubleHorizontal = static_cast<char>(0xCD);
    constexpr char kSingleHorizontal = static_cast<char>(0xC4);
    constexpr char kSingleVertical = static_cast<char>(0xB3);
    // The 57 columns between the two corners, shared by the top, the bottom and the separator.
    const int inner = kHelpWidth - 2;
    std::string top(1, static_cast<char>(0xD5));  // double line meeting a single vertical
    top.append(static_cast<std::size_t>(inner), kDoubleHorizontal);
    top += static_cast<char>(0xB8);
    std::string bottom(1, static_cast<char>(0xD4));
    bottom.append(static_cast<std::size_t>(inner), kDoubleHorizontal);
    bottom += static_cast<char>(0xBE);
    WriteCells(pc, kHelpColumn, 0, top, kAttrBlackOnCyan);
    // The text takes screen rows 1 to 20, between the top at row 0 and the bottom at row 21.
    for (int row = 1; row <= 20; ++row) {
        std::string line;
        if (row == kHelpSeparatorRow) {
            line = static_cast<char>(0xC3);
            line.append(static_cast<std::size_t>(inner), kSingleHorizontal);
            line += static_cast<char>(0xB4);
        } else {
            line = kSingleVertical;
            line += ' ';
            line += kHelpRows[static_cast<std::size_t>(row - 1)];
            line.resize(static_cast<std::size_t>(kHelpWidth - 1), ' ');
            line += kSingleVertical;
        }
        WriteCells(pc, kHelpColumn, row, line, kAttrBlackOnCyan);
        // The first four text columns of rows 1 to 16 hold the key names and are turned green.
        // Rows 18 to 20 get their keys only from kHelpKeyWords.
        if (row <= 16) {
            RecolourCells(pc, kHelpColumn + 2, row, 4, kAttrGreenOnCyan);
        }
    }
    WriteCells(pc, kHelpColumn, 21, bottom, kAttrBlackOnCyan);
    for (const HelpKeyWord& keyWord : kHelpKeyWords) {
        const std::string_view text = kHelpRows[static_cast<std::size_t>(keyWord.row - 1)];
        // find takes the first occurrence in the row. A word not found in its row is skipped
        // without notice, so editing a row's text can silently lose its colouring.
        const std::size_t at = text.find(keyWord.word);
        if (at != std::string_view::npos) {
            RecolourCells(pc, kHelpColumn + 2 + static_cast<int>(at), keyWord.row,
                          static_cast<int>(keyWord.word.size()), kAttrGreenOnCyan);
        }
    }
}

}  // namespace

// The text screen is entered before drawing. Any one key or button closes the help, and which one
// is ignored. After the return to graphics, commandCode is cleared so that the main loop does not
// run the help command again, and Redraw asks for the plot to be drawn anew.
Next HelpScreen(platform::Pc& pc, ViewerState& state) {
    EnterTextScreen(pc, state);
    HideTextCursor(pc);
    DrawHelpBox(pc);
    (void)ReadKeyOrButton(pc, state.devices, true);
    ReturnToGraphics(pc, state);
    state.main.commandCode = cmd::kNothing;
    return Next::Redraw;
}

}  // namespace viewer
