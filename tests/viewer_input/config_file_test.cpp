// SPDX-License-Identifier: GPL-3.0-or-later
// Where the configuration file and the other files kept beside the program live.

#include "viewer/input/config_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fixedio/files.h"
#include "fixedio/writing.h"
#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "tests/support/viewer_geometry.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

// A usable program folder must be both non-empty and writable. An empty one falls to the user
// settings folder even when marked writable. With no user folder either, the bare file name is
// returned.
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

// An explicit path wins as given. Otherwise the name goes under torvik in the user settings
// folder, or is bare when that is empty. The program folder is never an argument here.
TEST(ConfigurationPath, TorvikConfigElseTheUserSettingsFolderNeverBesideTheProgram) {
    // clang-format off
    const struct { const char* explicitPath; const char* userConfig; const char* expected; } kCases[] = {
        {"/tmp/elsewhere/my.cfg", "/home/u/.config", "/tmp/elsewhere/my.cfg"},
        {"",                      "/home/u/.config", "/home/u/.config/torvik/torvik.cfg"},
        {"",                      "/xdg",            "/xdg/torvik/torvik.cfg"},
        {"",                      "",                "torvik.cfg"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ChooseConfigurationPath(c.explicitPath, c.userConfig), c.expected);
    }
}

// The environment as a user has it: XDG_CONFIG_HOME when absolute, else ~/.config.
TEST(ConfigurationPath, FollowsTheEnvironment) {
    testsupport::HeadlessPc h("");
    // Keeps whether each variable was set at all, so restore can unset it rather than leave it set
    // to an empty string.
    const auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return std::pair<bool, std::string>(v != nullptr, v != nullptr ? v : "");
    };
    const auto restore = [](const char* name, const std::pair<bool, std::string>& v) {
        if (v.first) {
            setenv(name, v.second.c_str(), 1);
        } else {
            unsetenv(name);
        }
    };
    // Only EXPECT checks follow, so the restores at the end run even when a check fails.
    const auto config = saved("TORVIK_CONFIG");
    const auto xdg = saved("XDG_CONFIG_HOME");
    const auto home = saved("HOME");
    // With no explicit path set, the XDG and HOME rules are the ones exercised.
    unsetenv("TORVIK_CONFIG");
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_CONFIG_HOME", "/srv/settings", 1);
    EXPECT_EQ(ConfigurationPath(*h.pc), "/srv/settings/torvik/torvik.cfg");
    // A relative XDG_CONFIG_HOME is ignored, just as an unset one is, and HOME/.config is used.
    setenv("XDG_CONFIG_HOME", "relative/settings", 1);
    EXPECT_EQ(ConfigurationPath(*h.pc), "/home/someone/.config/torvik/torvik.cfg");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ConfigurationPath(*h.pc), "/home/someone/.config/torvik/torvik.cfg");
    // TORVIK_CONFIG takes precedence over both XDG_CONFIG_HOME and HOME.
    setenv("TORVIK_CONFIG", "/tmp/elsewhere/my.cfg", 1);
    EXPECT_EQ(ConfigurationPath(*h.pc), "/tmp/elsewhere/my.cfg");
    restore("TORVIK_CONFIG", config);
    restore("XDG_CONFIG_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// State as it stands before any configuration is read. Zeroing the orientations makes it visible
// which reads set them.
std::unique_ptr<ViewerState> Fresh() {
    auto state = std::make_unique<ViewerState>();
    state->plotter.orientation = {0, 0, 0, 0};  // as a run starts: the file or group C sets them
    return state;
}

TEST(ConfigurationFile, NoFileGivesTheDefaultsAndAFullFileIsWritten) {
    auto state = Fresh();
    // A value set before reading empty text is overwritten, which shows that no file resets every
    // field to its default.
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
    // A written file has 15 lines, each ended by CR LF.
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
    // The cut-off 12.7 is written as the integer 12, right-aligned in eight characters, and so
    // reads back as 12.0.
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
    // Writing the read-back state gives the same bytes, so the text round-trips exactly.
    EXPECT_EQ(ConfigurationText(*back), text);
}

TEST(ConfigurationFile, DamagedLinesAndLimits) {
    auto good = Fresh();
    ReadConfigurationText("", *good);
    good->input.anodeSymbol.Assign("Fe");
    good->input.keyDelay = 12;
    good->colors.Item(2) = 9;
    const std::string text = ConfigurationText(*good);
    // The cursor label plus CR LF is 10 characters, so this offset is the first character of the
    // line after it.
    const std::size_t line4 = text.find("' cursor\r\n") + 10;
    {
        SCOPED_TRACE("a letter among the colours");
        std::string damaged = text;
        damaged[line4 + 1] = 'x';
        auto state = Fresh();
        ReadConfigurationText(damaged, *state);
        EXPECT_EQ(state->input.anodeSymbol.View(), "Fe");  // lines 1 to 3 kept
        EXPECT_EQ(state->input.keyDelay, 12);
        // The bad colour line takes the default colours, and every later group, such as the page
        // profiles, takes its defaults too.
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

// Numbers the program cannot use (a hand-edited file) get their start values, field by field;
// the usable ones beside them stay.
TEST(ConfigurationFile, UnusableNumbersGetTheirStartValues) {
    auto written = Fresh();
    ReadConfigurationText("", *written);
    written->display.markerPosition = 7;
    written->display.lineSelection = 0;
    written->display.obsStyle = 4;
    written->display.sigmaHeight = -1;
    written->colors.Item(2) = 16;
    written->colors.Item(3) = 4;  // usable
    written->phaseColors.Phase(2) = -3;
    written->plots.PlotType(3) = 9;
    written->plots.PlotColor(4) = 77;
    auto state = Fresh();
    ReadConfigurationText(ConfigurationText(*written), *state);
    // A constructed ViewerState supplies the start values each unusable field is compared against.
    // These can differ from the defaults that reading empty text gives.
    const ViewerState start;
    EXPECT_EQ(state->display.markerPosition, start.display.markerPosition);
    EXPECT_EQ(state->display.lineSelection, start.display.lineSelection);
    EXPECT_EQ(state->display.obsStyle, start.display.obsStyle);
    EXPECT_EQ(state->display.sigmaHeight, start.display.sigmaHeight);
    EXPECT_EQ(state->colors.Item(2), start.colors.Item(2));
    // A usable colour on the same line as an unusable one is kept.
    EXPECT_EQ(state->colors.Item(3), 4);
    EXPECT_EQ(state->phaseColors.Phase(2), start.phaseColors.Phase(2));
    EXPECT_EQ(state->plots.PlotType(3), start.plots.PlotType(3));
    EXPECT_EQ(state->plots.PlotColor(4), start.plots.PlotColor(4));
}

// A line that cannot be read keeps the fields before the bad one, and only those: the printer
// line " 6 x 1 5 7 3 1 1" leaves profile A at type 6 and every later parameter at its start 0.
TEST(ConfigurationFile, ADamagedLineKeepsOnlyTheFieldsBeforeTheBadOne) {
    auto good = Fresh();
    ReadConfigurationText("", *good);
    const std::string text = ConfigurationText(*good);
    // Steps back from the printer label to the start of its 16-character field run. The ASSERT
    // checks that a line break precedes it, so the replacement covers exactly the printer fields.
    const std::size_t line11 = text.find("' printer") - 19;
    ASSERT_EQ(text.substr(line11 - 2, 2), "\r\n");
    std::string damaged = text;
    damaged.replace(line11, 16, " 6 x 1 5 7 3 1 1");
    auto state = Fresh();
    ReadConfigurationText(damaged, *state);
    std::string profileA;
    // Formats every parameter of profile A two characters wide, so the result can be compared with
    // the damaged line field by field.
    for (int k = 0; k < kPrinterParameterCount; ++k) {
        profileA += fixedio::FormatInt(fixedio::I(2),
                                       state->printers.Get(static_cast<PrinterParameter>(k), 0));
    }
    EXPECT_EQ(profileA, " 6 0 0 0 0 0 0 0");
    // Line 11 failing gives groups D, E, F their defaults, and profile B its Landscape.
    EXPECT_EQ(state->printers.Get(PrinterParameter::PrintOrientation, 1), 1);
}

// The first line that cannot be read (cut off, or a letter in its first field) gives its group
// and every later group the defaults; the groups before it keep what the file says. Line 6 and
// later: C page profiles and printer B's port, D printer B's orientation, E the raw-plot types
// and colours, F the extensions; a missing line 15 leaves the cut-off as it was.
TEST(ConfigurationFile, EachFailingLineGivesItsGroupAndTheLaterOnesTheirDefaults) {
    auto good = Fresh();
    ReadConfigurationText("", *good);
    good->plotter.xAxisLength[0] = 11.0F;                           // C (default 23.0)
    good->printers.Get(PrinterParameter::PrintOrientation, 1) = 0;  // D (default 1)
    good->plots.PlotType(1) = 3;                                    // E (default 1)
    good->plots.PlotColor(1) = 4;                                   // E (default 12)
    good->extensions.Entry(2).Assign("abc");                        // F (default "rit")
    good->extensions.intensityCutOff = 250.0F;
    good->colors.Item(2) = 9;  // B, before them all
    const std::string text = ConfigurationText(*good);
    // Holds the offset of each line start and the offset past the last CR LF: 15 lines give 16
    // entries.
    std::vector<std::size_t> lineStarts = {0};
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2)) {
        lineStarts.push_back(at + 2);
    }
    ASSERT_EQ(lineStarts.size(), 16U);
    // clang-format off
    const struct { int line; bool c, d, e, f; } kCases[] = {
        {6,  true,  true,  true,  true},
        {7,  true,  true,  true,  true},
        {10, true,  true,  true,  true},
        {11, false, true,  true,  true},
        {12, false, true,  true,  true},
        {13, false, false, true,  true},
        {14, false, false, false, true},
        {15, false, false, false, false},
    };
    // clang-format on
    for (const auto& c : kCases) {
        // Each damaged file is either cut off just before the line or has an x as the line's first
        // character.
        const std::size_t start = lineStarts[static_cast<std::size_t>(c.line - 1)];
        std::vector<std::string> damaged = {text.substr(0, start)};  // the file ends before it
        if (c.line != 14) {  // line 14 is text: any character reads
            damaged.push_back(text.substr(0, start) + "x" + text.substr(start + 1));
        }
        for (const std::string& file : damaged) {
            SCOPED_TRACE(::testing::Message() << "line " << c.line << ", " << file.size());
            // Start values unlike both the file's and the defaults, so that each shows.
            auto state = Fresh();
            state->plotter.xAxisLength[0] = 1.0F;
            state->printers.Get(PrinterParameter::PrintPort, 1) = 3;
            state->printers.Get(PrinterParameter::PrintOrientation, 1) = 2;
            state->plots.PlotType(1) = 2;
            state->plots.PlotColor(1) = 2;
            state->extensions.Entry(2).Assign("zzz");
            state->extensions.intensityCutOff = 33.0F;
            ReadConfigurationText(file, *state);
            // Group B, before every failing line, always keeps the file's colour.
            EXPECT_EQ(state->colors.Item(2), 9);
            EXPECT_FLOAT_EQ(state->plotter.xAxisLength[0], c.c ? 23.0F : 11.0F);
            // The printer B port is checked only when group C falls back to defaults, where it
            // must become the default 5 rather than the start value 3.
            if (c.c) {
                EXPECT_EQ(state->printers.Get(PrinterParameter::PrintPort, 1), 5);
            }
            EXPECT_EQ(state->printers.Get(PrinterParameter::PrintOrientation, 1), c.d ? 1 : 0);
            EXPECT_EQ(state->plots.PlotType(1), c.e ? 1 : 3);
            EXPECT_EQ(state->plots.PlotColor(1), c.e ? 12 : 4);
            // The default value and the file's value are equal for these two fields, so every case
            // expects the same result.
            EXPECT_EQ(state->plots.PlotColor(4), 10);
            EXPECT_EQ(state->extensions.Entry(2).View(), c.f ? "rit" : "abc");
            EXPECT_EQ(state->extensions.Entry(3).View(), "neu");
            // The cut-off is never taken from a damaged or cut-off file here. It keeps its start
            // value 33, never the file's 250.
            EXPECT_FLOAT_EQ(state->extensions.intensityCutOff, 33.0F);
        }
    }
}

// What no dialogue validates is not validated on reading either: an unknown printer type, an
// orientation of 2, a port of 8 and an output of 7 come back as they were written.
TEST(ConfigurationFile, UnvalidatedSettingsComeBackAsWritten) {
    // Printer type 9, orientation 2, port 8 and output 7 are stored as written, with no clamping
    // to the default or start values.
    auto state = Fresh();
    ReadConfigurationText("", *state);
    state->printers.Get(PrinterParameter::PrinterType, 0) = 9;
    state->printers.Get(PrinterParameter::PrintOrientation, 0) = 2;
    state->printers.Get(PrinterParameter::PrintPort, 1) = 8;
    state->plotter.hpglOutput = 7;
    state->plotter.psOutput = 7;
    state->plotter.orientation[0] = 2;
    const std::string text = ConfigurationText(*state);
    auto back = Fresh();
    ReadConfigurationText(text, *back);
    EXPECT_EQ(back->printers.Get(PrinterParameter::PrinterType, 0), 9);
    EXPECT_EQ(back->printers.Get(PrinterParameter::PrintOrientation, 0), 2);
    EXPECT_EQ(back->printers.Get(PrinterParameter::PrintPort, 1), 8);
    EXPECT_EQ(back->plotter.hpglOutput, 7);
    EXPECT_EQ(back->plotter.psOutput, 7);
    EXPECT_EQ(back->plotter.orientation[0], 2);
    EXPECT_EQ(ConfigurationText(*back), text);
}

// The test environment must set TORVIK_CONFIG. SetUp fails the test otherwise, and creates the
// folder for that path.
class ConfigurationFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        const char* own = std::getenv("TORVIK_CONFIG");
        ASSERT_NE(own, nullptr);
        path_ = own;
        std::filesystem::create_directories(path_.parent_path());
    }
    // Binary mode keeps the CR LF line ends byte for byte.
    void Write(const std::string& bytes) {
        std::ofstream out(path_, std::ios::binary);
        out << bytes;
    }
    std::string Read() {
        std::string bytes;
        int error = 0;
        EXPECT_EQ(fixedio::ReadWholeFile(path_, bytes, error), fixedio::FileReadCode::Ok);
        return bytes;
    }
    // A file that differs from the defaults in the colours, the key delay and a margin.
    static std::string Saved() {
        auto state = Fresh();
        ReadConfigurationText("", *state);
        state->colors.Item(1) = 9;
        state->input.keyDelay = 11;
        state->plotter.leftMargin[2] = 1.5F;
        return ConfigurationText(*state);
    }
    std::filesystem::path path_;
};

