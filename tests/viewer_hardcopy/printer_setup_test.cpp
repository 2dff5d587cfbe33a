// SPDX-License-Identifier: GPL-3.0-or-later
// The "Printer parameters" screen driven by scripts: switching profiles, the resolution cycle,
// the margin limits, typed text on the parameter rows, the way the highlight moves, and leaving
// back to the Print menu.

#include "viewer/hardcopy/printer_setup.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "fixedio/writing.h"
#include "tests/support/headless_pc.h"
#include "viewer/core/screen_mode.h"
#include "viewer/hardcopy/screen_dump.h"
#include "viewer/input/config_file.h"

namespace viewer {
namespace {

struct SetupRun {
    std::unique_ptr<testsupport::HeadlessPc> headless;
    std::unique_ptr<ViewerState> state = std::make_unique<ViewerState>();
    int profile = -1;

    explicit SetupRun(const std::string& script)
        : headless(std::make_unique<testsupport::HeadlessPc>(script)) {
        platform::Pc& pc = *headless->pc;
        pc.SetVideoMode(platform::VideoMode::Graphics);
        StoreVideoInfo(pc, *state);
        EnterTextScreen(pc, *state);
    }
    void Run() { PrinterSetup(*headless->pc, *state, profile); }
    std::string Cells(int column, int row, int count) const {
        std::string text;
        for (int k = 0; k < count; ++k) {
            text.push_back(static_cast<char>(headless->pc->text.Cell(column + k, row).ch));
        }
        return text;
    }
    std::int16_t Get(PrinterParameter parameter, int p) const {
        return state->printers.Get(parameter, p);
    }
};

std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int k = 0; k < times; ++k) {
        out += line;
    }
    return out;
}

TEST(PrinterSetup, ProfileBShowsAndKeepsLpt2) {
    SetupRun run("key Right\nkey Enter\nkey Esc\n");
    run.Run();
    EXPECT_EQ(run.profile, 1);
    EXPECT_EQ(run.Get(PrinterParameter::PrintPort, 1), 1);  // COM2 (5) mod 4
    EXPECT_EQ(run.Cells(56, 7, 4), "LPT2");
    EXPECT_EQ(run.Cells(57, 6, 1), "B");
    EXPECT_EQ(run.Cells(56, 12, 9), "Landscape");
    EXPECT_EQ(run.Cells(7, 3, 1), "\xC9");
    for (const int row : {3, 5, 15, 16, 20}) {
        EXPECT_EQ(run.Cells(72, row, 1), row == 3 ? "\xBB" : (row == 20 ? "\xBC" : "\xBA")) << row;
    }
    EXPECT_EQ(run.Cells(30, 16, 1), "\xC5");
    EXPECT_EQ(run.Cells(30, 15, 1), "\xB3");
    EXPECT_EQ(run.Cells(35, 17, 3), "640");
}

TEST(PrinterSetup, DotPerInchCyclesTheProprinter24PinResolutions) {
    // Type 3 in the list, then to "Dot per inch" and out; the screen opens there again, and
    // each Enter steps the resolution.
    std::string script = Repeat("key Down\n", 3) + "key Enter\nkey Right\n" +
                         Repeat("key Down\n", 4) + "key Esc\n" + Repeat("key Enter\nkey Esc\n", 3);
    SetupRun run(script);
    const std::string expected[] = {"120 60", "120 90", " 60 60", "120 60"};
    for (const std::string& dpi : expected) {
        run.Run();
        EXPECT_EQ(run.Cells(45, 17, 3) + " " + run.Cells(45, 18, 3).substr(1), dpi);
    }
    EXPECT_EQ(run.Get(PrinterParameter::PrinterType, 0), 3);
    EXPECT_EQ(run.Cells(55, 17, 4), " 5.3");  // 640 columns at 120 dpi
    EXPECT_EQ(run.Cells(55, 18, 4), " 8.0");  // 480 rows at 60 dpi
}

TEST(PrinterSetup, MarginsStopAtTheirLimits) {
    std::string script = "key Right\n" + Repeat("key Down\n", 3) + Repeat("key +\n", 85) +
                         "key Down\n" + Repeat("key +\n", 65) + "key Up\n" + Repeat("key -\n", 3) +
                         "key Esc\n";
    SetupRun run(script);
    run.Run();
    EXPECT_EQ(run.Get(PrinterParameter::PrintTop, 0), 77);
    EXPECT_EQ(run.Get(PrinterParameter::PrintLeft, 0), 60);
    EXPECT_EQ(run.Cells(56, 10, 4), " 6.0");
    EXPECT_EQ(run.Cells(56, 9, 4), " 7.7");

    SetupRun down("key Right\n" + Repeat("key Down\n", 3) + Repeat("key -\n", 5) + "key Esc\n");
    down.Run();
    EXPECT_EQ(down.Get(PrinterParameter::PrintTop, 0), 0);
}

