// SPDX-License-Identifier: GPL-3.0-or-later
// The EPS page: its geometry for the default profile, the axes and labels, the markers, the
// difference part, and the escaping and clamping that keep the file valid; every page a test
// writes is rendered by Ghostscript, and the frame, curves and markers of two are compared with
// the screen.

#include "viewer/hardcopy/postscript.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixedio/writing.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer_display/display_fixture.h"
#include "tests/viewer_hardcopy/interpreters.h"
#include "tests/viewer_hardcopy/marker_probe.h"
#include "viewer/core/marker_layout.h"
#include "viewer/display/plot_drawing.h"
#include "viewer/hardcopy/plot_page.h"

namespace viewer {
namespace {

using testing::MakePc;
using testing::MakeState;

bool HasLine(const std::string& page, const std::string& line) {
    return page.find("\r\n" + line + "\r\n") != std::string::npos;
}

// Checks what must hold for every page, and that Ghostscript renders it without a word.
void ExpectValidPage(const std::string& page, const testsupport::TempDir& dir) {
    EXPECT_EQ(page.find('*'), std::string::npos) << "a number became asterisks";
    EXPECT_EQ(page.find("nan"), std::string::npos);
    EXPECT_EQ(page.find("NaN"), std::string::npos);
    EXPECT_EQ(page.find("inf"), std::string::npos);
    const hardcopytest::Rendering r = hardcopytest::RenderEps(page, dir.Path());
    EXPECT_TRUE(r.ok) << r.messages;
}

class PostScriptPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc = MakePc();
        state = MakeState(*pc);
    }
    std::unique_ptr<platform::Pc> pc;
    std::unique_ptr<ViewerState> state;
    testsupport::TempDir dir{"ps_"};
};

TEST_F(PostScriptPageTest, DefaultProfileGivesTheFrameOfNineByFiveInches) {
    state->plotter.psProfile = 2;
    const PostScriptPage g = ComputePostScriptPage(*state);
    EXPECT_FLOAT_EQ(g.x0, 30.0F);
    EXPECT_FLOAT_EQ(g.y0, 30.0F);
    EXPECT_FLOAT_EQ(g.xa, 106.0F);
    EXPECT_FLOAT_EQ(g.ya, 82.0F);
    EXPECT_FLOAT_EQ(g.xb, 754.0F);
    EXPECT_NEAR(g.yb, 506.8F, 1e-3);
}

TEST_F(PostScriptPageTest, LandscapeTurnsThePageAndItsBoundingBox) {
    state->plotter.psProfile = 2;
    const std::string landscape = WritePostScript(*state, 20.0F, 200.0F);
    EXPECT_TRUE(HasLine(landscape, "landscape"));
    // The default landscape drawing spans x 30..758 and y 30..534.8 (yt = 506.8 + 2 * 12 + 4):
    // turned onto the page, 564 - 534, 30, 564 - 30, 758.
    EXPECT_TRUE(HasLine(landscape, "%%BoundingBox:   30   30  534  758"))
        << landscape.substr(0, 200);
    ExpectValidPage(landscape, dir);

    state->plotter.psProfile = 3;
    const std::string portrait = WritePostScript(*state, 20.0F, 200.0F);
    EXPECT_FALSE(HasLine(portrait, "landscape"));
    EXPECT_TRUE(HasLine(portrait, "%%BoundingBox:   30   30  534  398"));
    ExpectValidPage(portrait, dir);
}

TEST_F(PostScriptPageTest, TitleIsEscapedAndABlankTitleShowsNothing) {
    state->plotter.psProfile = 3;
    state->scan.plotTitle.Assign("PbSO4 (300 K) \\");
    std::string page = WritePostScript(*state, 20.0F, 200.0F);
    EXPECT_TRUE(HasLine(page, "(PbSO4 \\(300 K\\) \\\\) center show"));
    ExpectValidPage(page, dir);

    state->scan.plotTitle.Assign(")) showpage (\x01");
    page = WritePostScript(*state, 20.0F, 200.0F);
    EXPECT_TRUE(HasLine(page, "(\\)\\) showpage \\(\\001) center show"));
    ExpectValidPage(page, dir);

    state->scan.plotTitle.Assign("   ");
    page = WritePostScript(*state, 20.0F, 200.0F);
    const PostScriptPage g = ComputePostScriptPage(*state);
    // The move to the title's place stays; only the text is missing.
    const std::size_t move = page.find(" mv\r\n(2-theta) center show");
    ASSERT_NE(move, std::string::npos);
    EXPECT_EQ(page.find(") center show"), page.find("(2-theta) center show") + 8);
    EXPECT_NE(page.find(fixedio::FormatReal(fixedio::F(6, 2), g.yb + 0.7F * 12.0F) + " mv\r\n"),
              std::string::npos);
    ExpectValidPage(page, dir);
}

