// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/labels.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/viewer_geometry.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

// Each test builds a fresh state from this, so no placement can leak into the next. With 604
// pixels over 100 degrees, 60 degrees lands on column 32 + 50 * 6.04 = 334, the column every shown
// case expects before the 3-pixel shift.
std::unique_ptr<ViewerState> LabelledState() {
    auto state = std::make_unique<ViewerState>();
    viewertest::SetVgaGeometry(*state);  // frame 32..636 x 14..433
    state->window.winStart = 10.0F;
    state->window.winSpan = 100.0F;
    state->window.winYMax = 1000.0F;
    return state;
}

Label MakeLabel(const char* text, int orientation, int x, int y, float twoTheta, float intensity) {
    Label label;
    label.text.Assign(text);
    label.orientation = static_cast<std::int16_t>(orientation);
    label.pixelX = static_cast<std::int16_t>(x);
    label.pixelY = static_cast<std::int16_t>(y);
    label.twoTheta = twoTheta;
    label.intensity = intensity;
    return label;
}

// Rows worked out: binding 1 maps intensity 500 of winYMax 1000 to 433 - 419 * 0.5 = 223.5, cut to
// 223. A stored row of 2 lies above row 14 and becomes 14. An upward text of 10 characters is 80
// rows tall, so its start row of 20 is pushed down to 14 + 80 - 8 = 86. Hidden cases skip the
// position checks.
TEST(PlaceLabel, BindingsEmptyTextAndTheTopOfTheFrame) {
    struct Case {
        const char* what;
        Label label;
        int binding;
        bool shown;
        int x;  // text start: column - 3
        int y;  // row - 3
    };
    // clang-format off
    const Case cases[] = {
        {"2theta: column from 2-theta, row stored", MakeLabel("Si", 0, 100, 200, 60.0F, 500.0F), 0,
         true, 334 - 3, 200 - 3},
        {"2thInt: row from the intensity over the whole frame", MakeLabel("Si", 0, 100, 200, 60.0F, 500.0F), 1,
         true, 334 - 3, 223 - 3},
        {"Pixels: both stored", MakeLabel("Si", 0, 100, 200, 60.0F, 500.0F), 2, true, 97, 197},
        {"outside the window's 2-theta", MakeLabel("Si", 0, 100, 200, 115.0F, 500.0F), 0, false, 0, 0},
        {"empty text is kept but not drawn", MakeLabel("", 0, 100, 200, 60.0F, 500.0F), 0, false, 331, 197},
        {"above the frame comes down to its top", MakeLabel("Si", 0, 100, 2, 60.0F, 500.0F), 0, true, 331, 11},
        {"upward text of 10 ends inside the frame", MakeLabel("0123456789", 1, 100, 20, 60.0F, 0.0F), 0,
         true, 331, 14 + 80 - 8 - 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto state = LabelledState();
        // The table is used from entry 1 here, and the count is raised to cover that entry before
        // it is placed.
        state->labels.labelCount = 1;
        state->labels.At(1) = c.label;
        state->labels.labelBinding = static_cast<std::int16_t>(c.binding);
        const LabelPlacement place = PlaceLabel(*state, 1);
        EXPECT_EQ(place.isShown, c.shown);
        if (c.shown) {
            EXPECT_EQ(place.x, c.x);
            EXPECT_EQ(place.y, c.y);
        }
    }
}

TEST(PlaceLabel, TwoThIntFollowsWinYMax) {
    auto state = LabelledState();
    state->labels.labelCount = 1;
    state->labels.At(1) = MakeLabel("peak", 0, 100, 380, 60.0F, 100.0F);
    state->labels.labelBinding = 1;
    const int before = PlaceLabel(*state, 1).y;
    state->window.winYMax = 200.0F;  // zoomed in on the intensity
    const int after = PlaceLabel(*state, 1).y;
    EXPECT_EQ(before, 391 - 3);  // INT(433 - 419 * 100 / 1000) = INT(391.1)
    EXPECT_EQ(after, 223 - 3);   // INT(433 - 419 / 2) = INT(223.5)
}

// Each line holds x and y in 4 columns each and 2-theta in 7 with two decimals. Then comes the
// intensity in 8, rounded to a whole number with a trailing point (2500.4 gives 2500.), then the
// orientation, a '!' and the text padded to 16 characters.
TEST(LabelFileText, FixedColumnsAndTheMarkBeforeTheText) {
    LabelTable labels;
    labels.labelCount = 2;
    labels.At(1) = MakeLabel("Si (111)", 0, 210, 118, 28.44F, 9876.0F);
    labels.At(2) = MakeLabel("MgO (200)", 1, 402, 300, 47.3F, 2500.4F);
    EXPECT_EQ(LabelFileText(labels),
              " 210 118  28.44   9876. 0 !Si (111)        \n"
              " 402 300  47.30   2500. 1 !MgO (200)       \n");
}

}  // namespace
}  // namespace viewer
