// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "platform/pc.h"
#include "viewer/core/screen_mode.h"
#include "viewer/core/state.h"
#include "viewer/hardcopy/hpgl.h"
#include "viewer/hardcopy/plot_dialog.h"

namespace viewer {

namespace {

// The callback given to RunPlotDialogLoop. It writes the whole stream and sends it with the base
// name "torvik" and an extension chosen by device; the result of SendPlotOutput is dropped.
void ProduceHpgl(platform::Pc& pc, ViewerState& state, float angleStep, float intensityStep) {
    const std::string plot = WriteHpgl(state, angleStep, intensityStep);
    const bool laserJet = state.plotter.hpglDevice == kHpglLaserJet;
    (void)SendPlotOutput(pc, state.plotter.hpglOutput, "torvik", laserJet ? ".lj" : ".hgl", plot);
}

}  // namespace

void HpglDialog(platform::Pc& pc, ViewerState& state) {
    (void)RunPlotDialogLoop(pc, state, PlotOutputKind::Hpgl, &ProduceHpgl);
}

// The dialogue runs on the text screen. Afterwards graphics are restored and Redraw is returned,
// so the plot is painted again.
Next HpglOutput(platform::Pc& pc, ViewerState& state) {
    EnterTextScreen(pc, state);
    HpglDialog(pc, state);
    ReturnToGraphics(pc, state);
    return Next::Redraw;
}

}  // namespace viewer
