// SPDX-License-Identifier: GPL-3.0-or-later

#include "reformat/halvoren.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/reformat/halvoren_test_support.h"
#include "tests/support/golden.h"

namespace {

using reformat_test::PointLine;
using reformat_test::RunHalvorenIn;
using reformat_test::TempDir;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// A data set header: the "*HED" marker, the given first line, two more lines and a "# " line. Each
// of the four lines after the marker appears in the output file padded to 50 columns.
std::string Header(std::string_view first) {
    return std::string("*HED\n") + std::string(first) + "\nsecond header line\n" +
           "third header line\n# \n";
}

// A variable-time set (two blocks) and a fixed-time set with no time-change line.
std::string TwoDataSets() {
    // The "ROF" line comes before the first marker and is not part of any data set.
    std::string raw = "ROF echo me\n" + Header("VARIABLE COUNT TIME DATA COLLECTION");
    raw += "*TOP\n*NEW TIME   1.50\n";
    raw += PointLine(10.0, 100) + PointLine(10.02, 120);
    // "250" has no decimal point and is read as 2.50, which is the time the third point gets in
    // the expected file below.
    raw += "*NEW TIME    250\n";  // two implied decimals
    raw += PointLine(10.04, 130) + "*END\n#  \n";
    raw += Header("Fixed Count Time Data Collection Time =   1.00");
    raw += "SAN 20.000\n*TOP\n" + PointLine(20.0, 7) + PointLine(20.05, 8) + "*END\n";
    return raw;
}

TEST(Halvoren, EmptyAnswerOpensCommandResAndWritesTheVctFile) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "COMMAND.RES", TwoDataSets());
    // The empty first answer picks the default raw file. Each data set then takes one name and one
    // title. The blanks around "second.vct" are dropped, since the file is later read under the
    // bare name.
    const auto run = RunHalvorenIn(dir.Path(),
                                   "\nfirst.vct\nQuartz, variable time\n"
                                   "  second.vct  \nQuartz, fixed time\n");
    EXPECT_EQ(run.status, reformat::kExitOk) << run.errors;
    EXPECT_EQ(run.errors, "");
    testsupport::ExpectMatchesGolden("reformat/golden/two_sets.console", run.console);

    // The title is padded to 50 columns: 21 characters plus 29 blanks.
    const std::string title1 = std::string("Quartz, variable time") + std::string(29, ' ');
    const std::string expected1 =
        "VARIABLE COUNT TIME DATA COLLECTION               \n"
        "second header line                                \n"
        "third header line                                 \n"
        "#                                                 \n"
        "  10.000   0.020  10.040     " +
        title1 +
        "\n"
        "  1.50       100  1.50       120  2.50       130\n";
    EXPECT_EQ(ReadFileBytes(dir.Path() / "first.vct"), expected1);
    // The fixed-time set has no time-change line: its header names its time.
    const std::string second = ReadFileBytes(dir.Path() / "second.vct");
    EXPECT_NE(second.find("  1.00         7  1.00         8\n"), std::string::npos) << second;
}

