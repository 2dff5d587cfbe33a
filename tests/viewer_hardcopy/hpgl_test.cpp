// SPDX-License-Identifier: GPL-3.0-or-later
// The HP-GL stream: its page corners, the LaserJet wrapping, labels, the raw-data pens and the
// clamping that keeps the stream valid; every stream a test writes is rendered by hp2xx, and
// the curves and markers of two are compared with the screen.

#include "viewer/hardcopy/hpgl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "fixedio/writing.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer_display/display_fixture.h"
#include "tests/viewer_hardcopy/interpreters.h"
#include "tests/viewer_hardcopy/marker_probe.h"
#include "viewer/core/marker_layout.h"
#include "viewer/display/plot_drawing.h"

namespace viewer {
namespace {

using testing::MakePc;
using testing::MakeState;

const std::string kEtx = "\x03";
const std::string kEsc = "\x1B";

void ExpectValidStream(const std::string& stream, const testsupport::TempDir& dir) {
    EXPECT_EQ(stream.find('*'), std::string::npos) << "a number became asterisks";
    EXPECT_EQ(stream.find("nan"), std::string::npos);
    EXPECT_EQ(stream.find("NaN"), std::string::npos);
    // hp2xx knows HP-GL, not the PCL around a LaserJet's HP-GL/2.
    std::string plot = stream;
    if (plot.rfind(kEsc + "E" + kEsc + "%0B ", 0) == 0) {
        plot = plot.substr(6, plot.size() - 6 - 6);
    }
    const hardcopytest::Rendering r = hardcopytest::RenderHpgl(plot, dir.Path());
    EXPECT_TRUE(r.ok) << r.messages;
}

class HpglTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc = MakePc();
        state = MakeState(*pc);
    }
    std::unique_ptr<platform::Pc> pc;
    std::unique_ptr<ViewerState> state;
    testsupport::TempDir dir{"hpgl_"};
};

TEST_F(HpglTest, ProfileZeroFrameAndThePlotterStream) {
    const HpglPage g = ComputeHpglPage(*state);
    EXPECT_EQ(g.x1, 900);
    EXPECT_EQ(g.x2, 10100);
    EXPECT_EQ(g.y1, 528);
    EXPECT_EQ(g.y2, 6928);
    const std::string stream = WriteHpgl(*state, 20.0F, 200.0F);
    EXPECT_EQ(stream.rfind("IN; DT" + kEtx + ";IP;RO 90;SI0.24,0.30;SP1;LO1;DI0,1;", 0), 0U);
    EXPECT_NE(stream.find("PU  900,  528;EA10100, 6928;"), std::string::npos);
    EXPECT_EQ(stream.find(kEsc), std::string::npos);
    ExpectValidStream(stream, dir);
}

TEST_F(HpglTest, LaserJetStreamIsWrappedInResets) {
    state->plotter.hpglDevice = 1;
    state->plotter.hpglProfile = 1;
    const std::string stream = WriteHpgl(*state, 20.0F, 200.0F);
    EXPECT_EQ(stream.rfind(kEsc + "E" + kEsc + "%0B IN; ", 0), 0U);
    EXPECT_EQ(stream.substr(stream.size() - 6), kEsc + "%0A" + kEsc + "E");
    EXPECT_NE(stream.find("RO 0;SI0.16,0.20;SP1;PW0.10;"), std::string::npos);
    EXPECT_NE(stream.find("PW0.05;"), std::string::npos);  // the difference's reference line
    ExpectValidStream(stream, dir);
}

TEST_F(HpglTest, TitlesAndLabels) {
    state->scan.plotTitle.Assign("   ");
    std::string stream = WriteHpgl(*state, 20.0F, 200.0F);
    EXPECT_NE(stream.find("LB " + kEtx + ";PU"), std::string::npos);
    state->scan.plotTitle.Assign("Si" + kEtx + "PG;");  // ETX would end the label there
    stream = WriteHpgl(*state, 20.0F, 200.0F);
    EXPECT_NE(stream.find("LBSiPG;" + kEtx + ";"), std::string::npos);
    ExpectValidStream(stream, dir);

    state->window.winYMax = 30000.0F;
    stream = WriteHpgl(*state, 20.0F, 6000.0F);
    EXPECT_NE(stream.find("LB6000" + kEtx + ";"), std::string::npos);
    EXPECT_NE(stream.find("LB 12K" + kEtx + ";"), std::string::npos);
    EXPECT_NE(stream.find("LB40.0" + kEtx + ";"), std::string::npos);
    EXPECT_NE(stream.find("LB100." + kEtx + ";"), std::string::npos);
    ExpectValidStream(stream, dir);
}