TEST_F(PostScriptPageTest, LabelStepsAndTicksForTenToThirtyDegrees) {
    state->plotter.psProfile = 2;
    state->window.winStart = 10.0F;
    state->window.winSpan = 20.0F;
    state->window.winYMax = 1000.0F;
    float c = 12.0F;
    const LabelSteps steps = ChooseLabelSteps(9.0F, 5.9F, 20.0F, 1000.0F, c);
    EXPECT_FLOAT_EQ(steps.angleStep, 3.0F);
    EXPECT_FLOAT_EQ(steps.intensityStep, 200.0F);
    const std::string page = WritePostScript(*state, steps.angleStep, steps.intensityStep);
    EXPECT_TRUE(HasLine(page, "(12.0)center show"));
    EXPECT_EQ(page.find("( 9.0)center show"), std::string::npos);
    // 30 degrees lies on the right side, within two character heights of it: no label.
    EXPECT_TRUE(HasLine(page, "(27.0)center show"));
    EXPECT_EQ(page.find("(30.0)center show"), std::string::npos);
    for (const char* label : {"(    0) toright show", "(  200) toright show",
                              "(  800) toright show", "( 1000) toright show"}) {
        EXPECT_TRUE(HasLine(page, label)) << label;
    }
    ExpectValidPage(page, dir);
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(PostScriptPageTest, FineLabelDistancesLabelTheWholeAxis) {
    state->plotter.psProfile = 2;
    state->window.winYMax = 1000.0F;
    state->main.diffWindowOn = 0;  // no "(0.0) toright show" among the labels
    // Every count from 0 to 1000: INT(1001 / 1) = 1001 ticks.
    std::string page = WritePostScript(*state, 20.0F, 1.0F);
    EXPECT_EQ(Count(page, ") toright show"), 1001U);
    EXPECT_TRUE(HasLine(page, "( 1000) toright show"));
    // Every thousandth of a degree over 10..12 up to two character heights before the right
    // side: 10 + (754 - 24 - 106) / 648 * 2 = 11.926, some 1926 ticks.
    state->window.winStart = 10.0F;
    state->window.winSpan = 2.0F;
    page = WritePostScript(*state, 0.001F, 200.0F);
    const std::size_t ticks = Count(page, ")center show");
    EXPECT_GE(ticks, 1925U);
    EXPECT_LE(ticks, 1928U);
    EXPECT_TRUE(HasLine(page, "(11.9)center show"));
    EXPECT_EQ(page.find("(12.0)center show"), std::string::npos);
    ExpectValidPage(page, dir);
    // A distance typed as 1E-9 would ask for billions of ticks on both axes.
    page = WritePostScript(*state, 1.0e-9F, 1.0e-9F);
    EXPECT_EQ(Count(page, ")center show"), static_cast<std::size_t>(kMaxAxisTicks));
    EXPECT_LT(page.size(), 64U << 20);
}

TEST_F(PostScriptPageTest, IntensitiesFromTenThousandAreLabelledInThousands) {
    state->plotter.psProfile = 2;
    state->window.winYMax = 30000.0F;
    const std::string page = WritePostScript(*state, 20.0F, 6000.0F);
    EXPECT_TRUE(HasLine(page, "( 6000) toright show"));
    EXPECT_TRUE(HasLine(page, "(  12K) toright show"));
    ExpectValidPage(page, dir);
}

TEST_F(PostScriptPageTest, MarkerRowsOfThreePhasesAndHalfMarkersForKAlphaTwo) {
    state->plotter.psProfile = 2;
    state->display.markerPosition = 2;
    ReflectionList& r = state->reflections;
    r.phaseCount = 3;
    r.PhaseRefCount(1) = 3;
    r.PhaseRefCount(2) = 1;
    r.PhaseRefCount(3) = 1;
    const float pos[] = {5.0F, 30.0F, 30.1F, 40.0F, 60.0F};  // the first left of the window
    const std::int16_t code[] = {16 + 1, 16 + 1, 16 + 2, 32 + 1, 48 + 1};
    for (int j = 1; j <= 5; ++j) {
        r.RefPos(j) = pos[j - 1];
        r.RefCode(j) = code[j - 1];
    }
    const PostScriptPage g = ComputePostScriptPage(*state);
    const float m = 0.6F * 12.0F;
    const std::string page = WritePostScript(*state, 20.0F, 200.0F);
    const auto x = [&](float t) { return (t - 10.0F) / 100.0F * (g.xb - g.xa) + g.xa; };
    const auto point = [](float px, float py, const char* op) {
        return fixedio::FormatReal(fixedio::F(6, 2), px) + " " +
               fixedio::FormatReal(fixedio::F(6, 2), py) + " " + op;
    };
    // Rows at ya + 1.8c, 1.2c and 0.6c for phases 1 to 3.
    EXPECT_TRUE(HasLine(page, point(x(30.0F), g.ya + 1.8F * 12.0F, "mv")));
    EXPECT_TRUE(HasLine(page, point(x(40.0F), g.ya + 1.2F * 12.0F, "mv")));
    EXPECT_TRUE(HasLine(page, point(x(60.0F), g.ya + 0.6F * 12.0F, "mv")));
    EXPECT_EQ(page.find(point(x(5.0F), g.ya + 1.8F * 12.0F, "mv")), std::string::npos);
    // K-alpha2 goes half a row down, the others three quarters.
    const std::size_t alpha2 = page.find(point(x(30.1F), g.ya + 1.8F * 12.0F, "mv"));
    ASSERT_NE(alpha2, std::string::npos);
    EXPECT_EQ(page.substr(alpha2 + 18, 17), point(0.0F, -0.5F * m, "rln"));
    EXPECT_NE(page.find(point(0.0F, -0.75F * m, "rln")), std::string::npos);
    ExpectValidPage(page, dir);
}

// A screen frame of 400 rows whose upper window ends 100 rows above the bottom, no markers:
// on the default landscape page (frame 82..506.8) ym = 82 + NINT(100 * 424.8 / 400) = 188 and
// one count is 318.8 / 1000 points high.
void DivideScreenAtRow320(ViewerState& state) {
    state.window.pixTop = 20;
    state.window.pixBottom = 420;
    state.window.pixUpperBottom = 320;
    state.window.pixZeroLine = 370;
    state.window.winYMax = 1000.0F;
    state.reflections.phaseCount = 0;
    state.display.markerPosition = kMarkersTop;
    state.plotter.psProfile = 2;
}

TEST_F(PostScriptPageTest, NegativeCountsGoBelowTheUpperWindowInProportion) {
    DivideScreenAtRow320(*state);
    ASSERT_FLOAT_EQ(ComputePostScriptPage(*state).ym, 188.0F);
    // Points step 0.648 across 648 points of frame from x = 106. -250 counts lie 79.70 below
    // ym: at 108.30, not on ym (188.00) as on the screen.
    state->pattern.yCalc[10] = -250.0F;
    state->pattern.yObs[20] = -250.0F;
    std::string page = WritePostScript(*state, 20.0F, 200.0F);
    EXPECT_TRUE(HasLine(page, "112.48 108.30 ln")) << "calculated point 10";
    // The observed cross of point 20 (x 118.96) starts one arm of 1.5 to its left.
    EXPECT_TRUE(HasLine(page, "117.46 108.30 mv")) << "observed point 20";
    ExpectValidPage(page, dir);

    // A raw pattern of 100 counts moved down by 350: every point at -250 counts.
    state->main.plotCount = 1;
    state->plots.PlotStart(1) = 10.0F;
    state->plots.PlotStep(1) = 0.1F;
    state->plots.PlotLastPoint(1) = 1000;
    state->plots.PlotScale(1) = 1.0F;
    state->plots.PlotYOffset(1) = -350.0F;
    page = WritePostScript(*state, 20.0F, 200.0F);
    EXPECT_NE(page.find("gsave\r\n106.00 108.30 mv\r\n106.00 108.30 ln\r\n"), std::string::npos);
    ExpectValidPage(page, dir);
}

TEST_F(PostScriptPageTest, WithoutADifferenceWindowThereIsNoDifferencePart) {
    state->plotter.psProfile = 2;
    state->main.diffWindowOn = 0;
    const PostScriptPage g = ComputePostScriptPage(*state);
    EXPECT_FALSE(g.hasDifference);
    const std::string page = WritePostScript(*state, 20.0F, 200.0F);
    EXPECT_EQ(page.find("(0.0) toright show"), std::string::npos);
    ExpectValidPage(page, dir);
}

TEST_F(PostScriptPageTest, AbsurdValuesGiveNeitherNaNNorAsterisks) {
    state->plotter.psProfile = 2;
    state->window.rootScale = 1;
    state->display.weightedDiff = 1;
    for (int i = 0; i <= 1000; i += 3) {
        state->pattern.yCalc[static_cast<std::size_t>(i)] = -50.0F;  // root of a negative count
        state->pattern.yObs[static_cast<std::size_t>(i)] = 0.0F;     // no counts to weight by
    }
    ExpectValidPage(WritePostScript(*state, 20.0F, 200.0F), dir);
    // Margins far off the page, and a huge pen: wider numbers, never asterisks.
    state->plotter.leftMargin[2] = 9999.0F;
    state->plotter.bottomMargin[2] = -99.0F;
    state->plotter.penWidth[2] = 9999.0F;
    const std::string far = WritePostScript(*state, 0.0F, -1.0F);  // steps typed as 0 and -1
    EXPECT_NE(far.find("719958.00 "), std::string::npos);
    ExpectValidPage(far, dir);
}

TEST_F(PostScriptPageTest, CurvesAreStrokedEveryHundredPoints) {
    state->plotter.psProfile = 2;
    const std::string page = WritePostScript(*state, 20.0F, 200.0F);
    // Segments drawn since the last stroke.
    std::size_t longest = 0;
    std::size_t run = 0;
    std::size_t begin = 0;
    for (std::size_t end = page.find("\r\n"); end != std::string::npos;
         begin = end + 2, end = page.find("\r\n", begin)) {
        const std::string line = page.substr(begin, end - begin);
        if (line == "stroke") {
            run = 0;
        } else if (line.size() > 3 && line.compare(line.size() - 3, 3, " ln") == 0) {
            longest = std::max(longest, ++run);
        }
    }
    EXPECT_EQ(longest, 100U);
}

// The page and the screen are compared coarsely: in 48 columns across the frame, the top of
// the ink in the upper window (the curves) must lie at the same share of the window height
// within 0.05 on both; the frame must be where the geometry puts it within 2 pixels.
TEST_F(PostScriptPageTest, RenderedPageLooksLikeTheScreen) {
    state->plotter.psProfile = 2;
    state->plotter.orientation[2] = 1;  // upright, so page and screen share their axes
    RedrawPlot(*pc, *state);
    const std::string page = WritePostScript(*state, 20.0F, 200.0F);
    const hardcopytest::Rendering r = hardcopytest::RenderEps(page, dir.Path());
    ASSERT_TRUE(r.ok) << r.messages;
    const PostScriptPage g = ComputePostScriptPage(*state);
    const float left = std::floor(g.x0);
    const float top = std::floor(g.yt);
    const auto col = [&](float x) { return static_cast<int>(std::lround(x - left)); };
    const auto row = [&](float y) { return static_cast<int>(std::lround(top - y)); };
    const auto& image = r.image;
    const auto inkNear = [&](int x, int y, bool vertical) {
        for (int d = -2; d <= 2; ++d) {
            const int px = vertical ? x + d : x;
            const int py = vertical ? y : y + d;
            if (px >= 0 && py >= 0 && px < image.width && py < image.height &&
                hardcopytest::IsInk(image, px, py)) {
                return true;
            }
        }
        return false;
    };
    for (int y = row(g.yb) + 5; y < row(g.ya) - 5; y += 7) {
        EXPECT_TRUE(inkNear(col(g.xa), y, true)) << "left side at row " << y;
        EXPECT_TRUE(inkNear(col(g.xb), y, true)) << "right side at row " << y;
    }
    for (int x = col(g.xa) + 5; x < col(g.xb) - 5; x += 7) {
        EXPECT_TRUE(inkNear(x, row(g.yb), false)) << "top at column " << x;
        EXPECT_TRUE(inkNear(x, row(g.ya), false)) << "bottom at column " << x;
    }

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
        float pageShare = -1.0F;
        const int p0 = col(g.xa + (g.xb - g.xa) * static_cast<float>(b) / kBins);
        const int p1 = col(g.xa + (g.xb - g.xa) * static_cast<float>(b + 1) / kBins);
        for (int y = row(g.yb) + 3; y < row(g.ym) && pageShare < 0.0F; ++y) {
            for (int x = p0; x < p1; ++x) {
                if (hardcopytest::IsInk(image, x, y)) {
                    pageShare = (top - static_cast<float>(y) - g.ym) / (g.yb - g.ym);
                    break;
                }
            }
        }
        if (screenShare < 0.0F && pageShare < 0.0F) {
            continue;
        }
        ++compared;
        EXPECT_NEAR(screenShare, pageShare, 0.05F) << "column bin " << b;
    }
    EXPECT_GT(compared, kBins / 2);
}

