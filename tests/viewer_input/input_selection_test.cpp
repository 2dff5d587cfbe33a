// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/input_selection.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "tests/support/golden.h"
#include "tests/support/headless_pc.h"
#include "tests/support/temp_dir.h"
#include "tools/readerfiles/reader_files_gen.h"
#include "viewer/core/state.h"
#include "viewer/input/config_file.h"
#include "viewer/input/file_formats.h"

namespace viewer {
namespace {

// The 80x25 text screen as 25 lines of UTF-8.
std::string ScreenText(const platform::Pc& pc) {
    std::string out;
    for (int row = 0; row < platform::kTextRows; ++row) {
        std::string line;
        for (int col = 0; col < platform::kTextCols; ++col) {
            line += static_cast<char>(pc.text.Cell(col, row).ch);
        }
        out += platform::Cp437ToUtf8(line) + "\n";
    }
    return out;
}

TEST(FormatOfExtension, TestsInOrderLaterMatchesWin) {
    ViewerState state;
    state.extensions.Entry(2).Assign("dat");
    state.extensions.Entry(4).Assign("r50");
    // clang-format off
    const struct { const char* name; char current; bool switchGiven; char expected; } kCases[] = {
        {"x.p01", ' ', false, 'g'},
        {"x.p00", ' ', false, ' '},       // not a GSAS extension
        {"X.PRF", ' ', false, 'p'},       // lower-cased first
        {"a.r50", ' ', false, 'g'},       // RIET7 by the table, then GSAS by the range
        {"a.dat", ' ', false, 'x'},
        {"a.DAT", 'n', true, 'x'},        // a classic extension overrides a switch in force
        {"b.neu", 'x', true, 'n'},
        {"b.txt", 'n', false, 'n'},       // no match keeps the previous file's code
        {"noext", 'x', false, 'x'},
        {".prf", ' ', false, ' '},        // a name that starts with its only "." has none
        {"p.xy", ' ', false, 'c'},
        {"p.xye", ' ', false, 'c'},
        {"p.xy", 'x', true, 'x'},         // but not the columns extension
        {"p.xy", 'x', false, 'c'},
        {"/some.dir/p.prf", ' ', false, 'p'},  // the extension of the name, not of a folder
        {"pbso4.run2.prf", ' ', false, 'p'},   // what follows the last "."
        {"PBSO4.CWN.p05", ' ', false, 'g'},
        {"data.prf.txt", ' ', false, ' '},
        {"x.gsas", ' ', false, 'e'},
        {"X.GSS", 'c', false, 'e'},
        {"x.esd", ' ', false, 'e'},
        {"x.fxye", ' ', false, 'e'},
        {"x.gsa", ' ', false, 'e'},
        {"x.gsas", 'x', true, 'x'},       // not while a switch is in force
        {"x.raw", ' ', false, ' '},       // shared with other formats: the content decides
        {"x.fxy", ' ', false, ' '},
        {"BT86_.UXD", ' ', false, 'u'},
        {"BT86_.UXD", 'x', true, 'x'},    // only when no switch is in force
        {"BT86.raw", ' ', false, ' '},     // shared with GSAS: the content decides
        {"a.uxd2", ' ', false, ' '},
        {"scan.XRDML", ' ', false, 'm'},
        {"scan.xrdml", 'x', true, 'x'},   // only when no switch is in force
        {"scan.xrd", ' ', false, ' '},    // the whole extension
        {"1517474.CIF", ' ', false, 'i'},
        {"1517474.cif", 'x', true, 'x'},  // only when no switch is in force
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatOfExtension(state.extensions, c.name, c.current, c.switchGiven),
                  c.expected);
    }
}

// Every recogniser of the table claims its own kind of file and no other: real and generated
// files of each format, by content alone, are claimed by exactly the formats named here.
TEST(RecogniseFormats, EachFileIsClaimedByItsOwnFormatOnly) {
    const std::filesystem::path fixtures(READER_FIXTURES_DIR);
    const std::string xray = "   10.00    1.00   12.00\n    100     200     300\n";
    // clang-format off
    const struct { std::string name; std::string image; std::string claimedBy; } kCases[] = {
        {"DBWS plot file", testsupport::ReadFileBytes(std::filesystem::path(EXAMPLES_DIR) / "plotinfo"), " "},
        {"X-ray raw data", xray, "x"},
        {"neutron raw data", testsupport::ReadFileBytes(fixtures / "real" / "PBSO4_CWN_noBANK_DBWS_neutron.dat"), "n"},
        {"RIET7 plot file", testsupport::ReadFileBytes(fixtures / "generated" / "riet7.plt"), "r"},
        // SR4 data files: four header lines, the grid, then counts in the layout of their switch.
        {"SR4 fixed time", testsupport::ReadFileBytes(fixtures / "generated" / "sr4f.dat"), "f"},
        {"SR4 fixed time D1A", testsupport::ReadFileBytes(fixtures / "real" / "D1A5.dat"), "f"},
        {"SR4 variable time", testsupport::ReadFileBytes(fixtures / "generated" / "sr4v.dat"), "v"},
        {"SR4 neutron", "a\nb\nc\nd\n  10.0 0.05 10.2\n 1   100 2   110 1   120 2   130 1   140\n", "s"},
        {"SR4 grid, then prose", "a\nb\nc\nd\n  10.0 0.05 10.2\nthe counts were lost\n", ""},
        {"FullProf 2019", testsupport::ReadFileBytes(fixtures / "real" / "FullProf620_pbso4_D1A_2019-10-22.prf"), "p"},
        {"FullProf 2020", testsupport::ReadFileBytes(fixtures / "real" / "FullProf620_pbso4_D1A_2020-01-09.prf"), "p"},
        {"FullProf columns", testsupport::ReadFileBytes(fixtures / "generated" / "columns.prf"), "p"},
        {"FullProf time of flight", testsupport::ReadFileBytes(fixtures / "real" / "FullProf620_cecual_POLARIS_TOF_head.prf"), ""},
        {"text columns", "# 2theta counts\n10.00 5\n10.02 6\n10.04 7\n", "c"},
        {"text columns named x and y", "x,y\n10.00,5\n10.02,6\n10.04,7\n", "c"},
        {"named columns CSV", testsupport::ReadFileBytes(fixtures / "columns" / "refined.csv"), "o"},
        {"named columns under comments", testsupport::ReadFileBytes(fixtures / "columns" / "refined.dat"), "o"},
        {"named columns in Q", "Q,y_obs,y_calc\n1.00,5,4\n1.01,6,5\n1.02,7,6\n", "o"},
        {"GSAS STD", testsupport::ReadFileBytes(fixtures / "real" / "PBSO4.XRA"), "e"},
        {"GSAS STD counters", testsupport::ReadFileBytes(fixtures / "real" / "PBSO4.CWN"), "e"},
        {"GSAS STD .raw", testsupport::ReadFileBytes(fixtures / "real" / "garnet.raw"), "e"},
        {"GSAS STD long BANK line", testsupport::ReadFileBytes(fixtures / "real" / "NIST660CBI.gsas"), "e"},
        {"GSAS ESD binary title", testsupport::ReadFileBytes(fixtures / "real" / "LaMnO3_50k.gsas"), "e"},
        {"GSAS ESD padded BANK line", testsupport::ReadFileBytes(fixtures / "real" / "La7Ca3MnO3_50k.gsas"), "e"},
        {"GSAS ESD blank title", testsupport::ReadFileBytes(fixtures / "real" / "Er2Ge2O7_op2112_Ge113_2K.gss"), "e"},
        {"GSAS ESD RIETAN", testsupport::ReadFileBytes(fixtures / "real" / "Tl2223E_RIETAN_BT1.int"), "e"},
        {"GSAS FXYE", "t\nBANK 1 3 3 CONS 500 10 0 0 FXYE\n500 1 1\n510 2 1\n520 3 1\n", "e"},
        {"GSAS time of flight", "t\nBANK 1 3 3 SLOG 1000 30000 0.0005 0 FXYE\n1000 1 1\n1001 2 1\n1002 3 1\n", ""},
        {"Bruker RAW BT86", testsupport::ReadFileBytes(fixtures / "real" / "BT86.raw"), "b"},
        {"Bruker RAW Cu3Au", testsupport::ReadFileBytes(fixtures / "real" / "Cu3Au-1.raw"), "b"},
        {"Bruker RAW format1", testsupport::ReadFileBytes(fixtures / "real" / "format1.raw"), "b"},
        {"Bruker RAW version 4", "RAW4.00" + std::string(100, '\0'), "b"},
        {"a note on RAW", "RAW data of the run\nRAW files are binary\n", ""},
        {"Bruker UXD", testsupport::ReadFileBytes(fixtures / "real" / "BT86_.UXD"), "u"},
        {"XRDML 1.5", testsupport::ReadFileBytes(fixtures / "real" / "empyrean.xrdml"), "m"},
        {"XRDML 2.1 without declaration", testsupport::ReadFileBytes(fixtures / "real" / "examples.xrdml"), "m"},
        {"other XML", "<?xml version=\"1.0\"?>\n<xrdMeasurement/>\n", ""},
        {"powder CIF", testsupport::ReadFileBytes(fixtures / "real" / "COD_1517474.cif"), "i"},
        {"crystal structure CIF", "data_nacl\n_cell_length_a 5.64\n_symmetry_cell_setting cubic\n", ""},
        {"a note", "a note\nof nothing\n", ""},
        {"nothing", "", ""},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.image.empty() && c.name != "nothing");
        std::string claimed;
        for (const FileFormat* format : RecogniseFormats(c.image)) {
            claimed += format->code;
        }
        EXPECT_EQ(claimed, c.claimedBy);
    }
}

