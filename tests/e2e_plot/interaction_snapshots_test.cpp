// SPDX-License-Identifier: GPL-3.0-or-later
// torvik on the two-phase example, driven headless through keys and the mouse: the Bragg
// markers in their three positions, hkl and intensity labels, a zoom box dragged with the
// middle button, subranges and paging.

#include <string>

#include <gtest/gtest.h>

#include "tests/e2e_plot/snapshot_support.h"

namespace {

using e2eplot::ExpectSnapMatches;
using e2eplot::RunTorvikOnExample;

constexpr const char* kStart = "wait 60\n";
constexpr const char* kEnd = "key Esc\nkey y\n";

TEST(MarkerSnapshots, MiddleAndBottomStrips) {
    // Ctrl+F1 then the position; the plot is laid out again and redrawn.
    const auto run = RunTorvikOnExample("markers", std::string(kStart) +
                                                       "key Ctrl+F1\nkey m\nsnap middle.png\n"
                                                       "key Ctrl+F1\nkey b\nsnap bottom.png\n" +
                                                       kEnd);
    ExpectSnapMatches(run, "middle.png", "markers_middle.png");
    ExpectSnapMatches(run, "bottom.png", "markers_bottom.png");
}

TEST(MarkerSnapshots, HklThenIntensityLabels) {
    // Both lines labelled (the dialogue goes back to the setup line, which Esc leaves); F4
    // takes the hkl labels off before the intensities go on.
    const auto run =
        RunTorvikOnExample("labels", std::string(kStart) +
                                         "key Ctrl+F3\nkey b\nkey Esc\nkey k\nsnap hkl.png\n"
                                         "key i\nsnap intensities.png\n" +
                                         kEnd);
    ExpectSnapMatches(run, "hkl.png", "labels_hkl.png");
    ExpectSnapMatches(run, "intensities.png", "labels_intensities.png");
}

// The middle button starts a box at the cursor; dragged with the button held (the middle button
// moves the cursor at full speed) and clicked again, the box becomes the window, with the
// slider under the frame.
TEST(ZoomSnapshots, MiddleButtonDragZoomsAndShowsTheSlider) {
    const auto run =
        RunTorvikOnExample("zoom_drag", std::string(kStart) +
                                       "mouse 200 120\npress middle\nmouse 260 200\n"
                                       "mouse 330 300\nsnap rubber.png\nup middle\nclick middle\n"
                                       "snap zoomed.png\n" +
                                       kEnd);
    ExpectSnapMatches(run, "rubber.png", "zoom_rubber_box.png");
    ExpectSnapMatches(run, "zoomed.png", "zoom_box_with_slider.png");
}

TEST(ZoomSnapshots, TwoSubrangesAndPaging) {
    // Alt+2 shows half the range centred on the cursor (40..100 degrees); PgUp the rest up to
    // the end; PgUp again at the end changes nothing (the snapshots are equal).
    const auto run =
        RunTorvikOnExample("subranges", std::string(kStart) +
                                            "key Alt+2\nsnap first.png\nkey PgUp\n"
                                            "snap second.png\nkey PgUp\nsnap again.png\n" +
                                            kEnd);
    ExpectSnapMatches(run, "first.png", "subrange_first.png");
    ExpectSnapMatches(run, "second.png", "subrange_second.png");
    ExpectSnapMatches(run, "again.png", "subrange_second.png");
    EXPECT_EQ(testsupport::ReadFileBytes(run.dir / "beeps.log"), "");
}

}  // namespace
