// halvoren: turns a diffractometer raw file into VCT data files, one per data set.

#include <filesystem>
#include <iostream>

#include "reformat/halvoren.h"

int main() {
    reformat::HalvorenIo io{std::cin, std::cout, std::cerr, std::filesystem::path(".")};
    const int status = reformat::RunHalvoren(io);
    std::cout.flush();
    return status;
}