// The usage text is the classic one; the long help adds each format that it does not list.
TEST(UsageText, ClassicLinesThenTheAddedFormats) {
    const std::vector<std::string> usage = UsageLines();
    ASSERT_EQ(usage.size(), 14U);
    EXPECT_EQ(usage[9], "                -v - variable count time (plot&data) SR4");
    EXPECT_EQ(usage[10], "                -f - fixed count time (plot&data) SR4 ");
    EXPECT_EQ(usage[13], "                -p - FullProf file: *.prf");
    const std::vector<std::string> help = LongHelpLines();
    ASSERT_GE(help.size(), 21U);
    EXPECT_TRUE(std::equal(usage.begin(), usage.end(), help.begin()));
    EXPECT_EQ(help[14], "                -c - text columns 2-theta, intensity[, esd]: *.xy, *.xye");
    EXPECT_EQ(help[15], "                -e - GSAS raw data: *.gsas, *.gss, *.esd, *.fxye");
    EXPECT_EQ(help[16], "                -b - Bruker RAW file (versions 1-3): *.raw");
    EXPECT_EQ(help[17], "                -u - Bruker UXD file: *.uxd");
    EXPECT_EQ(help[18], "                -m - XRDML file: *.xrdml");
    EXPECT_EQ(help[19],
              "                -o - columns named 2-theta, obs, calc[, diff, bkg]: *.csv");
    EXPECT_EQ(help[20], "                -i - powder CIF (pdCIF), a Rietveld result: *.cif");
    // Then every option beyond the classic switches, each on a line of its own.
    const auto options = std::find(help.begin(), help.end(), "Options (anywhere on the command line):");
    ASSERT_NE(options, help.end());
    for (const std::string_view option :
         {"--max-points N ", "--export OUT ", "--figure OUT ", "--wavelength L ", "--anode A ", "--scan N ", "--bank N "}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(std::count_if(options, help.end(),
                                [&](const std::string& line) { return line.rfind("  " + std::string(option), 0) == 0; }),
                  1);
    }
    // The last line says where the preferences are kept.
    EXPECT_NE(help.back().find("~/.config)/torvik/torvik.cfg"), std::string::npos) << help.back();
    EXPECT_NE(help.back().find("TORVIK_CONFIG"), std::string::npos) << help.back();
}

