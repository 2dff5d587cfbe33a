// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a simulated DBWS plot file and its ".bin" curve companion.
//   gen_plotfile OUT [--points N] [--phases N] [--reflections-per-phase N] [--start T]
//                [--step S] [--no-reflections] [--no-line-codes] [--position-only] [--seed N]
// OUT gets the plot file; the companion is OUT with its extension replaced by ".bin".

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "tools/plotfile/plotfile_gen.h"

namespace {

// Succeeds only when the whole text is consumed, so "12x", empty text and out-of-range values all
// fail; std::from_chars accepts no leading '+'.
bool ParseInt(std::string_view text, int& value) {
    const auto* end = text.data() + text.size();  // NOLINT
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Same rule as ParseInt: the whole text must be a number.
bool ParseDouble(std::string_view text, double& value) {
    const auto* end = text.data() + text.size();  // NOLINT
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened leaves the stream failed, so this reports both open and
    // write errors.
    return static_cast<bool>(out);
}

std::string CompanionPath(const std::string& path) {
    // Cuts at the first dot after the last slash: "out.plot.txt" gives "out.bin", "dir.v2/out"
    // gives "dir.v2/out.bin", and a name with no dot just gets ".bin" appended.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find('.', nameStart);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".bin";
}

}  // namespace

int main(int argc, char** argv) {
    const char* const usage =
        "usage: gen_plotfile OUT [--points N] [--phases N] [--reflections-per-phase N]\n"
        "                        [--start T] [--step S] [--no-reflections] [--no-line-codes]\n"
        "                        [--position-only] [--seed N]\n";
    // Help is honoured only as the first argument; anywhere else it is rejected as a bad argument.
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    // An output name that looks like an option is almost surely a mistyped command line.
    if (argc < 2 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    plotfile::Options options = plotfile::ExampleOptions();
    const std::string out = argv[1];
    // -1 means "not given"; only an explicit --phases replaces the example's two phases, and
    // --phases 0 leaves none.
    int phases = -1;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A value option given last lacks its value and falls through to the error branch.
        const bool hasValue = i + 1 < argc;
        bool ok = true;
        if (arg == "--points" && hasValue) {
            ok = ParseInt(argv[++i], options.points);
        } else if (arg == "--phases" && hasValue) {
            ok = ParseInt(argv[++i], phases);
        } else if (arg == "--reflections-per-phase" && hasValue) {
            ok = ParseInt(argv[++i], options.reflectionsPerPhase);
        } else if (arg == "--start" && hasValue) {
            ok = ParseDouble(argv[++i], options.start);
        } else if (arg == "--step" && hasValue) {
            ok = ParseDouble(argv[++i], options.step);
        } else if (arg == "--seed" && hasValue) {
            int seed = 0;
            ok = ParseInt(argv[++i], seed);
            // A negative seed wraps to a large unsigned value rather than being refused.
            options.seed = static_cast<std::uint32_t>(seed);
        } else if (arg == "--no-reflections") {
            options.withReflections = false;
        } else if (arg == "--no-line-codes") {
            options.style = plotfile::ReflectionStyle::NoLineCodes;
        } else if (arg == "--position-only") {
            options.style = plotfile::ReflectionStyle::PositionOnly;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "gen_plotfile: bad argument %s\n", argv[i]);
            return 2;
        }
    }
    if (phases >= 0) {
        options.phases = plotfile::ManyPhases(phases);
    }
    const plotfile::Generated g = plotfile::GeneratePlotFile(options);
    // The companion is attempted only after the plot file is written; the message names only OUT.
    if (!WriteFile(out, g.plot) || !WriteFile(CompanionPath(out), g.bin)) {
        std::fprintf(stderr, "gen_plotfile: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
