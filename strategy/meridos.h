#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One run of meridos from the first question to the closed files: dialogue, report header,
// block division, intensity model, time allocation, report tables and the optional command file.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

#include "strategy/console.h"
#include "strategy/intensity_model.h"
#include "strategy/run_parameters.h"

namespace strategy {

// Everything a run works on; about half a megabyte, so it is made once and never on the stack.
struct MeridosState {
    RunParameters params;
    BlockTable blocks;
    PointFactors factors;
};

// What `meridos --help` prints.
inline constexpr std::string_view kMeridosHelp =
    "Usage: meridos [--help]\n"
    "\n"
    "Works out a variable-count-time strategy for a powder diffractometer: the scan is cut\n"
    "into blocks and each block gets its own step counting time, so that the weak high-angle\n"
    "blocks are counted longer while the whole scan keeps the total time you give.\n"
    "\n"
    "It asks, one answer per line (an empty answer takes the default shown as [D: ...]):\n"
    "  start and stop angle, step width and block width (degrees 2-theta), total counting\n"
    "  time and minimum step time (seconds), tube target, monochromator, thermal vibration\n"
    "  B, mu-R of a Debye-Scherrer sample (0 for a flat plate), crystal system and,\n"
    "  optionally, the chemical formula; then whether to write the diffractometer program\n"
    "  and whether to add a fixed-time scan to it.\n"
    "\n"
    "Files, in the current folder (names found without regard to case):\n"
    "  MERIDOS.OUT  the report, replaced only when a run completes\n"
    "  COMMAND.LIS  the program for a PW1710 controller, written (replacing the old one)\n"
    "               only when asked for\n"
    "It reads no files. Answers can be piped in, one per line.\n";

// Handles the command line: nothing to handle (nullopt, the dialogue runs), --help or -h (the
// help text on `out`, status 0), anything else (the help text on `errors`, status 2). No file
// is touched.
std::optional<int> HandleOptions(std::span<const std::string_view> args,
                                 std::ostream& out,
                                 std::ostream& errors);

// Runs one session: MERIDOS.OUT and COMMAND.LIS are written in `directory`; `clock` is read once,
// after the dialogue. Returns the exit status: 0 after a complete run, 1 after a fatal error (an
// answer that is not a number, the end of the input, a file that cannot be written, a scan whose
// times cannot be shared out), whose message goes to `errors`. MERIDOS.OUT is replaced only
// once the report is complete: a run that ends earlier leaves the old one as it was.
int RunMeridos(Console& console,
               std::ostream& errors,
               const std::filesystem::path& directory,
               const std::function<RunClock()>& clock,
               MeridosState& state);

}  // namespace strategy
