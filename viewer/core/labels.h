#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a label goes on the plot under the binding in force, and the text of the label file;
// shared by the screen and the hard-copy outputs.

#include <string>

namespace viewer {

struct ViewerState;
struct LabelTable;

struct LabelPlacement {
    bool isShown = false;  // false when outside the frame's columns or without text
    int x = 0;             // where the text starts (its first character's top-left corner)
    int y = 0;
    int length = 0;        // characters without the trailing blanks
};

// Label `labelNo` (1-based): column from its 2-theta (bindings 0, 1) or its pixel (2); row from
// its pixel (0, 2) or its intensity over the whole frame height (1); kept below the frame's
// top, an upward text moved down so that it ends inside the frame.
LabelPlacement PlaceLabel(const ViewerState& state, int labelNo);

// The label file: one line a label, (2I4,F7.2,F8.0,I2,' !',A16).
std::string LabelFileText(const LabelTable& labels);

}  // namespace viewer
