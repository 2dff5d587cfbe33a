// Where the configuration file and the other files kept beside the program live.

#include "viewer/input/config_file.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "tests/support/viewer_geometry.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

TEST(ProgramFilePath, BesideTheProgramElseInTheUserSettingsFolder) {
    struct Case {
        const char* what;
        const char* programDirectory;
        bool isWritable;
        const char* userConfig;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"writable program folder", "/opt/torvik/bin", true,  "/home/u/.config",
         "/opt/torvik/bin/torvik.cfg"},
        {"read-only program folder", "/usr/bin",       false, "/home/u/.config",
         "/home/u/.config/torvik/torvik.cfg"},
        {"unknown program folder",   "",               true,  "/cfg",
         "/cfg/torvik/torvik.cfg"},
        {"nowhere to go",            "/usr/bin",       false, "",
         "torvik.cfg"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            ChooseProgramFilePath("torvik.cfg", c.programDirectory, c.isWritable, c.userConfig),
            c.expected);
    }
}

TEST(ConfigurationPath, TorvikConfigNamesTheFileElseBesideTheProgram) {
    testsupport::HeadlessPc h("");
    const char* old = std::getenv("TORVIK_CONFIG");
    const std::string saved = old != nullptr ? old : "";
    setenv("TORVIK_CONFIG", "/tmp/elsewhere/my.cfg", 1);
    EXPECT_EQ(ConfigurationPath(*h.pc), "/tmp/elsewhere/my.cfg");
    unsetenv("TORVIK_CONFIG");
    // The test program's own folder is the build folder, which is writable.
    EXPECT_EQ(ConfigurationPath(*h.pc), h.pc->dos.ProgramDirectory() + "/torvik.cfg");
    if (old != nullptr) {
        setenv("TORVIK_CONFIG", saved.c_str(), 1);
    }
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

std::unique_ptr<ViewerState> Fresh() {
    auto state = std::make_unique<ViewerState>();
    state->plotter.orientation = {0, 0, 0, 0};  // as a run starts: the file or group C sets them
    return state;
}

TEST(ConfigurationFile, NoFileGivesTheDefaultsAndAFullFileIsWritten) {
    auto state = Fresh();
    state->colors.Item(1) = 3;
    ReadConfigurationText("", *state);
    EXPECT_EQ(state->input.anodeSymbol.View(), "Cu");
    EXPECT_EQ(state->colors.Item(1), 7);
    EXPECT_EQ(state->plotter.orientation[1], 1);
    EXPECT_EQ(state->printers.Get(PrinterParameter::PrintPort, 1), 5);
    EXPECT_EQ(state->printers.Get(PrinterParameter::PrintOrientation, 1), 1);
    EXPECT_EQ(state->plots.PlotColor(1), 12);
    EXPECT_EQ(state->extensions.Entry(2).View(), "rit");
    EXPECT_EQ(state->extensions.Entry(1).View(), "*  ");
    const std::string text = ConfigurationText(*state);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15);
    EXPECT_NE(text.find("\t\t\t\t' cursor\r\n"), std::string::npos);
}

TEST(ConfigurationFile, WrittenAndReadBackKeepsEveryPreference) {
    auto state = Fresh();
    ReadConfigurationText("", *state);
    state->input.anodeSymbol.Assign("Mo");
    state->scan.lineIndex = 2;
    state->display.markerPosition = 2;
    state->display.curveOffset = -12;
    state->input.keyDelay = 9;
    state->colors.Item(3) = 14;
    state->phaseColors.Phase(2) = 5;
    state->plotter.psProfile = 3;
    state->plotter.leftMargin[2] = 1.5F;
    state->printers.Get(PrinterParameter::PrinterType, 0) = 6;
    state->plots.PlotType(4) = 3;
    state->extensions.Entry(5).Assign("xye");
    state->extensions.intensityCutOff = 12.7F;
    const std::string text = ConfigurationText(*state);
    EXPECT_NE(text.find("\r\n      12\r\n"), std::string::npos);  // truncated, right-aligned
    auto back = Fresh();
    ReadConfigurationText(text, *back);
    EXPECT_EQ(back->input.anodeSymbol.View(), "Mo");
    EXPECT_EQ(back->scan.lineIndex, 2);
    EXPECT_EQ(back->display.markerPosition, 2);
    EXPECT_EQ(back->display.curveOffset, -12);
    EXPECT_EQ(back->input.keyDelay, 9);
    EXPECT_EQ(back->colors.Item(3), 14);
    EXPECT_EQ(back->phaseColors.Phase(2), 5);
    EXPECT_EQ(back->plotter.psProfile, 3);
    EXPECT_FLOAT_EQ(back->plotter.leftMargin[2], 1.5F);
    EXPECT_EQ(back->printers.Get(PrinterParameter::PrinterType, 0), 6);
    EXPECT_EQ(back->plots.PlotType(4), 3);
    EXPECT_EQ(back->extensions.Entry(5).View(), "xye");
    EXPECT_FLOAT_EQ(back->extensions.intensityCutOff, 12.0F);
    EXPECT_EQ(ConfigurationText(*back), text);
}

TEST(ConfigurationFile, DamagedLinesAndLimits) {
    auto good = Fresh();
    ReadConfigurationText("", *good);
    good->input.anodeSymbol.Assign("Fe");
    good->input.keyDelay = 12;
    good->colors.Item(2) = 9;
    const std::string text = ConfigurationText(*good);
    const std::size_t line4 = text.find("' cursor\r\n") + 10;
    {
        SCOPED_TRACE("a letter among the colours");
        std::string damaged = text;
        damaged[line4 + 1] = 'x';
        auto state = Fresh();
        ReadConfigurationText(damaged, *state);
        EXPECT_EQ(state->input.anodeSymbol.View(), "Fe");  // lines 1 to 3 kept
        EXPECT_EQ(state->input.keyDelay, 12);
        EXPECT_EQ(state->colors.Item(2), 15);  // default colours
        EXPECT_EQ(state->plotter.orientation[3], 1);  // default page profiles
    }
    struct Case {
        const char* what;
        const char* lines;
        const char* anode;
        float wavelength;
        int keyDelay;
        int maxSpeed;
        int reverse;
    };
    const Case cases[] = {
        {"limits raised", "Cu0 1.54178\r\n013  0 6\r\n3  1  5  5\r\n", "Cu", 1.54178F, 2, 8, 1},
        {"blank anode, no wavelength", "  0 0.00000\r\n013  0 6\r\n0  7  5 25\r\n", "Cu", 0.0F,
         7, 25, 0},
        {"blank anode with a wavelength", "  0 1.54056\r\n013  0 6\r\n0  7  5 25\r\n", "  ",
         1.54056F, 7, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto state = Fresh();
        ReadConfigurationText(c.lines, *state);
        EXPECT_EQ(state->input.anodeSymbol.View(), c.anode);
        EXPECT_FLOAT_EQ(state->scan.Wavelength(1), c.wavelength);
        EXPECT_EQ(state->input.keyDelay, c.keyDelay);
        EXPECT_EQ(state->input.cursorMaxSpeed, c.maxSpeed);
        EXPECT_EQ(state->input.mouseReverse, c.reverse);
    }
}

}  // namespace
}  // namespace viewer
