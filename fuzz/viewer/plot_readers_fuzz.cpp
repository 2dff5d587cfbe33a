// Any bytes as the file of one of the readers added beside the DBWS one; the first byte
// chooses the reader, the rest is the image. Each must return a status and keep every count
// within the capacities.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "viewer/core/state.h"
#include "viewer/input/fullprof_reader.h"
#include "viewer/input/gsas_reader.h"
#include "viewer/input/raw_data_reader.h"
#include "viewer/input/riet7_plot_reader.h"
#include "viewer/input/sr4_reader.h"
#include "viewer/input/xy_reader.h"

#ifndef FUZZ_READER
#error "FUZZ_READER names the reader: 0 raw, 1 xy, 2 riet7, 3 sr4, 4 gsas, 5 fullprof"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto state = std::make_unique<viewer::ViewerState>();
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    viewer::ReportLines report;
    std::int16_t count = 0;
    const int variant = size > 0 ? data[0] % 3 : 0;
    fixedio::ReadStatus status;
    switch (FUZZ_READER) {
        case 0:
            status = viewer::ReadRawPattern(image, variant == 0 ? 'x' : 'n', 1 + variant, *state,
                                            report);
            break;
        case 1:
            status = viewer::ReadXyPattern(image, 1, *state, report);
            break;
        case 2:
            status = viewer::ReadRiet7PlotFile(image, *state, count, report);
            break;
        case 3: {
            // The image holds the data file, then after a form feed the plot file.
            const std::size_t split = image.find('\f');
            const std::optional<std::string_view> plot =
                split == std::string_view::npos ? std::nullopt
                                                : std::optional(image.substr(split + 1));
            status = viewer::ReadSr4Files(image.substr(0, split), plot,
                                          "fvs"[static_cast<std::size_t>(variant)], *state, count,
                                          report);
            break;
        }
        case 4: {
            const std::size_t split = size > 4 ? (data[0] * 36U) % size : size;
            status = viewer::ReadGsasFiles(image.substr(0, split), image.substr(split), *state,
                                           count, report);
            break;
        }
        default:
            status = viewer::ReadFullProfFile(image, *state, count, report);
            break;
    }
    const viewer::ViewerState& s = *state;
    if (s.reflections.phaseCount < 0 || s.reflections.phaseCount > viewer::kMaxPhases ||
        count < 0 || count > viewer::kMaxReflections || s.scan.lastPoint < 0 ||
        s.scan.lastPoint >= viewer::kMaxPatternPoints || s.main.plotCount < -1 ||
        s.main.plotCount > viewer::kMaxRawPlots ||
        s.reflections.TotalCount() > viewer::kMaxReflections) {
        std::abort();
    }
    for (int k = 1; k <= viewer::kMaxRawPlots; ++k) {
        if (s.plots.PlotLastPoint(k) < 0 || s.plots.PlotLastPoint(k) >= viewer::kMaxPatternPoints) {
            std::abort();
        }
    }
    if (status.IsOk() && s.main.plotCount == 0 && !(s.scan.stepWidth > 0.0F)) {
        std::abort();
    }
    return 0;
}
