#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The setup screens: one-line menus with a title on the status line and items on the menu
// line, changing colours, the observed-pattern style, the intensity scale, the cursor and the
// mouse, and the difference window with its three levels chosen with the cursor.

#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// S, Alt+F8: the "SETUP:" line; its items post the commands of the screens.
Next SetupLine(platform::Pc& pc, ViewerState& state);
// Ctrl+F7.
Next SetupColors(platform::Pc& pc, ViewerState& state);
// O.
Next ObsStyleMenu(platform::Pc& pc, ViewerState& state);
// Y.
Next IntensityScaleMenu(platform::Pc& pc, ViewerState& state);
// Ctrl+F8.
Next CursorSetup(platform::Pc& pc, ViewerState& state);
// Ctrl+F9.
Next MouseSetup(platform::Pc& pc, ViewerState& state);
// F2, D (only with a difference window).
Next DifferenceSetup(platform::Pc& pc, ViewerState& state);
// Shift+F9, Shift+F10, Shift+F8: the three levels of the difference window.
Next SelectBorder(platform::Pc& pc, ViewerState& state);
Next SelectZeroLevel(platform::Pc& pc, ViewerState& state);
Next SelectSigmaLevel(platform::Pc& pc, ViewerState& state);

// The cursor ballistics of a scale position p (0..10).
int KeyDelayOfPosition(int p);
int MaxSpeedOfPosition(int p);
int AccelerationOfPosition(int p);

}  // namespace viewer
