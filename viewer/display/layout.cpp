// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/layout.h"

#include <algorithm>

#include "fixedio/rounding.h"
#include "platform/pc.h"
#include "viewer/core/marker_layout.h"
#include "viewer/core/state.h"
#include "viewer/display/cursor.h"

namespace viewer {

void LayoutWindows(platform::Pc& pc, ViewerState& state) {
    const platform::VideoInfo video = pc.video.GetVideoConfig();
    const int width = video.numXPixels;
    const int height = video.numYPixels;
    std::int16_t& cursorColor = state.colors[ColorItem::Cursor];
    // 2 * (c / 2) + 1 sets the lowest bit, so a colour of 4 becomes 5 and 5 stays 5. This must
    // come before PrepareCursorImages, which colours the images with it.
    cursorColor = static_cast<std::int16_t>(2 * (cursorColor / 2) + 1);
    std::int16_t& borderColor = state.colors[ColorItem::Border];
    // In a two-colour mode the border colour can be at most 1.
    borderColor = static_cast<std::int16_t>(std::min<int>(borderColor, video.numColors - 1));
    PrepareCursorImages(pc, state);

    PlotWindow& w = state.window;
    // Everything is counted from the screen's bottom: on 480 rows the menu line is at 471, the
    // status line at 461 and the frame's bottom at 433.
    w.pixMenuLine = static_cast<std::int16_t>(height - 9);
    state.main.statusLineY = static_cast<std::int16_t>(height - 19);
    w.pixLeft = 32;
    w.pixRight = static_cast<std::int16_t>(width - 4);
    w.pixTop = 14;
    w.pixBottom = static_cast<std::int16_t>(height - 47);
    state.main.cursorX = static_cast<std::int16_t>((w.pixRight + w.pixLeft) / 2);
    state.main.cursorY = static_cast<std::int16_t>(w.pixBottom / 3);
    // The cursor lines depend on the frame, so they are prepared only after the geometry is set.
    PrepareCursorLines(state);
    LayoutBorders(state);
}

void LayoutBorders(ViewerState& state) {
    PlotWindow& w = state.window;
    const DisplayOptions& d = state.display;
    const auto frameRows = static_cast<float>(w.pixBottom - w.pixTop);
    // The difference window takes diffFraction of the frame's rows, and only while diffWindowOn is
    // 1. For example, 400 rows at 0.25 give 100 rows; with the window off, pixUpperBottom equals
    // pixBottom.
    w.pixUpperBottom = static_cast<std::int16_t>(
        w.pixBottom -
        fixedio::Nint32(static_cast<double>(frameRows * d.diffFraction *
                                            static_cast<float>(state.main.diffWindowOn))));
    w.pixZeroLine = static_cast<std::int16_t>(
        w.pixBottom -
        fixedio::Nint32(static_cast<double>(static_cast<float>(w.pixBottom - w.pixUpperBottom) *
                                            d.diffZeroFraction)));
    // Each phase takes kPhaseRowHeight rows from the upper window unless the markers are at the
    // top; at the bottom, the zero line moves up by the same strip.
    const int strip =
        d.markerPosition == kMarkersTop ? 0 : kPhaseRowHeight * state.reflections.phaseCount;
    if (d.markerPosition != kMarkersTop) {
        w.pixUpperBottom = static_cast<std::int16_t>(w.pixUpperBottom - strip);
    }
    if (d.markerPosition == kMarkersBottom) {
        w.pixZeroLine = static_cast<std::int16_t>(w.pixZeroLine - strip);
    }
}

}  // namespace viewer
