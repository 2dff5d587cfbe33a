// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the figure module, the one name torvik looks up in it.

#include <string>

#include "viewer/figure/figure_drawing.h"

extern "C" __attribute__((visibility("default"))) bool TorvikDrawFigure(
    const viewer::FigureData* data,
    const viewer::FigureStyle* style,
    std::string* bytes,
    std::string* error) {
    return viewer::DrawFigure(*data, *style, *bytes, *error);
}