TEST_F(HpglTest, FineLabelDistancesLabelTheWholeAxis) {
    state->window.winYMax = 1000.0F;
    std::string stream = WriteHpgl(*state, 20.0F, 1.0F);
    // INT(1001 / 1) = 1001 ticks, the last labelled 1000.
    EXPECT_NE(stream.find("LB1000" + kEtx + ";"), std::string::npos);
    EXPECT_NE(stream.find("LB 999" + kEtx + ";"), std::string::npos);
    // Every thousandth of a degree over 10..12 up to 80c before the right side:
    // 10 + (10100 - 240 - 900) / 9200 * 2 = 11.948.
    state->window.winStart = 10.0F;
    state->window.winSpan = 2.0F;
    stream = WriteHpgl(*state, 0.001F, 200.0F);
    EXPECT_NE(stream.find("LB11.9" + kEtx + ";"), std::string::npos);
    EXPECT_EQ(stream.find("LB12.0" + kEtx + ";"), std::string::npos);
    ExpectValidStream(stream, dir);
}

TEST_F(HpglTest, PointsAboveTheWindow) {
    state->window.winYMax = 500.0F;  // the peak of 900 counts goes beyond the top
    const HpglPage g = ComputeHpglPage(*state);
    const std::string stream = WriteHpgl(*state, 20.0F, 200.0F);
    const int peakX = 900 + 4600;  // 60 degrees, half way
    const auto point = [](const char* op, int x, int y) {
        return op + fixedio::FormatInt(fixedio::I(5), x) + "," +
               fixedio::FormatInt(fixedio::I(5), y) + ";";
    };
    EXPECT_NE(stream.find(point("PD", peakX, g.y2)), std::string::npos) << "calculated on the edge";
    // The observed cross of the peak is left out; its neighbours (100 counts) are there.
    const int arm = 21;
    const auto crossAt = [&](int x) {
        return "PU" + fixedio::FormatInt(fixedio::I(5), x - arm) + ",";
    };
    EXPECT_EQ(stream.find(crossAt(peakX)), std::string::npos);
    EXPECT_NE(stream.find(crossAt(peakX + 9)), std::string::npos);
    ExpectValidStream(stream, dir);
}

TEST_F(HpglTest, NegativeCountsGoBelowTheUpperWindowInProportion) {
    // A screen frame of 400 rows whose upper window ends 100 rows above the bottom, no markers:
    // on profile 0 (frame 528..6928) ym = NINT(100 * 6400 / 400) + 528 = 2128, and -250 of
    // 1000 counts lie at INT(4800 * -0.25 + 2128) = 928, not on ym.
    state->window.pixTop = 20;
    state->window.pixBottom = 420;
    state->window.pixUpperBottom = 320;
    state->window.pixZeroLine = 370;
    state->window.winYMax = 1000.0F;
    state->reflections.phaseCount = 0;
    state->display.markerPosition = kMarkersTop;
    ASSERT_EQ(ComputeHpglPage(*state).ym, 2128);
    // Points step 9.2 units from x = 900: point 10 at 992, point 20 at 1084.
    state->pattern.yCalc[10] = -250.0F;
    state->pattern.yObs[20] = -250.0F;
    std::string stream = WriteHpgl(*state, 20.0F, 200.0F);
    EXPECT_NE(stream.find("PD  992,  928;"), std::string::npos) << "calculated point 10";
    EXPECT_NE(stream.find("PU 1063,  928;PD 1105,  928;PU 1084,  907;PD 1084,  949;"),
              std::string::npos)
        << "observed point 20, arms of 21";
    ExpectValidStream(stream, dir);

    // A raw pattern of 100 counts moved down by 350.
    state->main.plotCount = 1;
    state->plots.PlotStart(1) = 10.0F;
    state->plots.PlotStep(1) = 0.1F;
    state->plots.PlotLastPoint(1) = 1000;
    state->plots.PlotScale(1) = 1.0F;
    state->plots.PlotYOffset(1) = -350.0F;
    stream = WriteHpgl(*state, 20.0F, 200.0F);
    EXPECT_NE(stream.find("SP2;PU  900,  928;PD  900,  928;PD  909,  928;"), std::string::npos);
    ExpectValidStream(stream, dir);
}

