#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the console programs, which ask for everything else: nothing, or a
// request for their help text.

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace fixedio {

// No arguments: nullopt (the program goes on). "--help" or "-h" alone: `help` on `out`, status
// 0. Anything else: "PROGRAM: unknown option ARG" and `help` on `errors`, status 2. No file is
// touched either way.
std::optional<int> HandleHelpOption(std::string_view program,
                                    std::string_view help,
                                    std::span<const std::string_view> args,
                                    std::ostream& out,
                                    std::ostream& errors);

}  // namespace fixedio
