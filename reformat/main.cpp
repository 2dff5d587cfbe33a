// SPDX-License-Identifier: GPL-3.0-or-later
// halvoren: turns a diffractometer raw file into VCT data files, one per data set.

#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "reformat/halvoren.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (const auto status = reformat::HandleOptions(args, std::cout, std::cerr)) {
        return *status;
    }
    reformat::HalvorenIo io{std::cin, std::cout, std::cerr, std::filesystem::path(".")};
    const int status = reformat::RunHalvoren(io);
    std::cout.flush();
    return status;
}
