#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// torvik run headless on the bundled example with a script, and its snapshots compared pixel
// by pixel with reviewed goldens (UPDATE_GOLDEN=1 writes them).

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/render.h"
#include "tests/support/golden.h"
#include "tests/support/run_configuration.h"

namespace e2eplot {

namespace fs = std::filesystem;

struct TorvikRun {
    int status = -1;
    std::string out;
    fs::path dir;
};

// A fresh folder for one run, holding a copy of the example plot and its curve companion.
inline fs::path MakeExampleDir(const std::string& name) {
    const fs::path dir = fs::path(TEST_BINARY_DIR) / "e2e_plot" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "plotinfo", dir / "plotinfo");
    fs::copy_file(fs::path(EXAMPLES_DIR) / "plotinfo.bin", dir / "plotinfo.bin");
    return dir;
}

// Runs torvik on a copy of the example in a fresh folder; the script's snaps land there too.
inline TorvikRun RunTorvikOnExample(const std::string& name,
                                    const std::string& script,
                                    const std::string& video = "vga") {
    TorvikRun run;
    run.dir = MakeExampleDir(name);
    testsupport::WriteFileBytes(run.dir / "script", script);
    const std::string command =
        "cd '" + run.dir.string() + "' && TORVIK_CONFIG='" +
        testsupport::RunConfigurationPath(name) + "' VPC_BACKEND=headless VPC_VIDEO=" + video +
        " VPC_SCRIPT=script VPC_LOG=beeps.log "
        "VPC_TIME=2024-01-01T12:00:00 '" TORVIK_BIN "' plotinfo >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    run.status = raw >= 0 ? (raw >> 8) & 0xFF : -1;
    run.out = testsupport::ReadFileBytes(run.dir / "stdout.txt");
    return run;
}

// Compares the snapshot with its reviewed golden pixel by pixel (PNG encodings may differ);
// UPDATE_GOLDEN=1 writes the snapshot as the new golden.
inline void ExpectSnapMatches(const TorvikRun& run,
                              const std::string& snap,
                              const std::string& golden) {
    ASSERT_EQ(run.status, 0) << testsupport::ReadFileBytes(run.dir / "stderr.txt");
    ASSERT_TRUE(fs::exists(run.dir / snap)) << snap;
    const fs::path goldenPath = fs::path(TEST_SOURCE_DIR) / "e2e_plot" / "golden" / golden;
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        testsupport::WriteFileBytes(goldenPath, testsupport::ReadFileBytes(run.dir / snap));
        return;
    }
    platform::RgbImage got;
    platform::RgbImage want;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((run.dir / snap).string(), got, error)) << error;
    ASSERT_TRUE(platform::ReadPng(goldenPath.string(), want, error)) << error;
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    for (std::size_t i = 0; i < want.rgb.size(); ++i) {
        if (got.rgb[i] != want.rgb[i]) {
            const auto pixel = static_cast<int>(i / 3);
            FAIL() << golden << ": first different pixel at (" << pixel % want.width << ", "
                   << pixel / want.width << ")";
        }
    }
}

}  // namespace e2eplot
