// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/raw_plot_settings.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_display/display_fixture.h"
#include "viewer/core/key_codes.h"
#include "viewer/display/plot_drawing.h"

namespace viewer {
namespace {

// Two raw plots on the grid 10..110 degrees, the settings line of `plotNo` run with `script`.
struct RawSettingsRun {
    // Owns the emulated PC the script drives; state is built from it and the settings call takes
    // both.
    std::unique_ptr<platform::Pc> pc;
    std::unique_ptr<ViewerState> state;
    Next next = Next::Wait;

    // plotCount defaults to 2, so a plotNo above it names a plot that does not exist.
    RawSettingsRun(const std::string& script, int plotNo, std::int16_t plotCount = 2) {
        pc = testing::MakePc(script);
        state = testing::MakeState(*pc);
        state->main.plotCount = plotCount;
        state->main.menuMode = kMenuRawData;
        // Each plot starts at 10 degrees with step 0.1 and last point 1000, so it spans 10 + 1000
        // * 0.1 = 110 degrees.
        for (int k = 1; k <= plotCount; ++k) {
            state->plots.PlotStart(k) = 10.0F;
            state->plots.PlotStep(k) = 0.1F;
            state->plots.PlotLastPoint(k) = 1000;
        }
        // The command code picks the plot: plotNo 2 gives kRawPlot1 + 1.
        state->main.commandCode = static_cast<std::int16_t>(cmd::kRawPlot1 + plotNo - 1);
    }
    // The returned Next is kept so each test can check what the main loop would do next.
    void Run() { next = RawPlotSettings(*pc, *state); }
};

// Plot 3 with only two plots set up: the call returns Wait, and the test checks that the scale of
// plot 3 stays at 1.
TEST(RawPlotSettings, AMissingPlotDoesNothing) {
    RawSettingsRun run("", 3);
    run.Run();
    EXPECT_EQ(run.next, Next::Wait);
    EXPECT_EQ(run.state->plots.PlotScale(3), 1.0F);
}

// Each row is one script: scale entries of zero, negative or empty keep 1, letters ask again, an
// empty X entry gives 0, and the type menu maps s to 2 and e to 3.
TEST(RawPlotSettings, EntriesAsATable) {
    // clang-format off
    const struct { const char* script; float scale; float xOffset; float yOffset; int type; }
        kCases[] = {
        {"key s\ntype 2.5\nkey Enter\n",                 2.5F, 1.5F,   0.0F, 1},
        {"key s\ntype 0\nkey Enter\n",                   1.0F, 1.5F,   0.0F, 1},  // kept
        {"key s\ntype -2\nkey Enter\n",                  1.0F, 1.5F,   0.0F, 1},
        {"key s\nkey Enter\n",                           1.0F, 1.5F,   0.0F, 1},
        {"key s\ntype abc\nkey Enter\ntype 3\nkey Enter\n", 3.0F, 1.5F, 0.0F, 1},  // asks again
        {"key x\nkey Enter\n",                           1.0F, 0.0F,   0.0F, 1},  // empty: 0
        {"key x\ntype 0.25\nkey Enter\n",                1.0F, 0.25F,  0.0F, 1},
        {"key y\ntype -100\nkey Enter\n",                1.0F, 1.5F, -100.0F, 1},
        {"key t\nkey s\n",                               1.0F, 1.5F,   0.0F, 2},
        {"key t\nkey e\n",                               1.0F, 1.5F,   0.0F, 3},
        {"key t\nkey Esc\n",                             1.0F, 1.5F,   0.0F, 1},  // kept
        {"key Esc\n",                                    1.0F, 1.5F,   0.0F, 1},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        RawSettingsRun run(c.script, 2);
        // The X offset is preset to 1.5 so the rows can tell a kept offset from the 0 that an
        // empty X entry gives.
        run.state->plots.PlotXOffset(2) = 1.5F;
        run.Run();
        EXPECT_EQ(run.next, Next::Wait);
        EXPECT_EQ(run.state->plots.PlotScale(2), c.scale);
        EXPECT_EQ(run.state->plots.PlotXOffset(2), c.xOffset);
        EXPECT_EQ(run.state->plots.PlotYOffset(2), c.yOffset);
        EXPECT_EQ(run.state->plots.PlotType(2), c.type);
        // Only plot 2 is edited, so plot 1 must keep its starting scale.
        EXPECT_EQ(run.state->plots.PlotScale(1), 1.0F);  // the other plot is untouched
    }
}

// The status and menu lines of each step, read back from the screen: the status line at
// (4, statusLineY) and the menu line at (4, pixMenuLine), in the Menu colour.
TEST(RawPlotSettings, PromptsShowTheCurrentValues) {
    // clang-format off
    const struct { const char* script; const char* status; const char* menu; } kCases[] = {
        {"key Esc\n",             "PLOT 2 :                    ", "Scale  X-Offs Y-Offs  Type  Color "},
        {"key s\nkey Enter\n",    "New scale factor [  2.5000]:", "Scale  X-Offs Y-Offs  Type  Color "},
        {"key x\ntype 7\nkey Enter\n", "X-offset of plot [   1.500]:", "Scale  X-Offs Y-Offs  Type  Color "},
        {"key y\nkey Enter\n",    "Y-offset of plot [   -100.]:", "Scale  X-Offs Y-Offs  Type  Color "},
        {"key t\nkey Esc\n",      "Pattern type:               ", " Dots   Line  Square ErrBar       "},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        RawSettingsRun run(c.script, 2);
        run.state->plots.PlotScale(2) = 2.5F;
        run.state->plots.PlotXOffset(2) = 1.5F;
        run.state->plots.PlotYOffset(2) = -100.0F;
        run.Run();
        // Both lines are read back in the Menu colour, so text drawn in another colour would not
        // match.
        const int menu = run.state->colors[ColorItem::Menu];
        const std::string status = c.status;
        const std::string menuLine = c.menu;
        // The status line is read at x 4 for exactly the length of the expected text, including
        // its trailing blanks.
        EXPECT_EQ(testing::ReadGraphText(*run.pc, 4, run.state->main.statusLineY,
                                         static_cast<int>(status.size()), menu),
                  status);
        EXPECT_EQ(testing::ReadGraphText(*run.pc, 4, run.state->window.pixMenuLine,
                                         static_cast<int>(menuLine.size()), menu),
                  menuLine);
    }
}

// Sixteen presses of c must bring the colour back to where it started, which shows the colours
// cycle through 16 values.
TEST(RawPlotSettings, SixteenColourChoicesComeBackAndFifteenIsFollowedByZero) {
    std::string script;
    for (int i = 0; i < 16; ++i) {
        script += "key c\n";
    }
    RawSettingsRun run(script + "key Esc\n", 1);
    const int first = run.state->plots.PlotColor(1);
    run.Run();
    EXPECT_EQ(run.state->plots.PlotColor(1), first);

    RawSettingsRun once("key c\nkey Esc\n", 1);
    // Starting from 15, one press gives 0, which is where the cycle wraps.
    once.state->plots.PlotColor(1) = 15;
    once.Run();
    EXPECT_EQ(once.state->plots.PlotColor(1), 0);
}

// The legend must change colour as soon as c is pressed, without a redraw of the plot.
TEST(RawPlotSettings, ColourShowsInTheLegendAtOnce) {
    RawSettingsRun run("key c\nkey Esc\n", 1);
    run.state->plots.PlotFileName(1).Assign("MMMMMMMM");
    run.state->plots.PlotColor(1) = 4;
    run.Run();
    // The legend row lies 10 pixels above the status line. Eight M characters of 8 pixels each
    // cover x 4..67 over 8 rows.
    const int y = run.state->main.statusLineY - 10;
    int colouredPixels = 0;
    for (int x = 4; x < 68; ++x) {
        for (int dy = 0; dy < 8; ++dy) {
            // Colour 4 plus one press is 5, so this counts the legend pixels that now carry the
            // new colour.
            colouredPixels += run.pc->video.GetPixel(x, y + dy) == 5 ? 1 : 0;
        }
    }
    // More than 50 of the 512 cells in the legend area must carry the new colour.
    EXPECT_GT(colouredPixels, 50);
}

TEST(RawPlotSettings, TheTypeShowsOnlyAtTheNextRedraw) {
    RawSettingsRun run("key t\nkey s\n", 1, 1);
    // Flat counts with one peak at point 500, so that a change of pattern type changes the pixels
    // that are drawn.
    for (int i = 0; i <= 1000; ++i) {
        run.state->pattern.yObs[static_cast<std::size_t>(i)] = i == 500 ? 900.0F : 100.0F;
    }
    RedrawPlot(*run.pc, *run.state);
    // The frame is every pixel above the status line, which is the plot area without the prompts.
    const auto frame = [&run] {
        std::vector<int> pixels;
        for (int y = 0; y < run.state->main.statusLineY; ++y) {
            for (int x = 0; x < run.pc->video.Width(); ++x) {
                pixels.push_back(run.pc->video.GetPixel(x, y));
            }
        }
        return pixels;
    };
    const std::vector<int> before = frame();
    run.Run();
    EXPECT_EQ(run.state->plots.PlotType(1), 2);
    // The type is stored, but the plot is unchanged until RedrawPlot is called again.
    EXPECT_EQ(frame(), before);
    RedrawPlot(*run.pc, *run.state);
    EXPECT_NE(frame(), before);
}

// The raw-data redraw puts the window on the data grid and spans whole steps, as in a
// refinement plot.
TEST(RawPlotRedraw, WindowSnapsToTheGrid) {
    RawSettingsRun run("", 1, 1);
    // The grid is 10 + 0.1 k. The test expects a start of 20.04 to become 20.0 and a span of 30.26
    // to become 30.3, which is 303 whole steps.
    run.state->window.winStart = 20.04F;
    run.state->window.winSpan = 30.26F;
    RedrawPlot(*run.pc, *run.state);
    EXPECT_NEAR(run.state->window.winStart, 20.0F, 1e-4F);
    EXPECT_NEAR(run.state->window.winSpan, 30.3F, 1e-4F);
}

}  // namespace
}  // namespace viewer
