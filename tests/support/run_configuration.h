#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where a torvik process that a test starts keeps its preferences: a file of its own in the
// test's folder (the one test_main names in TORVIK_CONFIG). Every run of a test then starts from
// the defaults, as its goldens were taken, whatever an earlier run of the same test saved.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// `run` names the run uniquely within its test (the name of its work folder does).
inline std::string RunConfigurationPath(const std::string& run) {
    const char* own = std::getenv("TORVIK_CONFIG");
    const std::filesystem::path folder = own != nullptr && *own != '\0'
                                             ? std::filesystem::path(own).parent_path()
                                             : std::filesystem::temp_directory_path();
    return (folder / ("run_" + run) / "torvik.cfg").string();
}

}  // namespace testsupport
