#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A headless Pc driven by an inline script, for the platform tests.

#include <memory>
#include <string>

#include "tests/support/headless_pc.h"

namespace platformtest {

inline std::unique_ptr<platform::Pc> MakePc(const std::string& script,
                                            const std::string& video = "vga",
                                            const std::string& startTime = "",
                                            const std::string& logPath = "") {
    return testsupport::MakeHeadlessPc(script, video, startTime, logPath);
}

}  // namespace platformtest
