#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The file work of vctesd: the conversion of one file in either direction with its file
// handling (default extensions, names in any case, safe writing), and the command line.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "vctesd/conversion.h"

namespace vctesd {

enum class Direction { ToEsd = 1, ToVct = 2 };

// `name` as typed, with `extension` (".VCT", ".ESD") appended when its last part has no dot.
std::string WithDefaultExtension(std::string_view name, std::string_view extension);

struct ConversionRequest {
    Direction direction = Direction::ToEsd;
    std::string input;   // as typed; the default extension is added here
    std::string output;  // as typed; the default extension is added here
};

struct ConversionOutcome {
    Direction direction = Direction::ToEsd;
    int errorNumber = 0;  // 0 on success; else a DOS-style error number for the message
    std::string message;  // what went wrong, or what was converted
    std::string inputPath;
    std::string outputPath;
    int pointCount = 0;
    ConversionReport report;
};

// A file name as typed, looked up without regard to case.
struct NameLookup {
    bool exists = false;
    std::string path;       // the name on disk, or where a new file goes
    std::string ambiguity;  // "NAME matches A and B" when no name matches exactly; else empty
};
NameLookup FindFileName(const std::string& typed);

// True when both names are one existing file.
bool IsSameFile(const std::string& input, const std::string& output);

// Reads the input, converts it and writes the output (replacing a file of that name, but never
// the input itself, and through a temporary file so that a failure leaves no partial file).
// Both names are found without regard to case; a name that two files match, none exactly, is
// refused.
ConversionOutcome Convert(const ConversionRequest& request);

// The lines reported after a conversion: an ESD file that ended before all its points, points
// written with placeholders. Empty when there is nothing to say.
std::string ConversionNotes(const ConversionOutcome& outcome);

// vctesd --to-esd IN [OUT] | --to-vct IN [OUT] | --help. Returns the exit status.
int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vctesd
