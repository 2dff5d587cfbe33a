// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "platform/pc.h"
#include "viewer/core/screen_mode.h"
#include "viewer/core/state.h"
#include "viewer/hardcopy/plot_dialog.h"
#include "viewer/hardcopy/postscript.h"

namespace viewer {

namespace {

// Callback for the dialogue loop: builds the complete EPS text in memory first, then hands it to
// SendPlotOutput with the profile's psOutput choice, the "torvik" name stem and the ".ps" suffix;
// the send result is not used here.
void ProducePostScript(platform::Pc& pc, ViewerState& state, float angleStep, float intensityStep) {
    const std::string page = WritePostScript(state, angleStep, intensityStep);
    (void)SendPlotOutput(pc, state.plotter.psOutput, "torvik", ".ps", page);
}

}  // namespace

void PostScriptDialog(platform::Pc& pc, ViewerState& state) {
    (void)RunPlotDialogLoop(pc, state, PlotOutputKind::PostScript, &ProducePostScript);
}

// The dialogue draws on the text screen, so the plot is gone afterwards: graphics mode is restored
// and a redraw is requested.
Next PostScriptOutput(platform::Pc& pc, ViewerState& state) {
    EnterTextScreen(pc, state);
    PostScriptDialog(pc, state);
    ReturnToGraphics(pc, state);
    return Next::Redraw;
}

}  // namespace viewer
