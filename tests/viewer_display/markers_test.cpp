// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/markers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_display/display_fixture.h"
#include "viewer/core/input_services.h"
#include "viewer/core/marker_layout.h"
#include "viewer/display/layout.h"
#include "viewer/display/plot_drawing.h"

namespace viewer {
namespace {

using testing::MakePc;
using testing::MakeState;
using testing::NullRecorder;

// The display fixture with two phases: reflections over the peak at 60 degrees, where the
// observed and calculated curves run through the label area.
struct MarkerFixture {
    std::unique_ptr<platform::Pc> pc;
    std::unique_ptr<ViewerState> state;

    explicit MarkerFixture(const std::string& script = "") : pc(MakePc(script)) {
        state = MakeState(*pc);
        MouseReset(*pc, state->devices);
        SetButtonCodes(state->devices, key::kLeftButton, key::kRightButton);
        state->main.hasHkl = 1;
        state->main.hasIntensities = 1;
        state->reflections.phaseCount = 2;
        state->display.lineSelection = 3;
        Add(30.0F, 1, 1, 1, 1, 1, 300);
        Add(30.08F, 1, 2, 1, 1, 1, 150);
        Add(59.9F, 1, 1, 2, 2, 0, 999);
        Add(60.0F, 2, 1, -1, 2, 3, 800);
        Add(60.1F, 2, 1, 0, 0, 0, 20);
        Add(85.0F, 2, 1, 3, 1, 0, 40);
    }
    void Add(float twoTheta, int phaseNo, int line, int h, int k, int l, int intensity) {
        ReflectionList& list = state->reflections;
        const int refNo = list.TotalCount() + 1;
        ++list.PhaseRefCount(phaseNo);
        list.RefPos(refNo) = twoTheta;
        list.RefCode(refNo) = static_cast<std::int16_t>(16 * phaseNo + line);
        list.RefH(refNo) = static_cast<std::int16_t>(h);
        list.RefK(refNo) = static_cast<std::int16_t>(k);
        list.RefL(refNo) = static_cast<std::int16_t>(l);
        state->refIntensity.normalized[static_cast<std::size_t>(refNo - 1)] = intensity;
    }
    std::vector<std::uint8_t> Screen() const {
        const auto pixels = pc->video.Pixels();
        return {pixels.begin(), pixels.end()};
    }
};

TEST(Markers, RedrawDrawsAMarkerRowPerPhaseInThePhaseColours) {
    MarkerFixture f;
    RedrawPlot(*f.pc, *f.state);
    // 30 degrees: column 32 + 121; phase 1 from row 16, K-alpha1 9 pixels.
    const int phase1 = f.state->phaseColors.Phase(1);
    const int phase2 = f.state->phaseColors.Phase(2);
    EXPECT_EQ(f.pc->video.GetPixel(153, 16), phase1);
    EXPECT_EQ(f.pc->video.GetPixel(153, 24), phase1);
    // 85 degrees, phase 2: its row starts 10 lower.
    EXPECT_EQ(f.pc->video.GetPixel(32 + 453, 26), phase2);
    EXPECT_EQ(f.pc->video.GetPixel(32 + 453, 34), phase2);
    EXPECT_NE(f.pc->video.GetPixel(32 + 453, 24), phase2);
}

// A dense list puts many reflections of a phase into one column; the ticks, with and without
// the hkl labels drawn between them (also taken off again by exclusive-or), leave the screen
// that drawing every tick gives (as the drawing does while it is recorded).
TEST(Markers, ManyReflectionsToAColumnLeaveTheScreenOfEveryTick) {
    const auto draw = [](bool record, bool labels, bool takeOff) {
        MarkerFixture f;
        // The two phases' reflections in turn, as a sorted list has them, K-alpha1 and K-alpha2
        // lines (ticks of two lengths) in turns of three of a phase, two or three reflections of
        // a phase to a column.
        for (int i = 0; i < 1500; ++i) {
            f.Add(20.0F + 0.02F * static_cast<float>(i), 1 + i % 2, 1 + (i / 6) % 2, i % 5, 1,
                  i % 3, 100 + i % 900);
        }
        NullRecorder recorder;
        if (record) {
            f.pc->video.SetRecorder(&recorder);
        }
        RedrawPlot(*f.pc, *f.state);
        if (labels) {
            DrawMarkers(*f.pc, *f.state, true, platform::PutAction::PSet);
            if (takeOff) {
                DrawMarkers(*f.pc, *f.state, true, platform::PutAction::Xor);
            }
        }
        f.pc->video.SetRecorder(nullptr);
        return f.Screen();
    };
    for (const bool labels : {false, true}) {
        for (const bool takeOff : {false, true}) {
            SCOPED_TRACE(std::string(labels ? "labels" : "ticks") + (takeOff ? " taken off" : ""));
            EXPECT_EQ(draw(false, labels, takeOff), draw(true, labels, takeOff));
        }
    }
}

// Taking the hkl labels off with exclusive-or leaves screen-colour cells where the labels had
// covered curve pixels; everything outside the label cells is as before.
TEST(Markers, F4TakesTheHklLabelsOffAndLeavesTheirCellsBlank) {
    MarkerFixture f;
    f.state->display.markerPosition = 1;
    LayoutBorders(*f.state);
    RedrawPlot(*f.pc, *f.state);
    const std::vector<std::uint8_t> plot = f.Screen();
    EXPECT_EQ(ShowMillerIndices(*f.pc, *f.state), Next::Wait);
    EXPECT_EQ(f.state->view.hklAction, MarkerLabels::Shown);
    const std::vector<std::uint8_t> withLabels = f.Screen();
    EXPECT_NE(withLabels, plot);

    std::vector<MarkerLabel> labels;
    int level = f.state->view.markers.hklStartLevel;
    ComputeHklLabels(*f.state, level, labels);
    std::vector<bool> inCell(plot.size(), false);
    for (const MarkerLabel& label : labels) {
        for (int j = 0; j < label.textCount; ++j) {
            const LabelText& t = label.texts[static_cast<std::size_t>(j)];
            for (int y = t.y; y < t.y + 8; ++y) {
                for (int x = t.x; x < t.x + 8 * t.length; ++x) {
                    inCell[static_cast<std::size_t>(y * 640 + x)] = true;
                }
            }
        }
    }
    // Take them off by hand, without drawing the intensity labels over the result.
    DrawMarkers(*f.pc, *f.state, true, platform::PutAction::Xor);
    const std::vector<std::uint8_t> after = f.Screen();
    int curveCellsCleared = 0;
    for (std::size_t i = 0; i < plot.size(); ++i) {
        if (!inCell[i]) {
            ASSERT_EQ(after[i], plot[i]) << "at " << i % 640 << "," << i / 640;
        } else {
            ASSERT_EQ(after[i], 0) << "at " << i % 640 << "," << i / 640;
            curveCellsCleared += plot[i] != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(curveCellsCleared, 0);  // the labels did lie over the curves

    // F4 itself: hkl off, intensity labels on; F3 the other way round.
    MarkerFixture g;
    RedrawPlot(*g.pc, *g.state);
    ShowMillerIndices(*g.pc, *g.state);
    EXPECT_EQ(ShowIntensities(*g.pc, *g.state), Next::Wait);
    EXPECT_EQ(g.state->view.hklAction, MarkerLabels::Hidden);
    EXPECT_EQ(g.state->view.intensityAction, MarkerLabels::Shown);
    ShowMillerIndices(*g.pc, *g.state);
    EXPECT_EQ(g.state->view.intensityAction, MarkerLabels::Hidden);
    EXPECT_EQ(g.state->view.hklAction, MarkerLabels::Shown);
    RedrawPlot(*g.pc, *g.state);
    EXPECT_EQ(g.state->view.hklAction, MarkerLabels::Hidden);
}

// With one label level, a phase-2 reflection before any phase-1 label gets its "+" at the level
// carried over from earlier labels; taking the labels off puts it at the same place again.
TEST(Markers, PlusMarksComeOffWhereTheyWereDrawn) {
    MarkerFixture f;
    f.state->reflections.phaseCount = 0;
    f.state->reflections.phaseRefCount.fill(0);
    f.state->reflections.phaseCount = 2;
    f.Add(20.0F, 2, 1, 1, 1, 1, 500);
    f.Add(40.0F, 1, 1, 2, 0, 0, 500);
    f.Add(60.0F, 2, 1, 2, 2, 0, 500);
    f.state->window.pixUpperBottom = static_cast<std::int16_t>(f.state->window.pixTop + 70);
    EXPECT_EQ(LabelLevelCount(f.state->window), 1);
    RedrawPlot(*f.pc, *f.state);
    const std::vector<std::uint8_t> plot = f.Screen();
    for (const KeyCode key : {'K', 'I', 'K', 'I'}) {
        SCOPED_TRACE(static_cast<char>(key));
        if (key == 'K') {
            ShowMillerIndices(*f.pc, *f.state);
            DrawMarkers(*f.pc, *f.state, true, platform::PutAction::Xor);
            f.state->view.hklAction = MarkerLabels::Hidden;
        } else {
            ShowIntensities(*f.pc, *f.state);
            DrawIntensityLabels(*f.pc, *f.state, platform::PutAction::Xor);
            f.state->view.intensityAction = MarkerLabels::Hidden;
        }
        const std::vector<std::uint8_t> after = f.Screen();
        int leftOver = 0;
        for (std::size_t i = 0; i < plot.size(); ++i) {
            leftOver += after[i] != plot[i] && after[i] != 0 ? 1 : 0;
        }
        EXPECT_EQ(leftOver, 0);
    }
}

TEST(Markers, WithoutIntensitiesF4DoesNothing) {
    MarkerFixture f;
    f.state->main.hasIntensities = 0;
    RedrawPlot(*f.pc, *f.state);
    const std::vector<std::uint8_t> plot = f.Screen();
    EXPECT_EQ(ShowIntensities(*f.pc, *f.state), Next::Wait);
    EXPECT_EQ(f.Screen(), plot);
    EXPECT_EQ(f.state->view.intensityAction, MarkerLabels::Hidden);
}

TEST(MarkerDialogues, PositionMenuLaysOutAgainOrGoesBackToTheSetupLine) {
    MarkerFixture f("key b\nkey b\nkey Esc\n");
    f.state->main.commandCode = key::kCtrlF1;
    EXPECT_EQ(MarkerPositionMenu(*f.pc, *f.state), Next::Layout);
    EXPECT_EQ(f.state->display.markerPosition, 2);
    EXPECT_EQ(MarkerPositionMenu(*f.pc, *f.state), Next::Dispatch);  // the same position
    EXPECT_EQ(f.state->main.commandCode, key::kAltF8);
    EXPECT_EQ(MarkerPositionMenu(*f.pc, *f.state), Next::Dispatch);
    EXPECT_EQ(f.state->display.markerPosition, 2);
}

TEST(MarkerDialogues, LinesAndMinimumIntensity) {
    // "2", then "i" with letters (asked again), 50; "i" with a huge value (asked again) and 70;
    // "i" with an empty answer (0).
    MarkerFixture f(
        "key 2\nkey i\ntype abc\nkey Enter\ntype 50\nkey Enter\n"
        "key i\ntype 99999999\nkey Enter\ntype 70\nkey Enter\nkey i\nkey Enter\nkey b\n");
    EXPECT_EQ(LabelLinesMenu(*f.pc, *f.state), Next::Dispatch);
    EXPECT_EQ(f.state->display.lineSelection, 2);
    EXPECT_EQ(f.state->main.commandCode, key::kAltF8);
    EXPECT_EQ(LabelLinesMenu(*f.pc, *f.state), Next::Dispatch);
    EXPECT_EQ(f.state->main.minPeakIntensity, 50);
    EXPECT_EQ(f.state->display.lineSelection, 1);
    EXPECT_EQ(f.state->main.commandCode, key::kCtrlF3);  // the dialogue again
    EXPECT_EQ(LabelLinesMenu(*f.pc, *f.state), Next::Dispatch);
    EXPECT_EQ(f.state->main.minPeakIntensity, 70);
    EXPECT_EQ(LabelLinesMenu(*f.pc, *f.state), Next::Dispatch);
    EXPECT_EQ(f.state->main.minPeakIntensity, 0);
    EXPECT_EQ(LabelLinesMenu(*f.pc, *f.state), Next::Dispatch);
    EXPECT_EQ(f.state->display.lineSelection, 3);
}

}  // namespace
}  // namespace viewer
