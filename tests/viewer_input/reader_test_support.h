#pragma once
// Loading the reader fixtures and running a reader on a fresh viewer state.

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "tests/viewer_input/cu_state.h"
#include "viewer/core/state.h"
#include "viewer/input/reader_support.h"

namespace viewer::testing {

inline std::string Fixture(const std::string& relative) {
    std::ifstream in(std::string(READER_FIXTURES_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Reading {
    std::unique_ptr<ViewerState> state = CuState();
    std::int16_t reflectionCount = -7;
    ReportLines report;
    fixedio::ReadStatus status;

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