// The marker rows of two phases, rendered by Ghostscript at 144 dpi and drawn on the screen:
// the same markers at the same share of the frame width, the K-alpha2 ones short on both.
// Tolerance: half a screen pixel (the screen rounds a marker to a whole column) plus one
// rendered pixel (the stroke's width on the pixel grid), as shares of each frame's width.
TEST_F(PostScriptPageTest, RenderedMarkersLieWhereTheScreenDrawsThem) {
    state->plotter.psProfile = 2;
    state->plotter.orientation[2] = 1;  // upright, so page and screen share their axes
    hardcopytest::AddTwoPhaseMarkers(*pc, *state);
    RedrawPlot(*pc, *state);
    const std::string page = WritePostScript(*state, 20.0F, 200.0F);
    constexpr int kDpi = 144;
    const hardcopytest::Rendering r = hardcopytest::RenderEps(page, dir.Path(), kDpi);
    ASSERT_TRUE(r.ok) << r.messages;
    const PostScriptPage g = ComputePostScriptPage(*state);
    const float scale = static_cast<float>(kDpi) / 72.0F;
    const float left = std::floor(g.x0);
    const float top = std::floor(g.yt);
    const auto col = [&](float x) { return (x - left) * scale; };
    const auto row = [&](float y) { return static_cast<int>(std::lround((top - y) * scale)); };
    const PlotWindow& w = state->window;
    const MarkerStrip strip = MarkerStripRows(w, 2, 2);
    const float tolerance =
        0.5F / static_cast<float>(w.pixRight - w.pixLeft) + 1.0F / (col(g.xb) - col(g.xa));
    for (int phaseNo = 1; phaseNo <= 2; ++phaseNo) {
        SCOPED_TRACE("phase " + std::to_string(phaseNo));
        const int screenTop = strip.markerTop + 10 * (phaseNo - 1);
        const auto onScreen =
            hardcopytest::ScreenStrokes(*pc, state->phaseColors.Phase(phaseNo), screenTop + 2,
                                        w.pixLeft, w.pixRight, screenTop - 1, 10);
        const float pageTop = g.ya + static_cast<float>(3 - phaseNo) * g.m;
        const auto onPage = hardcopytest::InkStrokes(
            r.image, row(pageTop - 0.25F * g.m), static_cast<int>(col(g.xa)) + 2,
            static_cast<int>(col(g.xb)) - 2, row(pageTop) - 2,
            row(pageTop - 0.85F * g.m) - row(pageTop) + 2);
        hardcopytest::ExpectSameMarkerRow(
            onScreen, static_cast<float>(w.pixLeft), static_cast<float>(w.pixRight), onPage,
            col(g.xa), col(g.xb), tolerance, hardcopytest::HalfMarkersOfEachRow());
    }
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// The fast hundredths writer of the plot outputs must write what the F field writer writes.
TEST(AppendHundredths, WritesWhatTheFieldWriterWrites) {
    const float values[] = {0.0F,    -0.0F,     0.5F,    -0.5F,    0.125F,  2.675F,   -0.001F,
                            -0.005F, 0.005F,    999.99F, 999.995F, -99.99F, -99.995F, -100.0F,
                            1000.0F, 123456.7F, -1.0e6F, 1.0e6F,   506.8F,  3.0e9F,   1.0e-7F};
    for (const float v : values) {
        for (const int width : {6, 8}) {
            SCOPED_TRACE(v);
            std::string fast;
            AppendHundredths(fast, v, width);
            EXPECT_EQ(fast, fixedio::FormatReal(fixedio::F(width, 2), v, fixedio::Overflow::Widen));
        }
    }
}

}  // namespace
}  // namespace viewer
