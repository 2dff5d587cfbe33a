// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/main_loop.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/viewer_geometry.h"
#include "tools/readerfiles/reader_files_gen.h"
#include "viewer/core/input_services.h"
#include "viewer/core/text_services.h"

namespace viewer {
namespace {

using testsupport::HeadlessPc;

// Each test sees five points, indices 0 to lastPoint 4, over 10 to 10.08, no raw plots, and
// diffWindowOn preset to 1 so a test can see LoadStatistics switch the difference window off.
class LoadStatisticsTest : public ::testing::Test {
protected:
    LoadStatisticsTest() : h("") {
        state->main.plotCount = 0;
        state->main.diffWindowOn = 1;
        state->scan.lastPoint = 4;
        state->full.fullStart = 10.0F;
        state->full.fullEnd = 10.08F;
    }
    // yDiff is always obs - calc here; tests that need a difference not following from the two,
    // such as infinity, overwrite it after Set.
    void Set(const std::array<float, 5>& obs, const std::array<float, 5>& calc) {
        for (std::size_t i = 0; i < 5; ++i) {
            state->pattern.yObs[i] = obs[i];
            state->pattern.yCalc[i] = calc[i];
            state->pattern.yDiff[i] = obs[i] - calc[i];
        }
    }
    // Reads the 80 cells of a text row and strips trailing blanks; for an all-blank row
    // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the empty string.
    std::string TextRow(int row) const {
        std::string s;
        for (int c = 0; c < 80; ++c) {
            s += static_cast<char>(h.pc->text.Cell(c, row).ch);
        }
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }

