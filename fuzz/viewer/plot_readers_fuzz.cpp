// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a file of one row of the table of formats (FUZZ_FORMAT_CODE, the character code
// of its switch letter), and as a file
// that every recogniser looks at. Each input starts from nothing kept between inputs, so a
// finding reproduces from its one input. The capacity the reader is given (the classic one, a
// small one that cuts, the export's) comes from the input's second byte. The reader must return
// a status and keep every count within the capacity and within what it made room for; a read
// it accepts must leave a drawable grid and apply cleanly.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "viewer/core/state.h"
#include "viewer/input/file_formats.h"
#include "viewer/input/plot_data.h"

#ifndef FUZZ_FORMAT_CODE
#error "FUZZ_FORMAT_CODE names the row of the table of formats by its switch letter's code"
#endif

namespace {

bool CountsAreSane(const viewer::PlotData& d, const viewer::ReaderSettings& settings) {
    const viewer::ReflectionList& list = d.reflections;
    const auto points = static_cast<int>(d.pattern.yObs.size());
    const int reflections = std::min(list.Capacity(), std::max(settings.maxReflections, 1));
    return list.phaseCount >= 0 && list.phaseCount <= viewer::kMaxPhases &&
           d.reflectionCount >= 0 && d.reflectionCount <= reflections &&
           list.TotalCount() <= reflections && d.scan.lastPoint >= 0 &&
           d.scan.lastPoint < std::min(points, std::max(settings.maxPoints, 1)) &&
           d.raw.lastPoint >= 0 && d.raw.lastPoint < std::min(points, std::max(settings.maxPoints, 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const viewer::FileFormat* const row =
        viewer::FormatOfCode(static_cast<char>(FUZZ_FORMAT_CODE));
    if (row == nullptr) {
        std::abort();  // the build names a row the table does not have
    }
    const viewer::FileFormat& format = *row;
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    (void)viewer::RecogniseFormats(image);

    viewer::InputFile file;
    file.name = "fuzz";
    file.code = format.code;
    file.image = image;
    file.settings.wavelength = {1.54180F, 1.54056F, 1.54439F, 1.39222F};
    switch (size > 1 ? data[1] % 4 : 0) {
        case 1:
            file.settings.maxPoints = 16;
            file.settings.maxReflections = 16;
            break;
        case 2:
            file.settings.maxPoints = viewer::kLargestPattern;
            file.settings.maxReflections = viewer::kLargestPattern;
            break;
        default:
            break;  // the classic capacities
    }
    file.companionExists = size > 0 && (data[0] & 1) != 0;
    if (format.files == viewer::FileSet::Sr4Pair) {
        // The data file, then after a form feed the plot file.
        const std::size_t split = image.find('\f');
        file.image = image.substr(0, split);
        if (split != std::string_view::npos) {
            file.companion = image.substr(split + 1);
        }
    } else if (format.files == viewer::FileSet::GsasPair) {
        // Whole point records, then the reflection file.
        const std::size_t split = size > 4 ? (data[0] * 36U) % size : size;
        file.image = image.substr(0, split);
        file.companion = image.substr(split);
    }
    const auto out = std::make_unique<viewer::PlotData>();
    viewer::ReportLines report;
    const fixedio::ReadStatus status = format.read(file, *out, report);
    if (!CountsAreSane(*out, file.settings)) {
        std::abort();
    }
    if (!status.IsOk()) {
        return 0;
    }
    const bool isRaw = out->kind != viewer::DataKind::RefinementPlot;
    if (!(isRaw ? out->raw.step > 0.0F : out->scan.stepWidth > 0.0F)) {
        std::abort();
    }
    const auto state = std::make_unique<viewer::ViewerState>();
    const int plotNo = size > 0 ? 1 + data[size - 1] % viewer::kMaxRawPlots : 1;
    viewer::ApplyPlotData(std::move(*out), plotNo, *state);
    if (state->reflections.TotalCount() > state->reflections.Capacity() ||
        state->scan.lastPoint >= static_cast<int>(state->pattern.yObs.size())) {
        std::abort();
    }
    return 0;
}
