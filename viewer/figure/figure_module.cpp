// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of the figure module, the names torvik looks up in it.

#include <string>

#include "viewer/figure/figure_drawing.h"

extern "C" __attribute__((visibility("default"))) bool TorvikDrawFigure(
    const viewer::FigureData* data,
    const viewer::FigureStyle* style,
    std::string* bytes,
    std::string* error) {
    return viewer::DrawFigure(*data, *style, *bytes, *error);
}

extern "C" __attribute__((visibility("default"))) void TorvikFigureFonts(bool ready) {
    viewer::FigureFonts(ready);
}