// A raw file of an older command file has no time marker in its fixed-time set; the fixed-time
// header gives the set its own time, not the last block time of the set before it.
TEST(Halvoren, FixedTimeSetTakesTheTimeItsHeaderNames) {
    struct Case {
        const char* name;
        std::string header;
        std::string markers;  // between "*TOP" and the points
        const char* points;
    };
    const std::string fixed = "Fixed Count Time Data Collection Time =";
    // When the header holds no usable time ("x.45", zero, or no "Time =" at all), the points keep
    // 7.05, the last block time of the set before. A "*NEW TIME" marker wins over a time in the
    // header.
    const Case cases[] = {
        {"header time", fixed + "   4.45", "", "  4.45         7  4.45         8\n"},
        {"header time without blanks", fixed + "4.5", "", "  4.50         7  4.50         8\n"},
        {"a marker overrides", fixed + "   4.45", "*NEW TIME   1.25\n",
         "  1.25         7  1.25         8\n"},
        {"no number", fixed + "   x.45", "", "  7.05         7  7.05         8\n"},
        {"zero", fixed + "   0.00", "", "  7.05         7  7.05         8\n"},
        {"another header", "Fixed Count Time", "", "  7.05         7  7.05         8\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string raw = Header("VARIABLE") + "*TOP\n*NEW TIME   7.05\n" +
                                PointLine(10.0, 1) + PointLine(10.02, 2) + "*END\n" +
                                Header(c.header) + "*TOP\n" + c.markers + PointLine(20.0, 7) +
                                PointLine(20.05, 8) + "*END\n";
        WriteFileBytes(dir.Path() / "COMMAND.RES", raw);
        // The answers are the default raw file, then a name and a title for each of the two sets.
        const auto run = RunHalvorenIn(dir.Path(), "\nv.vct\nv\nf.vct\nf\n");
        ASSERT_EQ(run.status, reformat::kExitOk) << run.errors;
        const std::string vct = ReadFileBytes(dir.Path() / "f.vct");
        EXPECT_NE(vct.find(c.points), std::string::npos) << vct;
    }
}

TEST(Halvoren, BytesThatAreNotPrintableAreEchoedAsQuestionMarks) {
    TempDir dir;
    // The length of 16 is given because the string holds a NUL byte. ESC, BEL, 0xFF, 0x80, NUL and
    // tab each become '?'. The printable "[2J" is echoed unchanged.
    WriteFileBytes(dir.Path() / "COMMAND.RES", std::string("ok\x1b[2J\x07\xff\x80\0z\tend\n", 16));
    const auto run = RunHalvorenIn(dir.Path(), "\n");
    EXPECT_EQ(run.status, reformat::kExitOk);
    // Echoed lines start with one blank and are padded with blanks after the text.
    EXPECT_NE(run.console.find(" ok?[2J????z?end   "), std::string::npos) << run.console;
}

// DOS names are case-blind: the raw file is found in any case, and an output name that exists
// in another case is taken.
TEST(Halvoren, NamesAreFoundWithoutRegardToCase) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "command.res", TwoDataSets());
    WriteFileBytes(dir.Path() / "Keep.Vct", "precious");
    // KEEP.VCT matches the existing Keep.Vct, so it is refused and one.vct is asked for and taken
    // instead.
    const auto run = RunHalvorenIn(dir.Path(), "\nKEEP.VCT\none.vct\nt1\ntwo.vct\nt2\n");
    ASSERT_EQ(run.status, reformat::kExitOk) << run.errors;
    EXPECT_NE(run.console.find(" File KEEP.VCT already exists - TRY AGAIN\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir.Path() / "Keep.Vct"), "precious");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "two.vct"));

    // Two files now differ only in case. Opening the default name fails, and the message names
    // both matching paths.
    WriteFileBytes(dir.Path() / "Command.Res", "");
    const auto ambiguous = RunHalvorenIn(dir.Path(), "\n");
    EXPECT_EQ(ambiguous.status, reformat::kExitFailure);
    EXPECT_EQ(ambiguous.errors,
              "halvoren: cannot open raw data file COMMAND.RES: COMMAND.RES matches " +
                  (dir.Path() / "Command.Res").string() + " and " +
                  (dir.Path() / "command.res").string() + "\n");
}

TEST(HalvorenOptions, HelpIsPrintedAndUnknownOptionsAreRefused) {
    struct Case {
        std::vector<std::string_view> args;
        std::optional<int> status;
        bool isHelpOnOut;
        bool isHelpOnErrors;
    };
    // With no arguments there is no status, which means the dialogue is to run. A help option ends
    // with success and writes the usage text to out. A positional argument ends with the usage
    // status and writes the usage text to errors.
    const Case cases[] = {
        {{}, std::nullopt, false, false},
        {{"--help"}, reformat::kExitOk, true, false},
        {{"-h"}, reformat::kExitOk, true, false},
        {{"COMMAND.RES"}, reformat::kExitUsage, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "none" : c.args[0]);
        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(reformat::HandleOptions(c.args, out, errors), c.status);
        EXPECT_EQ(out.str().find("Usage: halvoren") != std::string::npos, c.isHelpOnOut);
        EXPECT_EQ(errors.str().find("Usage: halvoren") != std::string::npos, c.isHelpOnErrors);
    }
}

TEST(Halvoren, GridOf7501PointsGivesExactGridLineAnd1501DataLines) {
    TempDir dir;
    std::string raw = Header("H") + "*TOP\n*NEW TIME   2.00\n";
    // The angles run from 10.0 in steps of 0.02 to 10.0 + 0.02 × 7500 = 160.0.
    for (int i = 0; i < 7501; ++i) {
        raw += PointLine(10.0 + 0.02 * i, 1000 + i);
    }
    raw += "*END\n";
    WriteFileBytes(dir.Path() / "scan.raw", raw);
    const auto run = RunHalvorenIn(dir.Path(), "scan.raw\nscan.vct\nT\n");
    ASSERT_EQ(run.status, reformat::kExitOk) << run.errors;
    EXPECT_EQ(run.console.find("Error in calculating"), std::string::npos);
    EXPECT_NE(run.console.find("\n       7501 data points processed\n\n"), std::string::npos);

    const std::string vct = ReadFileBytes(dir.Path() / "scan.vct");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < vct.size()) {
        const std::size_t end = vct.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "every line ends";
        lines.push_back(vct.substr(start, end - start));
        start = end + 1;
    }
    // Four header lines and one grid line come first. At five points per line, the 7501 points
    // fill 1501 lines, the last holding one point.
    ASSERT_EQ(lines.size(), 5U + 1501U);
    EXPECT_EQ(lines[4].substr(0, 29), "  10.000   0.020 160.000     ");
    // The 29 columns of numbers plus the 50-column title make 79.
    EXPECT_EQ(lines[4].size(), 79U);
    EXPECT_EQ(lines[5],
              "  2.00      1000  2.00      1001  2.00      1002  2.00      1003"
              "  2.00      1004");
    // The last point has counts 1000 + 7500 = 8500.
    EXPECT_EQ(lines.back(), "  2.00      8500");
}

