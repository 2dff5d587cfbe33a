#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// F1: the help screen, a box of the keys and mouse buttons on the text screen, until a key or
// a button.

#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

Next HelpScreen(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
