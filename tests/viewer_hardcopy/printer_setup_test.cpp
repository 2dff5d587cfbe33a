// The "Printer parameters" screen driven by scripts: switching profiles, the resolution cycle,
// the margin limits, the way the highlight moves, and leaving.

#include "viewer/hardcopy/printer_setup.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/headless_pc.h"
#include "viewer/core/screen_mode.h"
#include "viewer/hardcopy/screen_dump.h"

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

}  // namespace
}  // namespace viewer
