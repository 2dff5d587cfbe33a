#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The plot as HP-GL for a pen plotter, or as HP-GL/2 inside PCL for a LaserJet, in the layout
// of the HP-GL profile, and the "HP-GL configuration" screen that sets it up and sends it.

#include <string>

#include "viewer/core/next.h"
#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

// The page in plotter units (400 per centimetre).
struct HpglPage {
    int x1 = 0, x2 = 0;  // frame sides
    int y1 = 0, y2 = 0;  // frame bottom and top
    int ym = 0;          // bottom of the upper window (intensity 0)
    int yz = 0;          // zero line of the difference curve
    bool hasDifference = false;
};

// The geometry for the profile hpglProfile (0 or 1) and the screen's windows.
HpglPage ComputeHpglPage(const ViewerState& state);

// The whole command stream for the plot on the screen, wrapped for a LaserJet when hpglDevice
// says kHpglLaserJet.
// ETX bytes of the title are dropped (ETX ends a label); coordinates too wide for their fields
// are written wider, never as asterisks.
std::string WriteHpgl(const ViewerState& state, float angleStep, float intensityStep);

// The configuration screen; on Start the plot goes to the next free torvikNN.hgl (plotter) or
// torvikNN.lj (LaserJet) in the current folder, or to the chosen port.
void HpglDialog(platform::Pc& pc, ViewerState& state);

// The Print menu's "HP-GL": text screen, the dialogue, graphics again and a redraw.
Next HpglOutput(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