// The real FullProf file of the fixtures, and the offset of line `lineNo` of a text.
std::string RealFullProf() {
    return testsupport::ReadFileBytes(std::filesystem::path(READER_FIXTURES_DIR) / "real" /
                                      "FullProf620_pbso4_D1A_2019-10-22.prf");
}
std::string RealPowderCif() {
    return testsupport::ReadFileBytes(std::filesystem::path(READER_FIXTURES_DIR) / "real" /
                                      "COD_1517474.cif");
}
std::size_t LineStart(const std::string& text, int lineNo) {
    std::size_t start = 0;
    for (int n = 1; n < lineNo; ++n) {
        start = text.find('\n', start) + 1;
    }
    return start;
}

class ReadDataFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir{"input_selection_"};
    std::unique_ptr<ViewerState> state = std::make_unique<ViewerState>();

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // An X-ray raw file whose first count is `first`.
    std::string Raw(const std::string& name, int first) {
        return Write(name, "   10.00    1.00   12.00\n" + std::to_string(first) + "\n");
    }
    void Run(std::vector<std::string> args, const std::string& script = "") {
        lastScreen = nullptr;
        lastPc = std::make_unique<testsupport::HeadlessPc>(script);
        state->reading.args = std::move(args);
        ReadDataFile(*lastPc->pc, *state);
        lastScreen = lastPc->pc.get();
    }
    std::unique_ptr<testsupport::HeadlessPc> lastPc;
    const platform::Pc* lastScreen = nullptr;
};

TEST_F(ReadDataFileTest, SwitchStaysInForceForLaterRawFiles) {
    Run({"-x", Raw("a.dat", 1), Raw("b.raw", 2)});
    EXPECT_EQ(state->main.plotCount, 2);
    EXPECT_EQ(state->pattern.yObs[0], 1.0F);
    EXPECT_EQ(state->pattern.yCalc[0], 2.0F);
    EXPECT_EQ(state->plots.PlotFileName(2).Trimmed(), "b.raw");
}

