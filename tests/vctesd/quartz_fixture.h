#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A small VCT file of two blocks and the ESD file it converts to, shared by the conversion tests
// of the command line and of the form.

#include "tests/support/temp_dir.h"

namespace vctesdtest {

inline constexpr const char* kVct =
    "h1\nh2\nh3\nh4\n"
    "  10.000   0.020  10.120     Quartz, 2 blocks\n"
    "  2.00       400  2.00       100  2.00        81  2.00        64  2.00        49\n"
    "  3.00       900  3.00       300\n";

inline constexpr const char* kEsd =
    "                                  Quartz, 2 blocks                              \n"
    "BANK    1          7         2 CONST       1000.00      2.00     0     0     ESD\n"
    "  200.00   10.00   50.00    5.00   40.50    4.50   32.00    4.00   24.50    3.50\n"
    "  300.00   10.00  100.00    5.77                                                ";

class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("vctesd_") {}
};

}  // namespace vctesdtest
