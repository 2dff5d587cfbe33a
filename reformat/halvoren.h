#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The halvoren console program: asks for the raw file, walks it data set by data set, and
// writes each set as a new VCT data file under the name and title the user gives.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

namespace reformat {

struct HalvorenIo {
    std::istream& answers;          // one answer per line (a terminal or a pipe)
    std::ostream& console;          // prompts and messages
    std::ostream& errors;           // the message that ends the program on a failure
    std::filesystem::path workDir;  // relative file names are taken from here
};

// Exit statuses of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // missing file, unreadable point line, too many points, a raw
                                 // file cut inside a data set, no answer, a write failure
constexpr int kExitUsage = 2;    // an unknown option

// What `halvoren --help` prints.
inline constexpr std::string_view kHalvorenHelp =
    "Usage: halvoren [--help]\n"
    "\n"
    "Turns the raw file that a diffractometer controller writes while it runs a meridos\n"
    "command file into VCT data files: one file per data set, every point with its 2-theta,\n"
    "its counts and the counting time it was measured with.\n"
    "\n"
    "It asks, one answer per line:\n"
    "  the name of the raw file (empty: COMMAND.RES), then for every data set found the\n"
    "  name of a new VCT data file and a title of up to 50 characters.\n"
    "\n"
    "Files (names found without regard to case):\n"
    "  reads   the raw file; a data set runs from its \"*HED\" line (and four header lines)\n"
    "          through \"*TOP\" and the points to \"*END\"; \"*NEW TIME\" lines set the\n"
    "          counting time, and a fixed-time header names its own\n"
    "  writes  one new VCT data file per data set; an existing file is never replaced\n";

// Handles the command line: nothing to handle (nullopt, the dialogue runs), --help or -h (the
// help text on `out`, kExitOk), anything else (the help text on `errors`, kExitUsage). No file
// is touched.
std::optional<int> HandleOptions(std::span<const std::string_view> args,
                                 std::ostream& out,
                                 std::ostream& errors);

// Runs the whole dialogue. Never overwrites a file: an output name that exists is refused and
// asked again. A file is only left on disk when it was written completely.
int RunHalvoren(HalvorenIo& io);

}  // namespace reformat
