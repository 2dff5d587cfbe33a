#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Screen layout of the plot: frame, window borders, marker strip, status and menu lines, and
// the cursor's colour, images and start position.

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// The whole layout for the active video mode: cursor colour made odd, border colour within the
// mode's colours, cursor images, PlotWindow pixel geometry, statusLineY, the cursor at its start
// position, then the window borders (LayoutBorders).
void LayoutWindows(platform::Pc& pc, ViewerState& state);

// Only the window borders: pixUpperBottom and pixZeroLine from the difference-window fractions,
// and the Bragg-marker strip taken from the upper window (re-entry point *layout*).
void LayoutBorders(ViewerState& state);

}  // namespace viewer