TEST_F(HpglTest, RawPlotsUseTheirPensScaleAndOffset) {
    state->main.plotCount = 2;
    PlotSettings& p = state->plots;
    for (int k = 1; k <= 2; ++k) {
        p.PlotStart(k) = 10.0F;
        p.PlotStep(k) = 0.1F;
        p.PlotLastPoint(k) = 1000;
    }
    p.PlotScale(2) = 2.0F;
    p.PlotYOffset(2) = 100.0F;
    const HpglPage g = ComputeHpglPage(*state);
    const std::string stream = WriteHpgl(*state, 20.0F, 200.0F);
    const std::size_t sp4 = stream.find("SP4;");
    ASSERT_NE(sp4, std::string::npos);
    EXPECT_EQ(stream.substr(sp4), "SP4;SP5;");
    // yCalc (plot 2) is 100 away from the peak: drawn at 2 * 100 + 100 = 300 counts.
    const int y300 =
        static_cast<int>(static_cast<float>(g.y2 - g.ym) * 0.3F + static_cast<float>(g.ym));
    const std::size_t sp3 = stream.find("SP3;");
    EXPECT_NE(stream.find("PU  900," + fixedio::FormatInt(fixedio::I(5), y300) + ";", sp3 - 40),
              std::string::npos);
    ExpectValidStream(stream, dir);
}

TEST_F(HpglTest, AbsurdValuesGiveNeitherNaNNorAsterisks) {
    state->window.rootScale = 1;
    state->display.weightedDiff = 1;
    for (int i = 0; i <= 1000; i += 3) {
        state->pattern.yCalc[static_cast<std::size_t>(i)] = -50.0F;
        state->pattern.yObs[static_cast<std::size_t>(i)] = 0.0F;
    }
    ExpectValidStream(WriteHpgl(*state, 20.0F, 200.0F), dir);
    state->plotter.leftMargin[0] = 9999.0F;
    state->plotter.charHeight[0] = 9999.0F;
    state->plotter.penWidth[0] = 9999.0F;
    state->plotter.hpglDevice = 1;
    const std::string far = WriteHpgl(*state, 0.0F, -1.0F);
    EXPECT_NE(far.find("PW9999.00;"), std::string::npos);
    ExpectValidStream(far, dir);
}

// Compared coarsely with the screen: hp2xx scales the drawing to its own page, so the frame is
// found in the picture (the longest dark rows and columns) and, in 48 columns across it, the
// top of the ink in the upper window must lie at the same share of the window height within
// 0.05 as on the screen.
TEST_F(HpglTest, RenderedPlotLooksLikeTheScreen) {
    state->plotter.hpglProfile = 1;  // upright
    state->scan.plotTitle.Assign("");
    RedrawPlot(*pc, *state);
    const std::string stream = WriteHpgl(*state, 20.0F, 200.0F);
    const hardcopytest::Rendering r = hardcopytest::RenderHpgl(stream, dir.Path());
    ASSERT_TRUE(r.ok) << r.messages;
    const auto& image = r.image;
    // Frame: the outermost rows and columns that are mostly ink.
    const hardcopytest::InkFrame frame = hardcopytest::FindInkFrame(image);
    const int top = frame.top, bottom = frame.bottom, left = frame.left, right = frame.right;
    ASSERT_GE(top, 0);
    ASSERT_GE(left, 0);
    const HpglPage g = ComputeHpglPage(*state);
    // Rows of the page's ym in the picture, in proportion to the frame.
    const float ymRow = static_cast<float>(bottom) - static_cast<float>(g.ym - g.y1) /
                                                         static_cast<float>(g.y2 - g.y1) *
                                                         static_cast<float>(bottom - top);
    const PlotWindow& w = state->window;
    constexpr int kBins = 48;
    int compared = 0;
    for (int b = 1; b < kBins - 1; ++b) {
        float screenShare = -1.0F;
        const int s0 = w.pixLeft + (w.pixRight - w.pixLeft) * b / kBins;
        const int s1 = w.pixLeft + (w.pixRight - w.pixLeft) * (b + 1) / kBins;
        for (int y = w.pixTop + 2; y < w.pixUpperBottom && screenShare < 0.0F; ++y) {
            for (int x = s0; x < s1; ++x) {
                if (pc->video.GetPixel(x, y) != 0) {
                    screenShare = static_cast<float>(w.pixUpperBottom - y) /
                                  static_cast<float>(w.pixUpperBottom - w.pixTop);
                    break;
                }
            }
        }
        float plotShare = -1.0F;
        const int p0 = left + (right - left) * b / kBins;
        const int p1 = left + (right - left) * (b + 1) / kBins;
        for (int y = top + 3; y < static_cast<int>(ymRow) && plotShare < 0.0F; ++y) {
            for (int x = p0; x < p1; ++x) {
                if (hardcopytest::IsInk(image, x, y)) {
                    plotShare = (ymRow - static_cast<float>(y)) / (ymRow - static_cast<float>(top));
                    break;
                }
            }
        }
        if (screenShare < 0.0F && plotShare < 0.0F) {
            continue;
        }
        ++compared;
        EXPECT_NEAR(screenShare, plotShare, 0.05F) << "column bin " << b;
    }
    EXPECT_GT(compared, kBins / 2);
}