TEST_F(ReadDataFileTest, ExtensionThenSwitchChooseEachFilesLayout) {
    state->extensions.Entry(2).Assign("dat");
    // Three multi-counter values (2X,F6.0 each): a counter number, then six columns of counts.
    // Read in any other layout, the counter numbers would join the counts.
    const std::string neutron =
        Write("b.dat", "   10.00    1.00   12.00\n 1     7 1    80 1   900\n");
    Run({Raw("a.dat", 5), "-n", neutron});
    EXPECT_EQ(state->main.plotCount, 2);
    EXPECT_EQ(state->pattern.yObs[0], 5.0F);
    EXPECT_EQ(state->plots.PlotLastPoint(2), 2);
    EXPECT_EQ(state->pattern.yCalc[0], 7.0F);
    EXPECT_EQ(state->pattern.yCalc[1], 80.0F);
    EXPECT_EQ(state->pattern.yCalc[2], 900.0F);
}

// A switch stays in force for the names after it until one of them has an extension of the
// table: that file is read in the table's format, and its format stays in force in turn.
TEST_F(ReadDataFileTest, ALaterClassicExtensionTakesOverFromTheSwitch) {
    state->extensions.Entry(2).Assign("dat");
    const std::string counts = "   10.00    1.00   12.00\n 1     7 1    80 1   900\n";
    Run({"-n", Write("a.txt", counts), Raw("b.dat", 5), Raw("c.txt", 6)});
    EXPECT_EQ(state->main.plotCount, 3);
    EXPECT_EQ(state->pattern.yObs[1], 80.0F);  // multi-counter, by the switch
    EXPECT_EQ(state->pattern.yCalc[0], 5.0F);  // X-ray, by the extension
    EXPECT_EQ(state->pattern.yDiff[0], 6.0F);  // X-ray still: ".txt" is in no test
}

TEST_F(ReadDataFileTest, FifthRawFileIsNotRead) {
    std::vector<std::string> args = {"-x"};
    for (int i = 1; i <= 5; ++i) {
        args.push_back(Raw("r" + std::to_string(i) + ".dat", i));
    }
    Run(args);
    EXPECT_EQ(state->main.plotCount, 4);
    EXPECT_EQ(state->pattern.yBack[0], 4.0F);
    EXPECT_EQ(state->plots.PlotFileName(4).Trimmed(), "r4.dat");
}

TEST_F(ReadDataFileTest, GsasPairFromEitherNameAndRereadName) {
    readerfiles::Pattern p;
    Write("x.p01", readerfiles::GsasPlotFile(p));
    Write("x.r01", readerfiles::GsasReflectionFile(readerfiles::GsasReflections(p)));
    Run({(dir / "x.p01").string()});
    EXPECT_EQ(state->main.plotCount, 0);
    EXPECT_EQ(state->reading.reflectionCount, 10);
    EXPECT_EQ(state->reading.dataFileName, (dir / "x.r01").string());
}

TEST_F(ReadDataFileTest, VariableTimeSwitchReadsAHalvorenFileByItsOwnName) {
    readerfiles::Pattern p;
    const std::string vct = Write("SET1.VCT", readerfiles::Sr4DataFile(p, 'v'));
    Run({"-v", vct});
    EXPECT_EQ(state->main.plotCount, 1);
    EXPECT_EQ(state->plots.PlotLastPoint(1), 100);
    EXPECT_EQ(state->plots.PlotFileName(1).Trimmed(), "SET1.VCT");
}

TEST_F(ReadDataFileTest, MissingFileLoadsNothing) {
    Run({(dir / "nothing.dat").string(), Raw("later.dat", 1)});
    EXPECT_EQ(state->main.plotCount, -1);
    EXPECT_EQ(state->reading.argIndex, 1);  // later arguments wait for the next call
}

TEST_F(ReadDataFileTest, DamagedRawFileKeepsTheEarlierPlots) {
    const std::string bad = Write("bad.dat", "   10.00    1.00   12.00\n   12x\n");
    Run({"-x", Raw("a.dat", 3), bad}, "key Enter\n");
    EXPECT_EQ(state->main.plotCount, 1);
    EXPECT_EQ(state->reading.currentPlot, 1);
    EXPECT_EQ(state->pattern.yObs[0], 3.0F);
}

