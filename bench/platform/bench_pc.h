#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual PC the benchmarks draw on: headless, with an empty script, in graphics mode.

#include <memory>
#include <string>

#include "platform/pc.h"

namespace benchsupport {

// Null when the machine cannot be made (the benchmark then reports an error).
inline std::unique_ptr<platform::Pc> MakeGraphicsPc(const char* video = "vga") {
    platform::PcOptions options;
    options.backend = "headless";
    options.video = video;
    options.scriptText = "";
    std::string error;
    int status = 0;
    auto pc = platform::Pc::Create(options, error, status);
    if (pc) {
        pc->SetVideoMode(platform::VideoMode::Graphics);
    }
    return pc;
}

}  // namespace benchsupport
