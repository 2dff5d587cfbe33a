#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings line of a raw-data plot ("Plot 1".."Plot 4" on the raw-data menu bar): its
// scale, offsets, curve type and colour.

#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// Command codes 161..164: the settings line of plot code - 160. Nothing happens for a plot that
// is not loaded. Scale, offsets and type show at the next redraw; a colour change redraws the
// legend at once and offers the line again, so that repeated choices cycle the colours.
Next RawPlotSettings(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
