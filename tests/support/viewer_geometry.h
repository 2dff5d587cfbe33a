#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel geometry the layout gives a 640x480 screen, for viewer tests that need window
// borders without drawing anything; and a fixture with a headless PC in graphics mode, a
// state with that geometry, and the viewer's button codes, for tests of the menu line.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"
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

class MenuLineTest : public ::testing::Test {
protected:
    void Start(const std::string& script) {
        h = std::make_unique<testsupport::HeadlessPc>(script);
        ASSERT_TRUE(h->pc->SetVideoMode(platform::VideoMode::Graphics));
        state = std::make_unique<viewer::ViewerState>();
        SetVgaGeometry(*state);
        viewer::MouseReset(*h->pc, state->devices);
        viewer::SetButtonCodes(state->devices, viewer::key::kLeftButton,
                               viewer::key::kRightButton);
    }
    platform::Pc& pc() { return *h->pc; }

    std::unique_ptr<testsupport::HeadlessPc> h;
    std::unique_ptr<viewer::ViewerState> state;
};

}  // namespace viewertest
