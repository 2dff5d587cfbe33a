#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the reader fixtures and running a reader on a fresh viewer state.

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "tests/viewer_input/cu_state.h"
#include "viewer/core/state.h"
#include "viewer/input/file_formats.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/reader_support.h"

namespace viewer::testing {

inline std::string Fixture(const std::string& relative) {
    std::ifstream in(std::string(READER_FIXTURES_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An input file of the given bytes (and companion), read with format code `code`.
inline InputFile Image(std::string_view image,
                       char code = ' ',
                       std::optional<std::string_view> companion = std::nullopt,
                       std::string_view name = "plotinfo",
                       bool companionExists = false) {
    InputFile file;
    file.name = name;
    file.image = image;
    file.code = code;
    file.companion = companion;
    file.companionExists = companionExists;
    return file;
}

struct Reading {
    std::unique_ptr<ViewerState> state = CuState();
    std::int32_t reflectionCount = -7;
    ReportLines report;
    fixedio::ReadStatus status;
    DataKind kind = DataKind::RefinementPlot;

    // Runs a reader with the preferences of `state` and, as the viewer does, puts what it read
    // in place only when the read succeeded (a raw pattern as raw plot `plotNo`).
    fixedio::ReadStatus Run(ReadFunction read, InputFile file, int plotNo = 1) {
        file.settings = SettingsOf(*state);
        const auto data = std::make_unique<PlotData>();
        status = read(file, *data, report);
        if (status.IsOk()) {
            kind = data->kind;
            ApplyPlotData(std::move(*data), plotNo, *state);
            if (kind != DataKind::RawPattern) {
                reflectionCount = state->reading.reflectionCount;
            }
        }
        return status;
    }

    bool Reports(std::string_view line) const {
        for (const std::string& l : report) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace viewer::testing
