// SPDX-License-Identifier: GPL-3.0-or-later
// vctesd: converts a VCT data file into a GSAS ESD file or back, through a full-screen form
// or, for scripts, from the command line.

#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/pc.h"
#include "platform/program_end.h"
#include "vctesd/file_conversion.h"
#include "vctesd/form_program.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::vector<std::string_view> args(argv + 1, argv + argc);
        return vctesd::RunCommandLine(args, std::cout, std::cerr);
    }
    platform::PcOptions options;
    options.preferred = platform::DefaultBackend::Terminal;
    options.programPath = argv[0];
    options.title = "vctesd";
    try {
        // The machine is gone (the terminal restored) before the status is returned.
        const std::unique_ptr<platform::Pc> pc = platform::Pc::Start(options);
        return vctesd::RunFormProgram(*pc);
    } catch (const platform::ProgramEnd& end) {
        return end.status;
    }
}