TEST_F(ReadDataFileTest, ExtensionsChooseGsasFullProfOrTheDbwsDefault) {
    readerfiles::Pattern p;
    Write("x.p01", readerfiles::GsasPlotFile(p));
    Write("x.r01", readerfiles::GsasReflectionFile(readerfiles::GsasReflections(p)));
    Run({(dir / "x.p01").string()});
    EXPECT_EQ(state->main.plotCount, 0);
    EXPECT_EQ(state->reading.reflectionCount, 10);

    // "p00" is no GSAS extension: the file is taken as a DBWS plot file, which it is not.
    state = std::make_unique<ViewerState>();
    Write("y.p00", readerfiles::GsasPlotFile(p));
    Run({(dir / "y.p00").string()}, "key Enter\n");
    EXPECT_EQ(state->main.plotCount, -1);

    state = std::make_unique<ViewerState>();
    const std::string bytes =
        testsupport::ReadFileBytes(std::filesystem::path(READER_FIXTURES_DIR) / "real" /
                                   "FullProf620_pbso4_D1A_2019-10-22.prf");
    Run({Write("X.PRF", bytes)});
    EXPECT_EQ(state->main.plotCount, 0);
    EXPECT_EQ(state->scan.lastPoint, 2909);
}

// A read that fails changes nothing: a FullProf file damaged on line 8 leaves the wavelengths
// and the anode of the preferences as they were, so that the configuration file written at the
// end is the one of a run that read nothing.
TEST_F(ReadDataFileTest, FailedReadLeavesThePreferencesAsTheyWere) {
    const std::string real = RealFullProf();
    std::string damaged = real;
    damaged[LineStart(damaged, 8)] = 'x';
    const std::string untouched = ConfigurationText(ViewerState());
    Run({Write("pbso4.prf", damaged)}, "key Enter\n");
    EXPECT_EQ(state->main.plotCount, kNothingLoaded);
    EXPECT_EQ(state->input.anodeSymbol.View(), "Cu");
    EXPECT_EQ(ConfigurationText(*state), untouched);
    const std::string screen = ScreenText(*lastScreen);
    EXPECT_NE(screen.find(" File reading error: "), std::string::npos) << screen;

    // And a plot on screen stays: the same file whole, then damaged.
    state = std::make_unique<ViewerState>();
    Run({Write("whole.prf", real)});
    ASSERT_EQ(state->main.plotCount, kRefinementPlot);
    const ViewerState shown = *state;
    state->reading.argIndex = 0;
    state->reading.dataFileName.clear();
    Run({Write("pbso4.prf", damaged)}, "key Enter\n");
    EXPECT_EQ(state->main.plotCount, kRefinementPlot);
    EXPECT_TRUE(state->pattern.yObs == shown.pattern.yObs);
    EXPECT_EQ(state->scan.plotTitle, shown.scan.plotTitle);
    EXPECT_EQ(state->reading.reflectionCount, shown.reading.reflectionCount);
    EXPECT_EQ(ConfigurationText(*state), ConfigurationText(shown));
}

// Faults of the choice of reader, each a case: the file, the screen's report, what is loaded.
TEST_F(ReadDataFileTest, ReportsAndChoicesOfTheTableOfFormats) {
    const std::string real = RealFullProf();
    std::string badLine4 = real;
    badLine4[LineStart(badLine4, 4) + 1] = 'x';
    const std::string xray = "   10.00    1.00   12.00\n      7       8       9\n";
    // clang-format off
    const struct { const char* name; std::vector<std::string> args; const char* said;
                   std::int16_t plotCount; } kCases[] = {
        // A switch in force is not overridden by ".xy": both are X-ray raw data.
        {"-x a.dat b.xy", {"-x", Write("a.dat", xray), Write("b.xy", xray)}, "", 2},
        // Without a switch ".xy" reads as columns, which this file is not.
        {"a.dat b.xy", {Write("c.xy", xray)}, " File reading error: ", kNothingLoaded},
        // FullProf: an empty file or a bad line 4 is a damaged file, not an unknown format.
        {"empty .prf", {Write("empty.prf", "")}, " File reading error: ", kNothingLoaded},
        {"bad line 4", {Write("line4.prf", badLine4)}, " File reading error: ", kNothingLoaded},
        // More than one "." in a name: the extension follows the last.
        {"pbso4.run2.prf", {Write("pbso4.run2.prf", real)}, " FullProf file: ", kRefinementPlot},
        // A name that selects nothing, of a content that one format claims.
        {"renamed .dat", {Write("renamed.dat", real)}, " Read as FullProf file, as its content shows",
         kRefinementPlot},
        {"unknown", {Write("note.txt", "a note\nof nothing\n")}, " Unknown file format",
         kNothingLoaded},
        {"renamed powder CIF", {Write("zn.dat", RealPowderCif())},
         " Read as powder CIF file, as its content shows", kRefinementPlot},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        state = std::make_unique<ViewerState>();
        Run(c.args, "key Enter\n");
        EXPECT_EQ(state->main.plotCount, c.plotCount);
        const std::string screen = ScreenText(*lastScreen);
        EXPECT_NE(screen.find(c.said), std::string::npos) << screen;
        if (c.plotCount == kNothingLoaded) {
            EXPECT_EQ(screen.find(" Unknown file format") == std::string::npos,
                      std::string(c.said) != " Unknown file format")
                << screen;
        }
    }
    // The two X-ray files of the first case: plots 1 and 2 from their counts.
    state = std::make_unique<ViewerState>();
    Run({"-x", Write("a.dat", xray), Write("b.xy", xray)});
    EXPECT_EQ(state->pattern.yCalc[2], 9.0F);
}

