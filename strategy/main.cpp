// SPDX-License-Identifier: GPL-3.0-or-later
// meridos: variable-count-time data-collection strategy for a powder diffractometer. Asks for the
// scan, the tube and the sample on the console, writes MERIDOS.OUT and, on request, COMMAND.LIS
// in the current directory.

#include <ctime>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "strategy/console.h"
#include "strategy/meridos.h"
#include "strategy/run_parameters.h"

namespace {

strategy::RunClock ReadSystemClock() {
    const std::time_t now = std::time(nullptr);
    strategy::RunClock clock;
    if (const std::tm* local = std::localtime(&now); local != nullptr) {
        clock.hour = local->tm_hour;
        clock.minute = local->tm_min;
        clock.day = local->tm_mday;
        clock.month = local->tm_mon + 1;
        clock.year = local->tm_year + 1900;
    }
    return clock;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (const auto status = strategy::HandleOptions(args, std::cout, std::cerr)) {
        return *status;
    }
    auto state = std::make_unique<strategy::MeridosState>();
    strategy::Console console(std::cin, std::cout);
    const int status = strategy::RunMeridos(console, std::cerr, ".", ReadSystemClock, *state);
    std::cout.flush();
    return status;
}