// The margins are not typed: on their rows every key but "-" is one step up, so typed numbers are
// only so many steps, held to 0..8.0 and 0..6.0 inch. The values from an edited configuration file
// (I2, -9..99) come back into those limits at the first step. The cells, the configuration text and
// a PCL dump's positioning show no asterisks.
TEST(PrinterSetup, TypedTextOnTheMarginRowsStepsWithinTheLimits) {
    // clang-format off
    const struct { int row; int start; const char* keys; int expected; } kCases[] = {
        {3,  0, "type -5\n",          1},   // stops at 0, then "5" is a step up
        {3, 78, "type 1e30\n",        80},
        {3, 80, "type 99999999999\n", 80},
        {3, 80, "type -5\n",          80},
        {3, 99, "key Enter\n",        80},  // beyond the limit from the file
        {3, -9, "type -\n",           0},
        {4, 60, "type abc\n",         60},
        {4,  0, "type -----\n",       0},
        {4, 58, "key Enter\n",        59},
        {4,  0, "type 99999999999\n", 11},
        {4, 99, "type -\n",           60},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.keys) + " from " + std::to_string(c.start));
        const PrinterParameter margin =
            c.row == 3 ? PrinterParameter::PrintTop : PrinterParameter::PrintLeft;
        SetupRun run("key Right\n" + Repeat("key Down\n", c.row) + c.keys + "key Esc\n");
        run.state->printers.Get(margin, 0) = static_cast<std::int16_t>(c.start);
        run.state->printers.Get(PrinterParameter::PrinterType, 0) = 6;
        run.state->printers.Get(PrinterParameter::DpiIndex, 0) = 12;
        run.Run();
        EXPECT_EQ(run.Get(margin, 0), c.expected);
        const std::string cell = run.Cells(56, 6 + c.row, 4);
        EXPECT_EQ(cell, fixedio::FormatReal(fixedio::F(4, 1), static_cast<float>(c.expected) / 10));
        EXPECT_EQ(ConfigurationText(*run.state).find('*'), std::string::npos);
        const PrintJob job = JobOfProfile(run.state->printers, 0);
        const std::string stream = DumpPclMono(*run.headless->pc, run.state->devices, job, 10);
        const std::string start = stream.substr(0, stream.find("\x1B*b"));
        EXPECT_EQ(start.find('*', start.find("&a")), start.find("*t")) << start;
    }
}

TEST(PrinterSetup, LeftOnExitGoesToTheFirstTypeAndEscLeavesFromEitherColumn) {
    // Right, Up to "<< Exit >>", Left: the first printer type; Enter marks it.
    SetupRun run("key Right\nkey Up\nkey Left\nkey Down\nkey Enter\nkey Esc\n");
    run.Run();
    EXPECT_EQ(run.Get(PrinterParameter::PrinterType, 0), 1);
    EXPECT_EQ(run.state->printers.setupColumn, 0);
    EXPECT_EQ(run.state->printers.setupRow, 1);
    EXPECT_EQ(run.Cells(11, 7, 1), "*");
    EXPECT_EQ(run.Cells(11, 6, 1), " ");
}

// The Print menu's Config: whichever way the screen is left, the menu comes back over the plot
// with the item of the profile shown last chosen, so that Enter prints with what was just set.
TEST(PrinterConfig, PrintMenuComesBackWithTheProfileShownLast) {
    // clang-format off
    const struct { const char* script; int opened; int chosen; } kCases[] = {
        {"key Esc\n",                                 0, 0},  // A, Esc on the type list
        {"key Right\nkey Enter\nkey Esc\n",           0, 1},  // to B, Esc on the parameters
        {"key Right\nkey Enter\nkey Up\nkey Enter\n", 0, 1},  // to B, out by "<< Exit >>"
        {"key Esc\n",                                 1, 1},  // B, left at once
        {"key Right\nkey Enter\nkey Left\nkey Esc\n", 1, 0},  // back to A, Esc on the types
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.script) + " from profile " + std::to_string(c.opened));
        testsupport::HeadlessPc headless(c.script);
        platform::Pc& pc = *headless.pc;
        pc.SetVideoMode(platform::VideoMode::Graphics);
        auto state = std::make_unique<ViewerState>();
        StoreVideoInfo(pc, *state);
        state->printers.setupProfile = static_cast<std::int16_t>(c.opened);
        state->main.printChoice = 2;  // the Config item itself
        EXPECT_EQ(PrinterConfig(pc, *state), Next::Redraw);
        EXPECT_EQ(state->main.printChoice, c.chosen);
        EXPECT_EQ(state->main.commandCode, 'P');  // the Print menu opens again
        EXPECT_EQ(pc.video.Mode(), platform::VideoMode::Graphics);
    }
}

}  // namespace
}  // namespace viewer