    HeadlessPc h;
    std::unique_ptr<ViewerState> state = std::make_unique<ViewerState>();
};

// Differences are -10, 20, 300, -20, 0: the span 300 - (-20) = 320 gives the share 320 / (1000 +
// 320), and the zero level sits 20 / 320 of the way up that span. The window takes the full range,
// 0.08 wide from 10, and both y maxima equal the largest observed value, 1000.
TEST_F(LoadStatisticsTest, DifferenceWindowShareAndZeroLevel) {
    Set({100, 400, 1000, 300, 100}, {110, 380, 700, 320, 100});
    LoadStatistics(*h.pc, *state);
    EXPECT_FLOAT_EQ(state->scan.yMaxAll, 1000.0F);
    // max yDiff 300, min -20: 320 / (1000 + 320)
    EXPECT_FLOAT_EQ(state->display.diffFraction, 320.0F / 1320.0F);
    EXPECT_FLOAT_EQ(state->display.diffZeroFraction, 20.0F / 320.0F);
    EXPECT_EQ(state->main.diffWindowOn, 1);
    EXPECT_FLOAT_EQ(state->window.winStart, 10.0F);
    EXPECT_FLOAT_EQ(state->window.winSpan, 10.08F - 10.0F);
    EXPECT_FLOAT_EQ(state->full.fullYMax, 1000.0F);
    EXPECT_FLOAT_EQ(state->window.winYMax, 1000.0F);
}

// The only difference is 1, so 1 / 1001 would be tiny; the share is raised to 0.08, and with no
// negative difference the zero level is at 0.
TEST_F(LoadStatisticsTest, TinyDifferenceStillGetsEightPercent) {
    Set({100, 400, 1000, 300, 100}, {100, 400, 999, 300, 100});
    LoadStatistics(*h.pc, *state);
    EXPECT_FLOAT_EQ(state->display.diffFraction, 0.08F);
    EXPECT_FLOAT_EQ(state->display.diffZeroFraction, 0.0F);
}

// With every calculated value 0 the difference equals the observed curve, and no window is kept.
TEST_F(LoadStatisticsTest, AllZeroCalculationGivesNoDifferenceWindow) {
    Set({100, 400, 1000, 300, 100}, {0, 0, 0, 0, 0});
    LoadStatistics(*h.pc, *state);
    EXPECT_EQ(state->main.diffWindowOn, 0);
    EXPECT_FLOAT_EQ(state->display.diffZeroFraction, 0.0F);
}

// The largest value is 3, yet yMaxAll comes out as 10.
TEST_F(LoadStatisticsTest, SmallDataStillScaleToTen) {
    Set({1, 2, 3, 2, 1}, {1, 2, 3, 2, 1});
    LoadStatistics(*h.pc, *state);
    EXPECT_FLOAT_EQ(state->scan.yMaxAll, 10.0F);
    EXPECT_EQ(state->main.diffWindowOn, 0);  // no difference at all
}

// One infinite difference is enough to give share 0 and switch the window off, though the other
// four are finite.
TEST_F(LoadStatisticsTest, InfiniteIntensityGivesNoDifferenceWindow) {
    Set({100, 400, 1000, 300, 100}, {110, 380, 700, 320, 100});
    state->pattern.yDiff[2] = std::numeric_limits<float>::infinity();
    LoadStatistics(*h.pc, *state);
    EXPECT_FLOAT_EQ(state->display.diffFraction, 0.0F);
    EXPECT_EQ(state->main.diffWindowOn, 0);
}

// yObs[0] = -5 and yCalc[2] = -2 put the warning on rows 0 and 1 and leave row 2 empty; the
// negative observed value is raised to 0, while the negative calculated one stays -2.
TEST_F(LoadStatisticsTest, NegativeIntensitiesAreReportedAndRaised) {
    Set({-5, 400, 1000, 300, 100}, {110, 380, -2, 320, 100});
    LoadStatistics(*h.pc, *state);
    EXPECT_EQ(TextRow(0), "WARNING: negative intensity in  input file !!!");
    EXPECT_EQ(TextRow(1), "WARNING: negative intensity in  input file !!!");
    EXPECT_EQ(TextRow(2), "");
    EXPECT_FLOAT_EQ(state->pattern.yObs[0], 0.0F);
    EXPECT_FLOAT_EQ(state->pattern.yObs[2], 1000.0F);
    EXPECT_FLOAT_EQ(state->pattern.yCalc[2], -2.0F);
}

// With three raw plots whose last points are 2, 2 and 1, the maximum is taken over yObs, yCalc and
// yDiff within those ranges: 50, 70 and 500 give 500. The 9000 at index 3 lies past every last
// point and is ignored, and the preset share 0.3 comes out 0.
TEST_F(LoadStatisticsTest, RawPlotsAllCountForTheMaximum) {
    state->main.plotCount = 3;
    state->plots.PlotLastPoint(1) = 2;
    state->plots.PlotLastPoint(2) = 2;
    state->plots.PlotLastPoint(3) = 1;
    std::fill(state->pattern.yObs.begin(), state->pattern.yObs.end(), 0.0F);
    state->pattern.yObs[1] = 50.0F;
    state->pattern.yObs[3] = 9000.0F;  // beyond plot 1's last point
    state->pattern.yCalc[2] = 70.0F;
    state->pattern.yDiff[1] = 500.0F;
    state->display.diffFraction = 0.3F;
    LoadStatistics(*h.pc, *state);
    EXPECT_FLOAT_EQ(state->scan.yMaxAll, 500.0F);
    EXPECT_FLOAT_EQ(state->display.diffFraction, 0.0F);
    EXPECT_FLOAT_EQ(state->display.diffZeroFraction, 0.0F);
}

// lastPoint is the arrays' last index and the only value above 5 sits there, so yMaxAll = 77 shows
// the scan includes lastPoint itself.
TEST_F(LoadStatisticsTest, FullPatternOf9600Points) {
    state->scan.lastPoint = kMaxPatternPoints - 1;
    std::fill(state->pattern.yObs.begin(), state->pattern.yObs.end(), 5.0F);
    std::fill(state->pattern.yCalc.begin(), state->pattern.yCalc.end(), 5.0F);
    std::fill(state->pattern.yDiff.begin(), state->pattern.yDiff.end(), 0.0F);
    state->pattern.yObs[kMaxPatternPoints - 1] = 77.0F;
    LoadStatistics(*h.pc, *state);
    EXPECT_FLOAT_EQ(state->scan.yMaxAll, 77.0F);
}

// File -> reaD of a damaged file reports it and waits for a key, then the plot shown before
// comes back as it was, and standard error says why in one line.
TEST(RunViewer, AFailedReadFromTheFileMenuKeepsThePlotShown) {
    testsupport::TempDir dir("failed_read_");
    const std::filesystem::path home = std::filesystem::current_path();
    // The run works in the temporary directory so the relative names good.xy and bad.xy resolve
    // there; the old directory is restored before any expectation.
    std::filesystem::current_path(dir.Path());
    std::string good;
    // good.xy gets 20 lines, from 10.00 with 100 up to 29.00 with 290, hence lastPoint 19 and
    // yObs[19] = 290 below; bad.xy fails on its third line, whose intensity field is "x9".
    for (int i = 0; i < 20; ++i) {
        good += std::to_string(10 + i) + ".00 " + std::to_string(100 + 10 * i) + "\n";
    }
    testsupport::WriteFileBytes(dir.Path() / "good.xy", good);
    testsupport::WriteFileBytes(dir.Path() / "bad.xy", "5.00 7\n5.10 8\n5.20 x9\n");
    // Plot 1 is chosen again; the picker's speed search finds bad.xy by its first letter.
    HeadlessPc h("wait 60\nkey f\nkey d\nkey 1\ntype b\nkey Enter\nkey Enter\nkey Esc\nkey y\n");
    auto state = std::make_unique<ViewerState>();
    state->reading.args = {"good.xy"};
    ::testing::internal::CaptureStderr();
    // EndStatusOf gives no status when RunViewer finishes by itself; status 3 would mean the
    // script ran out first.
    const auto status = testsupport::EndStatusOf([&] { (void)RunViewer(*h.pc, *state); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::filesystem::current_path(home);
    EXPECT_EQ(status, std::nullopt) << err;
    // The reason on standard error too, one line with the file's full path.
    EXPECT_EQ(err, "torvik: " + (dir.Path() / "bad.xy").string() +
                       ": file reading error, line 3: a data line needs 2-theta and intensity\n");
    // Plot count, point range, start and intensities all match good.xy, so the failed read left
    // plot 1 as it was loaded.
    EXPECT_EQ(state->main.plotCount, 1);
    EXPECT_EQ(state->plots.PlotLastPoint(1), 19);
    EXPECT_FLOAT_EQ(state->plots.PlotStart(1), 10.0F);
    EXPECT_EQ(state->scan.lastPoint, 19);
    EXPECT_FLOAT_EQ(state->scan.twoThetaMin, 10.0F);
    EXPECT_FLOAT_EQ(state->pattern.yObs[0], 100.0F);
    EXPECT_FLOAT_EQ(state->pattern.yObs[19], 290.0F);
}

// A cancelled File -> reaD runs the load again with no name: while the command line still has
// arguments that were not read, that is the next of them; after the last one the plot shown
// stays.
TEST(RunViewer, ACancelledReadTakesTheNextUnreadArgument) {
    testsupport::TempDir dir("cancelled_read_");
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    readerfiles::Pattern first;
    readerfiles::Pattern second;
    // Only the start differs; first.prf keeps Pattern's default start, which the expected 10
    // reflects.
    second.start = 20.0;
    testsupport::WriteFileBytes(dir.Path() / "first.prf", readerfiles::FullProfColumns(first));
    testsupport::WriteFileBytes(dir.Path() / "second.prf", readerfiles::FullProfColumns(second));
    // clang-format off
    const struct { std::vector<std::string> args; float start; const char* name; } kCases[] = {
        {{"first.prf", "second.prf"}, 20.0F, "second.prf"},
        {{"first.prf"},               10.0F, "first.prf"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args.size());
        // The File menu, reaD, Esc in the picker; then the exit question.
        HeadlessPc h("wait 60\nkey f\nkey d\nkey Esc\nkey Esc\nkey y\n");
        auto state = std::make_unique<ViewerState>();
        state->reading.args = c.args;
        // With two arguments the cancelled read loads second.prf, whose start is 20; with one, no
        // unread argument remains and first.prf stays, start 10.
        const auto status = testsupport::EndStatusOf([&] { (void)RunViewer(*h.pc, *state); });
        EXPECT_EQ(status, std::nullopt);
        EXPECT_EQ(state->main.plotCount, 0);
        EXPECT_FLOAT_EQ(state->scan.twoThetaMin, c.start);
        EXPECT_EQ(std::filesystem::path(state->reading.dataFileName).filename(), c.name);
    }
    // The directory is restored only after the loop, since both cases read the files written
    // above.
    std::filesystem::current_path(home);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

TEST(DrawMainStatusLine, ShowsTheHelpHintOrTheBackgroundPointCount) {
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        testsupport::HeadlessPc h("");
        ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
        auto state = std::make_unique<ViewerState>();
        viewertest::SetVgaGeometry(*state);
        state->main.menuMode = static_cast<std::int16_t>(mode);
        state->main.backPointCount = 7;
        // Mode 1 shows the background point count right-aligned after N=, as "  7"; mode 0 shows
        // the F1 hint. The reference draws only the first 35 characters, at x = 4, y = 461 in
        // colour 9, and the whole screens must be equal.
        DrawMainStatusLine(*h.pc, *state);
        testsupport::HeadlessPc reference("");
        ASSERT_TRUE(reference.pc->SetVideoMode(platform::VideoMode::Graphics));
        const std::string expected = mode == 1 ? "Background setting mode      N=  7    "
                                               : "F1-Help                            ";
        GraphText(*reference.pc, 4, 461, expected.substr(0, 35), platform::PutAction::PSet, 9);
        const auto a = h.pc->video.Pixels();
        const auto b = reference.pc->video.Pixels();
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
    }
}

TEST(DrawPlotLegend, NamesEachLoadedPlotInItsColour) {
    testsupport::HeadlessPc h("");
    ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
    auto state = std::make_unique<ViewerState>();
    state->main.plotCount = 2;
    state->plots.PlotFileName(1).Assign("\xDB");
    state->plots.PlotFileName(2).Assign("\xDB");
    // Plot 3 has a name too, so the blank at x = 212 comes from plotCount 2 and not from an empty
    // name; legend entries start 104 pixels apart: 4, 108, 212.
    state->plots.PlotFileName(3).Assign("\xDB");
    DrawPlotLegend(*h.pc, *state, 451);
    EXPECT_EQ(h.pc->video.GetPixel(4, 451), 12);    // plot 1 at x = 4
    EXPECT_EQ(h.pc->video.GetPixel(108, 458), 15);  // plot 2 at x = 108
    EXPECT_EQ(h.pc->video.GetPixel(212, 451), 0);   // plot 3 is not loaded
}

TEST(WaitForTitle, StaysFiftyTicksOrEndsAtOnceOnAKey) {
    struct Case {
        const char* what;
        const char* script;
        std::uint32_t ticks;  // until the wait ends
        KeyCode next;         // what the program reads after it
    };
    const Case cases[] = {
        {"no key: the whole wait, even for a fast load", "wait 200\nkey z\n", 50, 'z'},
        {"a key ends it at once and is used up", "wait 7\nkey x\nkey z\n", 7, 'z'},
        {"a click likewise", "wait 3\nclick left 10 10\nkey z\n", 3, 'z'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessPc h(c.script);
        auto state = std::make_unique<ViewerState>();
        MouseReset(*h.pc, state->devices);
        SetButtonCodes(state->devices, key::kLeftButton, key::kRightButton);
        // startTicks is taken just before the wait, so the difference below is the wait's own
        // length: 50 with no key, even when the script stays silent for 200 ticks, or the tick at
        // which the key or click arrived.
        state->main.startTicks = ClockTicks(*h.pc);
        WaitForTitle(*h.pc, *state);
        EXPECT_EQ(ClockTicks(*h.pc) - state->main.startTicks, c.ticks);
        // The key or click that ended the wait is used up, so the next read gives the script's
        // 'z'.
        EXPECT_EQ(ReadKeyOrButton(*h.pc, state->devices, true), c.next);
    }
}

// A script that runs out in the middle of the viewer's run comes back to the test as the end of
// the run with status 3, and that end is not a normal one: no preferences are saved.
TEST(RunViewer, ScriptRunningOutEndsTheRunWithStatus3AndSavesNothing) {
    // TORVIK_CONFIG must name the preferences path; after the run that path must not exist,
    // showing that the end by status 3 saved nothing.
    const char* config = std::getenv("TORVIK_CONFIG");
    ASSERT_NE(config, nullptr);
    HeadlessPc h("wait 60\n");  // the title panel, then the File menu waits for a key
    auto state = std::make_unique<ViewerState>();
    state->reading.args = {"/nonexistent/plotinfo"};
    ::testing::internal::CaptureStderr();
    const auto status = testsupport::EndStatusOf([&] { (void)RunViewer(*h.pc, *state); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 3);
    // The message is searched for, so other lines on standard error before or after it do not fail
    // the check.
    EXPECT_NE(err.find("script ended while waiting for input\n"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(config)) << config;
}

}  // namespace
}  // namespace viewer
