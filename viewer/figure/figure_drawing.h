#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A publication figure drawn with cairo: the Rietveld plot of a refinement (observed points,
// calculated line, background, difference band, a row of reflection ticks per phase) or up to
// four raw patterns, as PDF, SVG, EPS or PNG bytes. Gets data, never a path.

#include <string>
#include <vector>

#include "viewer/figure/figure_layout.h"

namespace viewer {

enum class FigureFormat { Pdf, Svg, Eps, Png };

// One raw pattern as it is drawn: offsets and scale already applied.
struct FigureCurve {
    std::vector<double> x;
    std::vector<double> y;
    std::string name;
};

// One phase: the abscissae of its reflections and its name ("" when the file gives none).
struct FigurePhase {
    std::vector<double> ticks;
    std::string name;
};

// What is drawn, in the abscissa's quantity (2-theta, d or Q), x ascending.
struct FigureData {
    bool isRefinement = true;
    std::vector<double> x;  // the refinement curves' abscissae
    std::vector<double> obs;
    std::vector<double> calc;
    std::vector<double> diff;  // empty when there is no difference curve
    std::vector<double> back;  // empty when the file has no background
    std::vector<FigurePhase> phases;
    std::vector<FigureCurve> raw;  // raw patterns (isRefinement false), up to four
    std::string xTitle;
    std::string yTitle;
    std::string title;  // "" for none
};

struct FigureStyle {
    FigureFormat format = FigureFormat::Pdf;
    double widthPt = kDefaultWidthPt;
    double heightPt = kDefaultHeightPt;
    double fontPt = 8.0;
    int dpi = 300;
    YScale yScale = YScale::Linear;
    bool legend = false;
    bool mono = false;
    bool hasWindow = false;  // else the whole range of the data
    double windowLow = 0.0;
    double windowHigh = 0.0;
};

// The colours of the figure as 0xRRGGBB: observed, calculated, background, difference and
// then one per phase (cycled), and one per raw pattern.
struct FigurePalette {
    unsigned observed;
    unsigned calculated;
    unsigned background;
    unsigned difference;
    std::vector<unsigned> phases;
    std::vector<unsigned> patterns;
};

// The default palette (colour-blind safe, apart in grey too) or black and white.
FigurePalette PaletteOf(bool mono);

// Draws the figure; false with `error` when cairo could not (nothing to draw in the window,
// a surface that failed).
bool DrawFigure(const FigureData& data,
                const FigureStyle& style,
                std::string& bytes,
                std::string& error);

// cairo and its libraries live in a module of their own (torvik-figure.so), which torvik loads
// only to draw a figure, so that no other run maps them: DrawFigure behind a C entry.
constexpr const char* kFigureModuleName = "torvik-figure.so";
constexpr const char* kFigureModuleEntry = "TorvikDrawFigure";
using DrawFigureEntry = bool (*)(const FigureData* data,
                                 const FigureStyle* style,
                                 std::string* bytes,
                                 std::string* error);
// Readies what every figure needs before there is one to draw (fontconfig's configuration and
// font lists), so that it can be done while the files are read; with false, lets go of it
// again when no figure is drawn (DrawFigure lets go of it itself).
constexpr const char* kFigureFontsEntry = "TorvikFigureFonts";
using FigureFontsEntry = void (*)(bool ready);
void FigureFonts(bool ready);

}  // namespace viewer

extern "C" void TorvikFigureFonts(bool ready);
extern "C" bool TorvikDrawFigure(const viewer::FigureData* data,
                                 const viewer::FigureStyle* style,
                                 std::string* bytes,
                                 std::string* error);
