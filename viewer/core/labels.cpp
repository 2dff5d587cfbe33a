// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/labels.h"

#include <algorithm>
#include <cmath>

#include "fixedio/rounding.h"
#include "fixedio/writing.h"
#include "viewer/core/state.h"

namespace viewer {

// The result stays hidden (default placement) when the window has no width, the column falls
// outside pixLeft..pixRight, or the text is all blanks. The column comes from pixelX under
// kBindPixels; under any other binding it comes from 2-theta.
LabelPlacement PlaceLabel(const ViewerState& state, int labelNo) {
    const PlotWindow& w = state.window;
    const Label& label = state.labels.At(labelNo);
    const int binding = state.labels.labelBinding;
    LabelPlacement place;
    long column = label.pixelX;
    if (binding != kBindPixels) {
        if (!(w.winSpan > 0.0F)) {
            return place;
        }
        // 2-theta is mapped linearly from winStart..winStart+winSpan onto pixLeft..pixRight.
        // Example: winStart 10, winSpan 20, pixLeft 100, pixRight 500 and 2-theta 15 give 5 * 400
        // / 20 + 100 = 200.
        const double c = static_cast<double>(label.twoTheta - w.winStart) *
                             (w.pixRight - w.pixLeft) / static_cast<double>(w.winSpan) +
                         w.pixLeft;
        // A non-finite or far-off value is dropped before the Int32 conversion. One pixel of slack
        // lets a value just past an edge reach the rounded column test below.
        if (!std::isfinite(c) || c < w.pixLeft - 1.0 || c > w.pixRight + 1.0) {
            return place;
        }
        column = fixedio::Int32(c);
    }
    if (column < w.pixLeft || column > w.pixRight) {
        return place;
    }
    long row = label.pixelY;
    if (binding == kBindTwoThetaIntensity) {
        // Intensity 0 maps to pixBottom and winYMax maps to pixTop. Example: pixBottom 400, pixTop
        // 100, winYMax 1000 and intensity 500 give row 250.
        const double r = w.pixBottom - static_cast<double>(w.pixBottom - w.pixTop) *
                                           static_cast<double>(label.intensity) /
                                           static_cast<double>(w.winYMax);
        // A row far off the screen is as good as the frame's top or far below the bottom.
        row = std::isfinite(r) ? fixedio::Int32(std::clamp(r, -1.0e6, 1.0e6))
                               : static_cast<long>(w.pixTop);
    }
    row = std::max<long>(row, w.pixTop);
    place.length = static_cast<int>(label.text.Trimmed().size());
    if (label.orientation == kLabelUp) {
        // Example: a five-character upward label with pixTop 20 needs row at least 20 + 40 - 8 =
        // 52.
        row = std::max<long>(row, w.pixTop + 8L * place.length - 8);
    }
    place.isShown = place.length > 0;
    // The stored x and y are the computed column and row less 3 pixels each.
    place.x = static_cast<int>(column) - 3;
    place.y = static_cast<int>(row) - 3;
    return place;
}

std::string LabelFileText(const LabelTable& labels) {
    using fixedio::F;
    using fixedio::I;
    std::string text;
    // Labels are numbered from 1 to labelCount, the same numbering that At takes.
    for (int k = 1; k <= labels.labelCount; ++k) {
        const Label& label = labels.At(k);
        (void)fixedio::WriteInt(text, I(4), label.pixelX);
        (void)fixedio::WriteInt(text, I(4), label.pixelY);
        (void)fixedio::WriteReal(text, F(7, 2), label.twoTheta);
        (void)fixedio::WriteReal(text, F(8, 0), label.intensity);
        (void)fixedio::WriteInt(text, I(2), label.orientation);
        // The " !" separator comes after the I2 orientation field; the rest of the line is the
        // label text as stored.
        text += " !";
        text += label.text.View();
        text += '\n';
    }
    return text;
}

}  // namespace viewer
