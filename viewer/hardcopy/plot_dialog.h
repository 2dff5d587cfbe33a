#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration screen the PostScript and HP-GL outputs share: an information box, Start
// and Cancel, the output device, the orientation and the layout fields of the current profile,
// and the two label distances.

#include <string>
#include <string_view>

#include "viewer/core/state.h"
#include "viewer/hardcopy/plot_page.h"

namespace platform {
class Pc;
}

namespace viewer {

enum class PlotOutputKind { PostScript, Hpgl };

// Holds the profile of `kind` to what a page can use (profile and output numbers in range, axes
// of some length inside the page, no negative margin or pen) and returns the label distances the
// screen proposes for it.
LabelSteps SettlePlotProfile(ViewerState& state, PlotOutputKind kind);

// The device names of the output cell, index 0..5.
std::string_view PlotOutputName(int output);

// Runs the screen for `kind` until Start or a way out; on Start calls `produce` with the label
// distances then in the fields. Returns whether Start was chosen.
bool RunPlotDialogLoop(platform::Pc& pc,
                       ViewerState& state,
                       PlotOutputKind kind,
                       void (*produce)(platform::Pc&, ViewerState&, float, float));

// Sends finished bytes to output `output` (0 a new numbered file prefix NN suffix in the current
// folder, 1..5 the ports) and shows " Sending to... " with the name. A failure leaves no file
// and beeps. Returns whether the bytes arrived.
bool SendPlotOutput(platform::Pc& pc,
                    int output,
                    std::string_view prefix,
                    std::string_view suffix,
                    const std::string& bytes);

}  // namespace viewer
