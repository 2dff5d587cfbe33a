#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// F5 and F6: the refined background and the single-phase curves of the ".bin" companion of a
// refinement plot, drawn over the plot.

#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// F5: "Refined background" with Draw and Offset (an offset in pixels typed on the status line).
Next RefinedBackgroundMenu(platform::Pc& pc, ViewerState& state);
// F6: the single-phase curves, without a menu.
Next DrawPhaseCurves(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