// The marker rows of two phases, plotted by hp2xx and drawn on the screen: the same markers at
// the same share of the frame width, the K-alpha2 ones short on both. Tolerance: half a screen
// pixel (the screen rounds a marker to a whole column) plus one and a half picture pixels (the
// stroke's width and the frame found in the picture), as shares of each frame's width.
TEST_F(HpglTest, RenderedMarkersLieWhereTheScreenDrawsThem) {
    state->plotter.hpglProfile = 1;  // upright
    state->scan.plotTitle.Assign("");
    hardcopytest::AddTwoPhaseMarkers(*pc, *state);
    RedrawPlot(*pc, *state);
    const std::string stream = WriteHpgl(*state, 20.0F, 200.0F);
    const hardcopytest::Rendering r = hardcopytest::RenderHpgl(stream, dir.Path());
    ASSERT_TRUE(r.ok) << r.messages;
    const hardcopytest::InkFrame f = hardcopytest::FindInkFrame(r.image);
    ASSERT_GT(f.right, f.left);
    ASSERT_GT(f.bottom, f.top);
    const HpglPage g = ComputeHpglPage(*state);
    const float c = state->plotter.charHeight[1];
    // Picture row of a plotter y, in proportion to the frame found.
    const float perUnit = static_cast<float>(f.bottom - f.top) / static_cast<float>(g.y2 - g.y1);
    const auto row = [&](float y) {
        return static_cast<int>(
            std::lround(static_cast<float>(f.bottom) - (y - static_cast<float>(g.y1)) * perUnit));
    };
    const PlotWindow& w = state->window;
    const MarkerStrip strip = MarkerStripRows(w, 2, 2);
    const float tolerance = 0.5F / static_cast<float>(w.pixRight - w.pixLeft) +
                            1.5F / static_cast<float>(f.right - f.left);
    const float base = std::floor(80.0F * c + static_cast<float>(g.y1));
    for (int phaseNo = 1; phaseNo <= 2; ++phaseNo) {
        SCOPED_TRACE("phase " + std::to_string(phaseNo));
        const int screenTop = strip.markerTop + 10 * (phaseNo - 1);
        const auto onScreen =
            hardcopytest::ScreenStrokes(*pc, state->phaseColors.Phase(phaseNo), screenTop + 2,
                                        w.pixLeft, w.pixRight, screenTop - 1, 10);
        const float plotTop = std::floor(base - 40.0F * c * static_cast<float>(phaseNo - 1));
        const int pageTop = row(plotTop);
        const auto onPage =
            hardcopytest::InkStrokes(r.image, row(plotTop - 10.0F * c), f.left + 1, f.right - 1,
                                     pageTop - 1, row(plotTop - 36.0F * c) - pageTop + 1);
        hardcopytest::ExpectSameMarkerRow(onScreen, static_cast<float>(w.pixLeft),
                                          static_cast<float>(w.pixRight), onPage,
                                          static_cast<float>(f.left), static_cast<float>(f.right),
                                          tolerance, hardcopytest::HalfMarkersOfEachRow());
    }
}

}  // namespace
}  // namespace viewer
