#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// torvik without a user: "--figure OUT" reads the files on the command line with the viewer's
// readers and switches and writes a publication figure of them (PDF, SVG, EPS or PNG, chosen by
// OUT's extension), then ends. It never goes through the emulated screen.
//
//     torvik --figure OUT [--size WxH{mm|cm|in}] [--dpi N] [--font-size PT] [--title TEXT|file]
//            [--x 2theta|d|q] [--y linear|sqrt|log] [--window A:B] [--legend] [--mono]
//            [reading options] [switch] FILE...

#include <string>
#include <string_view>
#include <vector>

#include "viewer/figure/figure_drawing.h"

namespace viewer {

// Exit statuses, as for --export.
constexpr int kFigureWritten = 0;
constexpr int kFigureFailed = 1;      // an input could not be read, or the figure not drawn
constexpr int kFigureBadOptions = 2;  // nothing was read or written

struct FigureOptions {
    std::string out;
    FigureStyle style;
    XQuantity x = XQuantity::TwoTheta;
    std::string title;  // "" none
    bool titleFromFile = false;
    std::vector<std::string> inputs;  // the viewer's command line: switches and files
};

// Reads the figure's arguments (the reading options already taken out); false with `error`
// (one line naming the option) when they cannot be used. Checks that OUT's folder exists.
bool ParseFigureOptions(const std::vector<std::string>& args,
                        FigureOptions& options,
                        std::string& error);

// Runs the figure and returns its exit status; messages go to standard error.
int RunFigure(const std::vector<std::string>& args, std::string_view programPath);

}  // namespace viewer
