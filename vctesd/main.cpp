// vctesd: converts a VCT data file into a GSAS ESD file or back, through a full-screen form
// or, for scripts, from the command line.

#include <iostream>
#include <string_view>
#include <vector>

#include "platform/pc.h"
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
    auto pc = platform::Pc::Start(options);
    vctesd::RunFormProgram(*pc);
}
