// Any bytes as a DBWS plot file: the reader must return a status and keep every count within
// the capacities; a file it accepts must leave a drawable grid.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "viewer/core/state.h"
#include "viewer/input/dbws_plot_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto state = std::make_unique<viewer::ViewerState>();
    state->scan.Wavelength(2) = 1.54056F;
    state->scan.Wavelength(3) = 1.54439F;
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    viewer::ReportLines report;
    std::int16_t count = 0;
    const fixedio::ReadStatus status =
        viewer::ReadDbwsPlotFile(image, "fuzz", false, *state, count, report);
    if (state->reflections.phaseCount < 0 || state->reflections.phaseCount > viewer::kMaxPhases ||
        count < 0 || count > viewer::kMaxReflections || state->scan.lastPoint < 0 ||
        state->scan.lastPoint >= viewer::kMaxPatternPoints) {
        std::abort();
    }
    if (status.IsOk() && !(state->scan.stepWidth > 0.0F && state->main.plotCount == 0)) {
        std::abort();
    }
    return 0;
}
