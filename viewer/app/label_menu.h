#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// "L": the label menu on the menu line: Add, Read, Write, DelOne, DelAll, Bind.

#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// Runs the label menu until Esc. Redraw after a label was deleted (the plot without it), else
// back to waiting.
Next LabelMenu(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
