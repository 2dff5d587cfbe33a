#pragma once
// The halvoren console program: asks for the raw file, walks it data set by data set, and
// writes each set as a new VCT data file under the name and title the user gives.

#include <filesystem>
#include <iosfwd>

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

// Runs the whole dialogue. Never overwrites a file: an output name that exists is refused and
// asked again. A file is only left on disk when it was written completely.
int RunHalvoren(HalvorenIo& io);

}  // namespace reformat
