#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The item selector behind every menu on the menu line: a highlight that moves with the plot
// cursor, hot letters, Enter or the left button to accept, Esc or the right button to cancel.

#include <string_view>

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// Lets the user pick one of the cells lowest..highest on the menu line: arrow keys and mouse
// movement move the highlight, Enter or the left button accept, Esc or the right button
// cancel, and a hot letter picks its item at once (character i of `hotLetters` belongs to item
// lowest + i; a blank for an item without a letter; a lower-case letter also answers the
// upper-case key). `selected` gives the pre-selection (clamped into the range) and gets the
// choice, or -1 after a cancel. Returns the same.
int SelectItem(platform::Pc& pc,
               ViewerState& state,
               int lowest,
               int highest,
               int& selected,
               std::string_view hotLetters = {});

}  // namespace viewer