TEST(Halvoren, UnevenGridIsReportedWithBothStepsAndWrittenWithTheAveragedStep) {
    TempDir dir;
    std::string raw = Header("H") + "*TOP\n";
    // The first three steps are 0.02 and the last is 0.05. The written step is the average, (10.11
    // − 10.00) / 4.
    for (const double angle : {10.0, 10.02, 10.04, 10.06, 10.11}) {
        raw += PointLine(angle, 5);
    }
    WriteFileBytes(dir.Path() / "COMMAND.RES", raw + "*END\n");
    const auto run = RunHalvorenIn(dir.Path(), "\nu.vct\nuneven\n");
    ASSERT_EQ(run.status, reformat::kExitOk) << run.errors;
    // The message gives the averaged step and the first step as the program computes them, without
    // rounding. It comes before the prompt for the output name.
    EXPECT_NE(run.console.find("\n Error in calculating step widths  0.027499914169 "
                               "0.020000457764\n Enter output FILE NAME for data set #  1  "),
              std::string::npos)
        << run.console;
    // The four header lines of 51 bytes each (50 columns plus a newline) end at offset 204, where
    // the grid line begins.
    EXPECT_EQ(ReadFileBytes(dir.Path() / "u.vct").substr(204, 24), "  10.000   0.027  10.110");
}