// A fit in named columns opens as a refinement plot by its ".csv" name, by its content under
// another name and with the text-columns switch (also after a raw pattern, which it replaces);
// a ".csv" of plain columns is a raw pattern, told by its content.
TEST_F(ReadDataFileTest, NamedColumnsOpenAsARefinementPlotEveryWay) {
    const std::string fit = testsupport::ReadFileBytes(std::filesystem::path(READER_FIXTURES_DIR) /
                                                       "columns" / "refined.csv");
    const std::string plain = "x,y\n10.00,5\n10.02,6\n10.04,7\n";
    // clang-format off
    const struct { const char* name; std::vector<std::string> args; const char* said; } kCases[] = {
        {"by extension", {Write("fit.csv", fit)}, ""},
        {"by content", {Write("fit.txt", fit)}, " Read as named refinement columns, as its content shows"},
        {"with -c", {"-c", Write("fit.dat", fit)}, ""},
        // The call ends with the plot, as it does after a plot file: b.xy is not read.
        {"with -c after a raw pattern",
         {"-c", Write("a.xy", plain), Write("fit.xy", fit), Write("b.xy", plain)}, ""},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        state = std::make_unique<ViewerState>();
        Run(c.args);
        EXPECT_EQ(state->main.plotCount, kRefinementPlot);
        EXPECT_EQ(state->scan.lastPoint, 100);
        EXPECT_EQ(state->pattern.yCalc[50], 1105.0F);
        EXPECT_NE(ScreenText(*lastScreen).find(c.said), std::string::npos);
    }
    state = std::make_unique<ViewerState>();
    Run({Write("plain.csv", plain)});
    EXPECT_EQ(state->main.plotCount, 1);
    EXPECT_EQ(state->pattern.yObs[2], 7.0F);
    EXPECT_NE(ScreenText(*lastScreen).find(" Read as text columns, as its content shows"),
              std::string::npos);
}

// A damaged powder CIF file is named with its full path and the line of the fault, on the screen
// and in the line for standard error.
TEST_F(ReadDataFileTest, DamagedPowderCifIsReportedWithItsNameAndLine) {
    const std::string whole = RealPowderCif();
    const std::string path = Write("cut.cif", whole.substr(0, whole.find("2049(94)") + 3));
    Run({path}, "key Enter\n");
    EXPECT_EQ(state->main.plotCount, kNothingLoaded);
    ASSERT_FALSE(state->reading.messages.empty());
    EXPECT_EQ(state->reading.messages.back(),
              path + ": file reading error, line 274: CIF: Wrong number of values in the loop");
    const std::string screen = ScreenText(*lastScreen);
    EXPECT_NE(screen.find(" File reading error: " + path.substr(0, 20)), std::string::npos)
        << screen;
}

// "reRead" runs the load sequence with the name left from the last read: the last raw file of
// the command line goes again into its own slot.
TEST_F(ReadDataFileTest, RereadReadsTheLastRawFileIntoItsSlot) {
    const std::string b = Raw("b.rit", 2);
    Run({Raw("a.rit", 1), b});
    ASSERT_EQ(state->main.plotCount, 2);
    EXPECT_EQ(state->reading.dataFileName, b);
    Raw("b.rit", 5);
    testsupport::HeadlessPc headless("");
    ReadDataFile(*headless.pc, *state);
    EXPECT_EQ(state->main.plotCount, 2);
    EXPECT_EQ(state->pattern.yObs[0], 1.0F);
    EXPECT_EQ(state->pattern.yCalc[0], 5.0F);
}

TEST_F(ReadDataFileTest, LaterExtensionTestWinsOverTheTable) {
    // Entry 4 ("r" for RIET7) is "r50", which also lies in the GSAS range: GSAS wins.
    state->extensions.Entry(4).Assign("r50");
    readerfiles::Pattern p;
    Write("z.p50", readerfiles::GsasPlotFile(p));
    Write("z.r50", readerfiles::GsasReflectionFile(readerfiles::GsasReflections(p)));
    Run({(dir / "z.r50").string()});
    EXPECT_EQ(state->main.plotCount, 0);
    EXPECT_EQ(state->reading.reflectionCount, 10);
}

