// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/refined_background.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "fixedio/reading.h"
#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/display/plot_drawing.h"
#include "viewer/display/select_item.h"
#include "viewer/input/companion_reader.h"

namespace viewer {
namespace {

void DrawCompanion(platform::Pc& pc, ViewerState& state, int first) {
    if (state.main.plotCount != kRefinementPlot || state.main.hasPhaseCurves == 0) {
        return;
    }
    CompanionCurves curves;
    const int count = first == 0 ? 1 : 1 + std::clamp<int>(state.reflections.phaseCount, 0,
                                                           kMaxPhases);
    // A short or missing file draws what it has.
    (void)LoadCompanionCurves(state.reading.dataFileName, state.scan.lastPoint + 1, count,
                              curves);
    DrawExtraCurves(pc, state, first, curves);
}

}  // namespace

Next RefinedBackgroundMenu(platform::Pc& pc, ViewerState& state) {
    if (state.main.hasRefinedBackground == RefinedBackground::None) {
        return Next::Wait;
    }
    WriteStatusLine(pc, state, "Refined background");
    WriteMenuLine(pc, state, " Draw  Offset");
    int choice = 0;
    const int item = SelectItem(pc, state, 0, 1, choice, "do");
    if (item == 1) {
        for (;;) {
            WriteStatusLine(pc, state, "Enter offset in pixels: ");
            std::array<char, 6> field{};
            GraphEntry(pc, state.devices, 4 + 8 * 24, state.main.statusLineY, field,
                       platform::PutAction::PReset, state.colors[ColorItem::Menu]);
            const std::string_view typed(field.data(), field.size());
            std::int32_t offset = 0;
            const fixedio::FieldResult result =
                fixedio::ReadInt(typed, fixedio::I(6), fixedio::Blanks::Ignore, offset);
            // A number that cannot be read is asked for again, and so is one that the three
            // columns of the configuration file cannot hold: written as asterisks, it would
            // cost every preference at the next start.
            if (result.code != fixedio::FieldCode::Ok || offset < kLowestCurveOffset ||
                offset > kHighestCurveOffset) {
                continue;
            }
            state.display.curveOffset = static_cast<std::int16_t>(offset);
            break;
        }
    }
    if (item >= 0) {
        DrawCompanion(pc, state, 0);
    }
    WriteStatusLine(pc, state, "");
    return Next::Wait;
}

Next DrawPhaseCurves(platform::Pc& pc, ViewerState& state) {
    DrawCompanion(pc, state, 1);
    return Next::Wait;
}

}  // namespace viewer