TEST(Halvoren, EndOfFileInsideADataSetCountsItButWritesNothing) {
    TempDir dir;
    const std::string raw = TwoDataSets();
    // Cut inside the second data set, after its "*TOP" and one point.
    const std::string cut = raw.substr(0, raw.rfind("*END"));
    WriteFileBytes(dir.Path() / "COMMAND.RES", cut);
    const auto run = RunHalvorenIn(dir.Path(), "\na.vct\nfirst\n");
    EXPECT_EQ(run.status, reformat::kExitFailure);
    // The end of file is reported, yet both sets are still counted in the summary.
    const std::string tail =
        "\n\n  error during data reading - end of file\n\n"
        "\n          2 data sets processed in this run\n\n";
    ASSERT_GE(run.console.size(), tail.size());
    EXPECT_EQ(run.console.substr(run.console.size() - tail.size()), tail);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "a.vct"));
    // Only COMMAND.RES and the first set's a.vct are in the folder. Nothing is written for the
    // unfinished set.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(Halvoren, FileWithoutHeaderMarkerEchoesEveryLineAndReportsNoDataSet) {
    TempDir dir;
    // The marker only counts when it starts the line. "*HEX" and " *HED" are echoed as ordinary
    // lines. The CR before each LF does not appear in the echo.
    WriteFileBytes(dir.Path() / "COMMAND.RES", "first\r\n*HEX not a marker\r\n *HED indented\r\n");
    // An answer of blanks only takes the default name.
    const auto run = RunHalvorenIn(dir.Path(), "   \n");
    EXPECT_EQ(run.status, reformat::kExitOk);
    const std::string pad(80, ' ');
    // Each echoed line is led by a blank and padded to 80 columns.
    const std::string expected = " Enter name of raw data file,  default = COMMAND.RES   " +
                                 ("first" + pad).substr(0, 80) + "\n " +
                                 ("*HEX not a marker" + pad).substr(0, 80) + "\n " +
                                 (" *HED indented" + pad).substr(0, 80) + "\n" +
                                 "\n          0 data sets processed in this run\n\n";
    EXPECT_EQ(run.console, expected);
}

