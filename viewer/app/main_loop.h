#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main program of the viewer: start-up, the load statistics, the main loop with its
// re-entry points, and the end of the program.

#include "viewer/core/next.h"
#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

// Runs the viewer on `pc` with the command line in state.reading.args; returns the exit
// status (0 after a normal end). Fatal start-up failures return 1 after their message.
int RunViewer(platform::Pc& pc, ViewerState& state);
// The end of a run: the text screen, the preferences written to the configuration file, and
// the farewell.
void EndViewer(platform::Pc& pc, const ViewerState& state);

// The start of every run before the data is read: the mouse, the title panel (not in an
// unattended run), the video check, the configuration file, the user's logo and the
// wavelengths. Returns 0, or the exit status after a fatal message (no graphics on a
// monochrome adapter).
int StartViewer(platform::Pc& pc, ViewerState& state);

// After the data has been read: the load statistics, the menu mode, the graphics mode and the
// layout of the windows. Returns 0, or the exit status when graphics cannot be set.
int ShowLoadedData(platform::Pc& pc, ViewerState& state);

// Keeps the title panel up until 50 clock ticks have passed since state.main.startTicks, or
// until a key or a mouse button ends the wait at once (that key or button is used up).
void WaitForTitle(platform::Pc& pc, ViewerState& state);

// After every load: the intensity maximum, the share of the frame given to the difference
// window and its zero level, and the window reset to the whole data set. Negative observed or
// calculated intensities are reported on the text screen, one line per point, and the observed
// value is raised to 0.
void LoadStatistics(platform::Pc& pc, ViewerState& state);

// The status line of the main loop: the background-setting mode with the number of points, or
// the help hint.
void DrawMainStatusLine(platform::Pc& pc, const ViewerState& state);

}  // namespace viewer
