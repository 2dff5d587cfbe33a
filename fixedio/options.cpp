// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/options.h"

namespace fixedio {

// Only two outcomes end the program: a lone help flag, which returns 0, or any other argument
// list, which returns 2. The error message names just the first argument, even when several were
// given.
std::optional<int> HandleHelpOption(std::string_view program,
                                    std::string_view help,
                                    std::span<const std::string_view> args,
                                    std::ostream& out,
                                    std::ostream& errors) {
    if (args.empty()) {
        return std::nullopt;
    }
    // "-h" followed by anything else is not a help request: it falls through to the unknown-option
    // error.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << help;
        return 0;
    }
    errors << program << ": unknown option " << args[0] << "\n" << help;
    return 2;
}

}  // namespace fixedio
