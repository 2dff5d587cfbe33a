#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The mapping from data (2-theta, counts) to screen pixels that every curve, axis and the
// cursor read-out share, in 32-bit reals as the plot has always computed it.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fixedio/rounding.h"
#include "viewer/core/state.h"

namespace viewer {

// Column of a 2-theta value: pixLeft + NINT((t - winStart) / winSpan * (pixRight - pixLeft)).
inline int ColumnOf(const PlotWindow& w, float twoTheta) {
    return w.pixLeft +
           fixedio::Nint32(static_cast<double>((twoTheta - w.winStart) / w.winSpan *
                                               static_cast<float>(w.pixRight - w.pixLeft)));
}

// Pixel height above pixUpperBottom of a count value in the upper window (linear or root
// scale); values below winYMin are taken as winYMin.
inline int HeightOf(const PlotWindow& w, float value) {
    const float v = std::max(w.winYMin, value);
    const auto rows = static_cast<float>(w.pixUpperBottom - w.pixTop);
    if (w.rootScale != 0) {
        return fixedio::Nint32(static_cast<double>(std::sqrt(v - w.winYMin) * rows /
                                                   std::sqrt(w.winYMax - w.winYMin)));
    }
    return fixedio::Nint32(static_cast<double>((v - w.winYMin) * rows / (w.winYMax - w.winYMin)));
}

// Row of a count value in the upper window, never above the top of the screen.
inline int RowOf(const PlotWindow& w, float value) {
    return w.pixUpperBottom - std::min<int>(HeightOf(w, value), w.pixUpperBottom);
}

// How a curve steps through the data grid: point i lies at column NINT(x0 + (i - i0) * p).
struct CurveStepping {
    int firstIndex = 0;           // i0
    float firstColumn = 0.0F;     // x0
    float pixelsPerPoint = 0.0F;  // p

    int ColumnOfIndex(int i) const {
        return fixedio::Nint32(
            static_cast<double>(firstColumn + static_cast<float>(i - firstIndex) * pixelsPerPoint));
    }
};

// Stepping for a grid of `step` starting at `start` (plus an X offset for raw plots).
inline CurveStepping SteppingFor(const PlotWindow& w, float start, float step) {
    const auto width = static_cast<float>(w.pixRight - w.pixLeft);
    CurveStepping s;
    s.pixelsPerPoint = width * step / w.winSpan;
    s.firstIndex = std::max(0, fixedio::Nint32(static_cast<double>((w.winStart - start) / step)));
    s.firstColumn =
        (step * static_cast<float>(s.firstIndex) + start - w.winStart) * width / w.winSpan +
        static_cast<float>(w.pixLeft);
    return s;
}

// True when the window can be drawn at all: a positive 2-theta span and intensity range.
inline bool WindowIsDrawable(const PlotWindow& w) {
    return w.winSpan > 0.0F && w.winYMax > w.winYMin && std::isfinite(w.winSpan) &&
           std::isfinite(w.winYMax) && std::isfinite(w.winYMin) && w.pixRight > w.pixLeft &&
           w.pixUpperBottom > w.pixTop;
}

// d-spacing of a 2-theta value with the factor the axis labels and the read-out use.
inline float DSpacing(float wavelength, float twoTheta) {
    return wavelength / 2.0F / std::sin(twoTheta * 0.0087264F);
}

}  // namespace viewer
