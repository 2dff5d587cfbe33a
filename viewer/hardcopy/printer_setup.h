#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The "Printer parameters" screen: the printer type, port, margins, colour ribbon, form feed,
// orientation and resolution of the profiles "printA" and "printB".

#include "viewer/core/next.h"
#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

// Normalises the profile's resolution index for its type and writes the DPI and plot-size
// cells of the screen (blank for an unknown type).
void ShowResolution(platform::Pc& pc,
                    const VideoInfo& video,
                    int orientation,
                    int printerType,
                    std::int16_t& dpiIndex);

// Runs the screen in text mode; on leaving, `profile` holds the profile shown last (0 or 1).
void PrinterSetup(platform::Pc& pc, ViewerState& state, int& profile);

// The Print menu's "Config": the screen between text and graphics mode, after which the Print
// menu shows itself again with the profile last shown pre-selected.
Next PrinterConfig(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