// Reading a read-only file still works. Writing fails, leaves the bytes and the permission bits
// untouched, and prints exactly one stderr line naming the path as read-only.
TEST_F(ConfigurationFileOnDisk, AReadOnlyFileKeepsItsBytesAndModeAndTheRunSaysSo) {
    const std::string saved = Saved();
    Write(saved);
    namespace fs = std::filesystem;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read;
    fs::permissions(path_, readOnly);
    testsupport::HeadlessPc h("");
    auto state = Fresh();
    ReadConfiguration(*h.pc, *state);
    EXPECT_EQ(state->colors.Item(1), 9);
    state->colors.Item(1) = 3;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteConfiguration(*h.pc, *state));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Read(), saved);
    EXPECT_EQ(fs::status(path_).permissions(), readOnly);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(path_.string() + " is read-only"), std::string::npos) << err;
    // Gives the owner write permission again, so the file can be replaced or removed afterwards.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ConfigurationFileOnDisk, AFileGrownPast64KiBIsReadByItsFirstLines) {
    const std::string saved = Saved();
    std::string grown = saved;
    // Grows the file just past 64 KiB with extra lines after the fifteen that are read.
    while (grown.size() <= (std::size_t{1} << 16) + 100) {
        grown += "a line added after the fifteen, by hand or by a careless script\r\n";
    }
    Write(grown);
    testsupport::HeadlessPc h("");
    auto state = Fresh();
    ReadConfiguration(*h.pc, *state);
    EXPECT_EQ(state->colors.Item(1), 9);
    EXPECT_EQ(state->input.keyDelay, 11);
    EXPECT_FLOAT_EQ(state->plotter.leftMargin[2], 1.5F);
    EXPECT_TRUE(WriteConfiguration(*h.pc, *state));
    // Writing replaces the grown file with only the 15 configuration lines.
    EXPECT_EQ(Read(), saved);
}

TEST_F(ConfigurationFileOnDisk, ANewFolderIsMadeForItsOwnerAlone) {
    namespace fs = std::filesystem;
    // Neither folder exists yet, so writing must create both levels.
    const fs::path folder = path_.parent_path() / "settings" / "torvik";
    const char* old = std::getenv("TORVIK_CONFIG");
    const std::string saved = old != nullptr ? old : "";
    setenv("TORVIK_CONFIG", (folder / "torvik.cfg").c_str(), 1);
    testsupport::HeadlessPc h("");
    auto state = Fresh();
    ReadConfiguration(*h.pc, *state);
    EXPECT_TRUE(WriteConfiguration(*h.pc, *state));
    EXPECT_TRUE(fs::is_regular_file(folder / "torvik.cfg"));
    // Both the new folder and its new parent get owner-only permissions, with no group or other
    // access.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder.parent_path()).permissions(), fs::perms::owner_all);
    // Puts back the path the fixture read, so later tests use their own file.
    setenv("TORVIK_CONFIG", saved.c_str(), 1);
}

}  // namespace
}  // namespace viewer
