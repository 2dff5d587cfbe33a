#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the halvoren dialogue in a fresh temporary folder with a raw file and piped answers.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "reformat/halvoren.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace reformat_test {

// A fresh folder per test, removed afterwards.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("halvoren_") {}
};

struct Run {
    int status = 0;
    std::string console;
    std::string errors;
};

inline Run RunHalvorenIn(const std::filesystem::path& dir, std::string_view answers) {
    std::istringstream in{std::string(answers)};
    std::ostringstream console;
    std::ostringstream errors;
    reformat::HalvorenIo io{in, console, errors, dir};
    Run run;
    run.status = reformat::RunHalvoren(io);
    run.console = console.str();
    run.errors = errors.str();
    return run;
}

// A point line as the controller writes it: 2-theta F7.3, one blank, counts I8.
inline std::string PointLine(double twoTheta, long counts) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%7.3f %8ld\n", twoTheta, counts);
    return buffer;
}

}  // namespace reformat_test
