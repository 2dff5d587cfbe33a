#pragma once
// The pixel geometry the layout gives a 640x480 screen, for viewer tests that need window
// borders without drawing anything.

#include "viewer/core/state.h"

namespace viewertest {

inline void SetVgaGeometry(viewer::ViewerState& state) {
    viewer::PlotWindow& w = state.window;
    w.pixLeft = 32;
    w.pixRight = 636;
    w.pixTop = 14;
    w.pixBottom = 433;
    w.pixUpperBottom = 350;
    w.pixZeroLine = 400;
    w.pixMenuLine = 471;
    w.sliderHeight = 0;
    state.main.statusLineY = 461;
}

}  // namespace viewertest