TEST(Halvoren, ExistingOutputNameIsRefusedAndAskedAgain) {
    TempDir dir;
    WriteFileBytes(dir.Path() / "COMMAND.RES", TwoDataSets());
    WriteFileBytes(dir.Path() / "keep.vct", "precious");
    const auto run =
        RunHalvorenIn(dir.Path(), "\nkeep.vct\n\nnew1.vct\nt1\nnew1.vct\nnew2.vct\nt2\n");
    EXPECT_EQ(run.status, reformat::kExitOk) << run.errors;
    EXPECT_EQ(ReadFileBytes(dir.Path() / "keep.vct"), "precious");
    EXPECT_NE(run.console.find(" File keep.vct already exists - TRY AGAIN\n"), std::string::npos);
    EXPECT_NE(run.console.find(" No file name given - TRY AGAIN\n"), std::string::npos);
    EXPECT_NE(run.console.find(" File new1.vct already exists - TRY AGAIN\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "new2.vct"));
}

TEST(Halvoren, DataSetWithOnePointIsReportedAndSkipped) {
    TempDir dir;
    const std::string raw = Header("one") + "*TOP\n" + PointLine(5.0, 1) + "*END\n" +
                            Header("two") + "*TOP\n" + PointLine(5.0, 1) + PointLine(5.01, 2) +
                            "*END\n";
    WriteFileBytes(dir.Path() / "COMMAND.RES", raw);
    // The one-point set is skipped without a question. The next set is still asked for as #2, and
    // both sets count in the total.
    const auto run = RunHalvorenIn(dir.Path(), "\nb.vct\nt\n");
    EXPECT_EQ(run.status, reformat::kExitOk) << run.errors;
    EXPECT_NE(run.console.find(" Data set # 1 has 1 data point(s), too few for a step width - "
                               "not written\n"),
              std::string::npos);
    EXPECT_NE(run.console.find("data set #  2  "), std::string::npos);
    EXPECT_NE(run.console.find("     2 data sets processed"), std::string::npos);
}

TEST(Halvoren, FailuresEndTheRunWithStatusOneAndLeaveNoOutput) {
    struct Case {
        const char* name;
        std::string raw;
        const char* answers;
        const char* error;  // part of the message
    };
    std::string tooMany = Header("big") + "*TOP\n";
    // i runs from 0 to 17001 inclusive, which makes 17002 points, one more than the limit.
    for (int i = 0; i <= 17001; ++i) {
        tooMany += PointLine(1.0 + 0.01 * i, 1);
    }
    tooMany += "*END\n";
    const Case cases[] = {
        {"letter in counts", Header("h") + "*TOP\n" + PointLine(1.0, 5) + "  1.010     1x2\n",
         "\nx.vct\nt\n", "line 8, column 9: not a number; data set #1"},
        {"letter in angle", Header("h") + "*TOP\n" + " 1.0a0        5\n*END\n", "\n",
         "line 7, column 1"},
        {"bad time", Header("h") + "*TOP\n*NEW TIME  1.x0\n*END\n", "\n", "line 7, column 11"},
        {"too many points", tooMany, "\n", "data set #1 has more than 17001 points"},
        {"missing raw file", "", "nosuch.res\n", "cannot open raw data file nosuch.res"},
        {"no answer at all", TwoDataSets(), "", "no answer"},
        {"folder missing", TwoDataSets(), "\nnodir/x.vct\nt\n", "cannot write output file"},
        {"no answer for the name", TwoDataSets(), "\n", "no answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The "missing raw file" case writes no COMMAND.RES at all.
        if (!c.raw.empty()) {
            WriteFileBytes(dir.Path() / "COMMAND.RES", c.raw);
        }
        const auto run = RunHalvorenIn(dir.Path(), c.answers);
        EXPECT_EQ(run.status, reformat::kExitFailure);
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.vct"));
    }
}

TEST(Halvoren, RawFileCutAnywhereNeverLeavesAPartialFile) {
    TempDir dir;
    const std::string raw = TwoDataSets();
    WriteFileBytes(dir.Path() / "COMMAND.RES", raw);
    // A run on the whole file gives the reference outputs. Every shorter prefix must then either
    // produce no file or produce exactly these bytes.
    ASSERT_EQ(RunHalvorenIn(dir.Path(), "\nfull1\nA\nfull2\nB\n").status, reformat::kExitOk);
    const std::string full1 = ReadFileBytes(dir.Path() / "full1");
    const std::string full2 = ReadFileBytes(dir.Path() / "full2");
    // Every cut length from 0 up to one byte short of the whole file is tried.
    for (std::size_t n = 0; n < raw.size(); ++n) {
        SCOPED_TRACE(n);
        TempDir cutDir;
        WriteFileBytes(cutDir.Path() / "COMMAND.RES", raw.substr(0, n));
        const auto run = RunHalvorenIn(cutDir.Path(), "\nfull1\nA\nfull2\nB\n");
        EXPECT_TRUE(run.status == reformat::kExitOk || run.status == reformat::kExitFailure);
        if (std::filesystem::exists(cutDir.Path() / "full1")) {
            EXPECT_EQ(ReadFileBytes(cutDir.Path() / "full1"), full1);
        }
        if (std::filesystem::exists(cutDir.Path() / "full2")) {
            EXPECT_EQ(ReadFileBytes(cutDir.Path() / "full2"), full2);
        }
    }
}

TEST(Halvoren, OnlyTheFirst80ColumnsOfALongLineCount) {
    TempDir dir;
    const std::string longTail(10000, 'x');
    const std::string raw =
        "echo" + longTail + "\n" + Header("h") + "*TOP\n" + PointLine(1.0, 5).substr(0, 16) +
        longTail + "\n" + PointLine(1.01, 6).substr(0, 16) + longTail + "\n*END" + longTail + "\n";
    WriteFileBytes(dir.Path() / "COMMAND.RES", raw);
    const auto run = RunHalvorenIn(dir.Path(), "\nl.vct\nt\n");
    EXPECT_EQ(run.status, reformat::kExitOk) << run.errors;
    // The echo keeps 80 columns after its leading blank: "echo" plus 76 x's.
    EXPECT_NE(run.console.find(" echo" + std::string(76, 'x') + "\n"), std::string::npos);
    // The times are 0.00 because there is no "*NEW TIME" line and the header "h" names no time.
    EXPECT_NE(ReadFileBytes(dir.Path() / "l.vct").find("\n  0.00         5  0.00         6\n"),
              std::string::npos);
}

}  // namespace
