#pragma once
// The vctesd program: the conversion of one file in either direction with its file handling,
// the full-screen form that asks for it, and the command-line form for scripts.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "vctesd/conversion.h"

namespace platform {
class Pc;
}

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

// Reads the input, converts it and writes the output (replacing a file of that name, but never
// the input itself, and through a temporary file so that a failure leaves no partial file).
ConversionOutcome Convert(const ConversionRequest& request);

// The lines reported after a conversion that wrote placeholders; empty when there were none.
std::string PlaceholderNote(const ConversionOutcome& outcome);

// vctesd --to-esd IN [OUT] | --to-vct IN [OUT] | --help. Returns the exit status.
int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// The full-screen program on the virtual PC. Ends the process.
[[noreturn]] void RunFormProgram(platform::Pc& pc);

}  // namespace vctesd