TEST_F(ReadDataFileTest, FiveRawFilesByExtensionGiveFourPlots) {
    std::vector<std::string> args;
    for (int i = 1; i <= 5; ++i) {
        args.push_back(Raw("scan" + std::to_string(i) + ".rit", 10 * i));
    }
    Run(args);
    EXPECT_EQ(state->main.plotCount, 4);
    EXPECT_EQ(state->pattern.yObs[0], 10.0F);
    EXPECT_EQ(state->pattern.yBack[0], 40.0F);
    EXPECT_EQ(state->reading.argIndex, 5);  // the fifth is taken but not read
}

TEST_F(ReadDataFileTest, NamesAreFoundWithoutRegardToCase) {
    Raw("Mixed.RIT", 7);
    Run({(dir / "mixed.rit").string()});
    EXPECT_EQ(state->main.plotCount, 1);
    EXPECT_EQ(state->pattern.yObs[0], 7.0F);
    EXPECT_EQ(state->plots.PlotFileName(1).Trimmed(), "Mixed.RIT");
}

TEST_F(ReadDataFileTest, TwoCandidatesInOtherCasesAreRefusedAndNamed) {
    Raw("Both.rit", 1);
    Raw("BOTH.rit", 2);
    testsupport::HeadlessPc headless("key Enter\n");
    state->reading.args = {(dir / "both.rit").string()};
    ReadDataFile(*headless.pc, *state);
    EXPECT_EQ(state->main.plotCount, -1);
    const std::string screen = ScreenText(*headless.pc);
    EXPECT_NE(screen.find("BOTH.rit"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Both.rit"), std::string::npos) << screen;
}

// D1A5.dat (ILL D1A) has four header lines and the grid -10, 0.1, 157.9: read in the SR4 neutron
// and fixed-time layouts alike, it starts at a negative angle.
TEST_F(ReadDataFileTest, D1aFileWithNegativeStartAngleReadsAsSr4Data) {
    const std::string path = std::string(READER_FIXTURES_DIR) + "/real/D1A5.dat";
    for (const char* sw : {"-s", "-f"}) {
        SCOPED_TRACE(sw);
        state = std::make_unique<ViewerState>();
        Run({sw, path});
        EXPECT_EQ(state->main.plotCount, 1);
        EXPECT_FLOAT_EQ(state->plots.PlotStart(1), -10.0F);
        EXPECT_FLOAT_EQ(state->plots.PlotStep(1), 0.1F);
        EXPECT_EQ(state->plots.PlotLastPoint(1), 1679);
        EXPECT_FLOAT_EQ(state->pattern.yObs[0], 0.8F);
        EXPECT_FLOAT_EQ(state->full.fullStart, -10.0F);
    }
}

// The usage text ends the run with status 0 without switching the screen to graphics.
TEST(ReadDataFileUsage, HelpSwitchesPrintTheUsageAndEndInTextMode) {
    for (const char* help : {"-h", "/?"}) {
        SCOPED_TRACE(help);
        testsupport::HeadlessPc headless("");
        auto state = std::make_unique<ViewerState>();
        state->reading.args = {help, "ignored.dat"};
        ::testing::internal::CaptureStdout();
        const auto status = testsupport::EndStatusOf([&] { ReadDataFile(*headless.pc, *state); });
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(headless.pc->video.Mode(), platform::VideoMode::Text);
        // The usage text as the classic program printed it, line by line (the echo of the
        // screen drops trailing blanks), and nothing after it.
        const std::string usage =
            "\n"
            "Usage: torvik [plotinfo]\n"
            "       torvik [switch] plotdata\n"
            "       torvik [switch] rawdata [[switch] rawdata] ...\n"
            "\n"
            "File format depends on user-defined file extension or on following switches:\n"
            "                -x - X-ray raw data file DBWS\n"
            "                -n - neutron raw data file DBWS\n"
            "                -r - plot file RIET7/LHPM\n"
            "                -v - variable count time (plot&data) SR4\n"
            "                -f - fixed count time (plot&data) SR4\n"
            "                -s - neutron data (plot&data) SR4\n"
            "                -g - GSAS files: *.p?? & *.r??\n"
            "                -p - FullProf file: *.prf\n";
        EXPECT_EQ(out, usage);
    }
}

// The "Filename extension configuration" screen as a table of keys and the records after them.
TEST(ExtensionConfiguration, KeysEditTheTableAndTheCutOff) {
    // clang-format off
    const struct { const char* script; const char* e1; const char* e4; const char* e5;
                   const char* e6; float cutOff; } kCases[] = {
        {"key 5\nkey Esc\n",                  "*",   "",    "plt", "",    0.0F},
        {"key 6\nkey 4\nkey Enter\n",         "*",   "plt", "",    "",    0.0F},
        {"key 1\ntype XY\nkey Enter\nkey Space\n", "xy", "plt", "", "",   0.0F},
        {"key 0\ntype 250\nkey Enter\nkey Esc\n", "*", "plt", "",  "",    250.0F},
        {"key 0\ntype abc\nkey Enter\nkey Esc\n", "*", "plt", "",  "",    0.0F},
        {"key 0\nkey Enter\nkey Esc\n",       "*",   "plt", "",    "",    0.0F},
        {"key 8\nkey 9\nkey Esc\n",           "*",   "plt", "",    "",    0.0F},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        testsupport::HeadlessPc headless(c.script);
        auto state = std::make_unique<ViewerState>();
        EXPECT_EQ(ExtensionConfiguration(*headless.pc, *state), Next::Redraw);
        EXPECT_EQ(state->extensions.Entry(1).Trimmed(), c.e1);
        EXPECT_EQ(state->extensions.Entry(4).Trimmed(), c.e4);
        EXPECT_EQ(state->extensions.Entry(5).Trimmed(), c.e5);
        EXPECT_EQ(state->extensions.Entry(6).Trimmed(), c.e6);
        EXPECT_EQ(state->extensions.Entry(2).Trimmed(), "rit");
        EXPECT_EQ(state->extensions.intensityCutOff, c.cutOff);
        EXPECT_EQ(headless.pc->video.Mode(), platform::VideoMode::Graphics);
    }
}

// Absurd cut-offs typed into the 8-column field: the value stays one that the screen shows and
// the configuration file keeps, never asterisks, and a restart reads back what was set.
TEST(ExtensionConfiguration, TypedCutOffStaysWhatTheScreenAndTheFileHold) {
    // clang-format off
    const struct { const char* typed; float cutOff; const char* shown; float restarted; } kCases[] = {
        {"1e30",        99999992.0F, "99999992", 99999992.0F},  // held to the largest shown
        {"99999999999", 99999992.0F, "99999992", 99999992.0F},  // the field takes 8 of them
        {"99999999",    99999992.0F, "99999992", 99999992.0F},  // a float rounds it up to 1e8
        {"-1e30",       -9999999.0F, "-9999999", -9999999.0F},
        {"-5",          -5.0F,       "      -5", -5.0F},
        {"12.7",        12.7F,       "      12", 12.0F},
        {"1.5e-30",     1.5e-30F,    "       0", 0.0F},
        {"",            0.0F,        "       0", 0.0F},    // empty: 0, as a blank field reads
        {"abc",         250.0F,      "     250", 250.0F},  // unreadable: kept
        {"1e39",        250.0F,      "     250", 250.0F},  // beyond a float: kept
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        const std::string typed = *c.typed != '\0' ? std::string("type ") + c.typed + "\n" : "";
        testsupport::HeadlessPc headless("key 0\n" + typed + "key Enter\nkey Esc\n");
        auto state = std::make_unique<ViewerState>();
        state->extensions.intensityCutOff = 250.0F;
        EXPECT_EQ(ExtensionConfiguration(*headless.pc, *state), Next::Redraw);
        EXPECT_FLOAT_EQ(state->extensions.intensityCutOff, c.cutOff);

        testsupport::HeadlessPc screen("");
        DrawExtensionConfiguration(*screen.pc, state->extensions);
        std::string cell;
        for (int k = 0; k < 8; ++k) {
            cell.push_back(static_cast<char>(screen.pc->text.Cell(61 + k, 18).ch));
        }
        EXPECT_EQ(cell, c.shown);

        const std::string file = ConfigurationText(*state);
        EXPECT_EQ(file.find('*'), std::string::npos) << file;
        auto restarted = std::make_unique<ViewerState>();
        ReadConfigurationText(file, *restarted);
        EXPECT_FLOAT_EQ(restarted->extensions.intensityCutOff, c.restarted);
    }
}

TEST(ExtensionConfiguration, ScreenMatchesGolden) {
    testsupport::HeadlessPc headless("");
    auto state = std::make_unique<ViewerState>();
    state->extensions.Entry(2).Assign("dat");
    state->extensions.intensityCutOff = 12.9F;
    DrawExtensionConfiguration(*headless.pc, state->extensions);
    EXPECT_EQ(headless.pc->text.Cell(24, 2).attr, 10);
    EXPECT_EQ(headless.pc->text.Cell(16, 4).attr, 11);
    EXPECT_EQ(headless.pc->text.Cell(61, 5).attr, 12);
    testsupport::ExpectMatchesGolden("viewer_input/golden/extension_configuration.txt",
                                     ScreenText(*headless.pc));
}

}  // namespace
}  // namespace viewer
