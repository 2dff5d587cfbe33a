#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// torvik without a user: "--export OUT" draws the plot of the files on the command line as the
// screen shows it and writes it as PNG or SVG, or as the EPS or HP-GL page of the Print menu,
// then ends. No window, no script, no title wait.
//
//     torvik --export OUT [--video vga|ega|herc] [--window A:B] [--scale N]
//            [--format png|svg|eps|hpgl] [switch] FILE...
//
// OUT's extension chooses the format. An OUT that ends in "/" or names a folder writes one
// file per input into that folder, named after the input (--format, png by default).

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;
struct ReadingOptions;

// Exit statuses of an export.
constexpr int kExportWritten = 0;     // every file was written
constexpr int kExportReadFailed = 1;  // an input could not be read (or an output written)
constexpr int kExportBadOptions = 2;  // nothing was read or written

enum class ExportFormat { Png, Svg, Eps, Hpgl };

struct ExportOptions {
    std::string out;
    bool toFolder = false;
    ExportFormat format = ExportFormat::Png;
    std::string video;  // "" leaves the adapter to VPC_VIDEO
    bool hasWindow = false;
    float windowStart = 0.0F;
    float windowEnd = 0.0F;
    int scale = 1;
    // The inputs as the viewer's command line takes them, one group per plot: everything in
    // one group for a single OUT (several raw files make one plot), a switch and its file per
    // group when writing to a folder.
    std::vector<std::vector<std::string>> plots;
    std::vector<std::string> outputs;  // the file each plot goes to
};

// Reads the export's arguments; false with `error` (one line, without the program name) when
// they cannot be used. Checks that OUT's folder exists and can be written.
bool ParseExportOptions(const std::vector<std::string>& args,
                        ExportOptions& options,
                        std::string& error);

// Reads one plot's files (`args` as the viewer's command line takes them) into `state` without
// a user, with the reading options; false, after saying why on standard error, when they could
// not be read. Shared by --export and --figure.
bool LoadPlotUnattended(platform::Pc& pc,
                        ViewerState& state,
                        const ReadingOptions& options,
                        const std::vector<std::string>& args);

// Runs the export and returns its exit status; messages go to standard error.
int RunExport(const std::vector<std::string>& args, std::string_view programPath);

}  // namespace viewer
