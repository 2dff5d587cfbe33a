#pragma once
// A headless Pc driven by an inline script, for the platform tests.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"

namespace platformtest {

inline std::unique_ptr<platform::Pc> MakePc(const std::string& script,
                                            const std::string& video = "vga",
                                            const std::string& startTime = "",
                                            const std::string& logPath = "") {
    platform::PcOptions options;
    options.backend = "headless";
    options.video = video;
    options.scriptText = script;
    options.startTime = startTime;
    options.logPath = logPath;
    options.hasMouse = true;
    std::string error;
    int status = 0;
    std::unique_ptr<platform::Pc> pc = platform::Pc::Create(options, error, status);
    EXPECT_TRUE(pc) << error;
    return pc;
}

}  // namespace platformtest
