#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The menu line with its dimmed items, the status line, and the commands a cursor position
// gives for Enter and the mouse buttons.

#include <string_view>

#include "viewer/core/key_codes.h"
#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

constexpr int kMenuCellWidth = 56;  // pixels per menu item
constexpr int kMenuCells = 12;
constexpr int kMenuLineChars = 80;
constexpr int kStatusLineChars = 35;

// The menu text of menuMode 0, 1, 2 as drawn.
std::string_view MenuText(int menuMode);
// The code item k (0..11) of the menu of menuMode gives; 0 for an item without a function.
KeyCode MenuCode(int menuMode, int item);

// Writes `text` padded with blanks to 80 characters at x = 4 on the menu line, Menu colour.
void WriteMenuLine(platform::Pc& pc, const ViewerState& state, std::string_view text);
// Writes `text` at `x` on the menu line without padding, Menu colour.
void WriteMenuText(platform::Pc& pc, const ViewerState& state, int x, std::string_view text);
// Writes `text` padded with blanks to 35 characters at x = 4 on the status line, Menu colour.
void WriteStatusLine(platform::Pc& pc, const ViewerState& state, std::string_view text);

// Draws the menu line of menuMode and dims (checkerboards) the items that have no data to
// work on. A dimmed item still gives its code.
void DrawMenuBar(platform::Pc& pc, const ViewerState& state);

// Enter, and the left button without Ctrl or Alt: the command the cursor position gives.
KeyCode CommandAtCursor(const PlotWindow& window, int menuMode, int cursorX, int cursorY);
// The right button: the command the cursor position gives.
KeyCode RightButtonCommand(const PlotWindow& window, int menuMode, int cursorX, int cursorY);
// The left button with the shift state held: plain, Ctrl (zoom), Alt (replot), else nothing.
KeyCode LeftButtonCommand(
    const PlotWindow& window, int menuMode, int cursorX, int cursorY, int shiftState);
// Tab: the cursor y that moves the cursor between the plot and the menu line.
int TabCursorY(const PlotWindow& window, int cursorY);

}  // namespace viewer
