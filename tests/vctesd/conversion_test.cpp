// SPDX-License-Identifier: GPL-3.0-or-later

#include "vctesd/conversion.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/golden.h"

namespace {

using vctesd::ConversionReport;
using vctesd::DataSet;

// One point of a VCT file: its counting time in seconds and the counts measured in it.
struct Point {
    double countTime;
    long counts;
};

// A VCT data file as halvoren writes it.
std::string MakeVct(const char* gridLine, const std::vector<Point>& points) {
    std::string out = "header 1\nheader 2\nheader 3\nheader 4\n";
    out += gridLine;
    out += '\n';
    for (std::size_t i = 0; i < points.size(); ++i) {
        char buffer[40];
        // Each point takes 16 columns: the time in six columns with two decimals, then the counts
        // in ten.
        std::snprintf(buffer, sizeof buffer, "%6.2f%10ld", points[i].countTime, points[i].counts);
        out += buffer;
        // A line ends after every fifth point and after the last, so 11 points give lines of 5, 5
        // and 1 points, and the file always ends with a line end.
        if (i % 5 == 4 || i + 1 == points.size()) {
            out += '\n';
        }
    }
    return out;
}

// First angle, step and last angle take eight columns each with three decimals, then five blanks
// and the title; GridLine(10.0, 0.02, 10.2, "t") gives "  10.000   0.020  10.200     t", the
// layout the damaged-file cases below copy.
std::string GridLine(double first, double step, double last, const std::string& title) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%8.3f%8.3f%8.3f     %s", first, step, last,
                  title.c_str());
    return buffer;
}

// Splits on '\n' and keeps the piece after the last line end, so "a\n" gives "a" and an empty
// line, while a text without a final line end gives no empty piece.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A damaged file image and a piece of text that the refusal's detail must contain.
struct Case {
    std::string image;
    const char* detail;  // part of the message
};

// `set` takes the first reading and `back` the reading of what was written from it; `report`
// collects the counts and first point numbers of every write and read in the test.
class Conversion : public ::testing::Test {
protected:
    std::unique_ptr<DataSet> set = std::make_unique<DataSet>();
    std::unique_ptr<DataSet> back = std::make_unique<DataSet>();
    ConversionReport report;
};

// 10 to 160 by 0.02 is 7500 steps, so 7501 points; at five points per record that is 1501 records,
// the last holding one point.
TEST_F(Conversion, GridOf7501PointsGivesBankLineAndShortLastRecordWithoutLineEnd) {
    std::vector<Point> points(7501, Point{2.0, 400});
    const std::string vct = MakeVct(GridLine(10.0, 0.02, 160.0, "Quartz").c_str(), points);
    ASSERT_TRUE(vctesd::ReadVctFile(vct, *set).IsOk());
    EXPECT_EQ(set->pointCount, 7501);
    const std::string esd = vctesd::WriteEsdFile(*set, report);
    const auto lines = Lines(esd);
    ASSERT_EQ(lines.size(), 2U + 1501U);
    // The title is padded to 80 columns, placed after 44 blanks.
    EXPECT_EQ(lines[0], std::string(44, ' ') + "Quartz" + std::string(30, ' '));
    // 10 degrees and a step of 0.02 are written in hundredths of a degree, 1000.00 and 2.00.
    EXPECT_EQ(lines[1],
              "BANK    1       7501      1501 CONST       1000.00      2.00     0     0     ESD");
    // 400 counts in 2 s give a rate of 200.00 and an ESD of sqrt(400)/2 = 10.00.
    EXPECT_EQ(lines[2],
              "  200.00   10.00  200.00   10.00  200.00   10.00  200.00   10.00"
              "  200.00   10.00");
    // The last record pads its one point to 80 columns with 64 blanks and, unlike the others, gets
    // no line end.
    EXPECT_EQ(lines.back(), "  200.00   10.00" + std::string(64, ' '));
    EXPECT_NE(esd.back(), '\n');
    EXPECT_EQ(report.placeholderCount, 0);
}

TEST_F(Conversion, FullLastRecordEndsWithLineEnd) {
    // 5.0 to 5.2 by 0.05 is exactly five points, so the only record is full; 9 counts in 1 s give
    // 9.00 and 3.00, 16 columns plus the line end.
    const std::string vct =
        MakeVct(GridLine(5.0, 0.05, 5.2, "").c_str(), std::vector<Point>(5, Point{1.0, 9}));
    ASSERT_TRUE(vctesd::ReadVctFile(vct, *set).IsOk());
    const std::string esd = vctesd::WriteEsdFile(*set, report);
    EXPECT_EQ(esd.substr(esd.size() - 17), "    9.00    3.00\n");
}

TEST_F(Conversion, EsdBackToVctGivesTimeCountsAndTheVctLayout) {
    const std::string esd =
        std::string(44, ' ') + "Quartz" + std::string(30, ' ') + "\n" +
        "BANK    1          7         2 CONST       1000.00      2.00     0     0     ESD\n" +
        "  200.00   10.00    5.00    5.00    0.00    0.50    1.00    0.00  120.50    7.76\n" +
        "   50.00    5.00   33.33    3.33" + std::string(48, ' ');
    // Counts come back as (rate/ESD)^2 and time as counts/rate: 200/10 gives 400 counts in 2.00 s,
    // 120.50/7.76 rounds to 241 counts in 2.00 s, and 33.33/3.33 to 100 counts in 3.00 s.
    ASSERT_TRUE(vctesd::ReadEsdFile(esd, *set, report).IsOk());
    // The grid line gets 1000.00/100 = 10.00, step 0.020 and last angle 10.00 + 6 × 0.02 = 10.12;
    // the title line keeps its leading blanks but loses the trailing ones, and three empty header
    // lines follow it.
    const std::string expected = std::string(44, ' ') + "Quartz\n\n\n\n" +
                                 "   10.00   0.020   10.12     " + std::string(44, ' ') +
                                 "Quartz\n"
                                 "  2.00       400  0.20         1  2.00         0  0.00         0"
                                 "  2.00       241\n"
                                 "  2.00       100  3.00       100";
    EXPECT_EQ(vctesd::WriteVctFile(*set, report), expected);
    // The ESD of 0 (point 4) has no time: written as a placeholder and reported.
    EXPECT_EQ(report.placeholderCount, 1);
    // Placeholder numbers count points from 1.
    EXPECT_EQ(report.firstPlaceholder, 4);
}

TEST_F(Conversion, PointsWithoutRateAreWrittenAsZeroAndReported) {
    // A zero time, negative counts and a negative time give three placeholders, the first at point
    // 1; zero counts in 2 s are no placeholder but give a rate of 0.00 with an ESD of 0.50.
    const std::string vct = MakeVct(GridLine(1.0, 0.01, 1.04, "t").c_str(),
                                    {{0.0, 100}, {1.0, -5}, {2.0, 0}, {-1.0, 4}, {4.0, 16}});
    ASSERT_TRUE(vctesd::ReadVctFile(vct, *set).IsOk());
    const std::string esd = vctesd::WriteEsdFile(*set, report);
    EXPECT_EQ(Lines(esd)[2],
              "    0.00    0.00    0.00    0.00    0.00    0.50    0.00    0.00    4.00    1.00");
    EXPECT_EQ(report.placeholderCount, 3);
    EXPECT_EQ(report.firstPlaceholder, 1);
    EXPECT_EQ(esd.find("nan"), std::string::npos);
    EXPECT_EQ(esd.find("inf"), std::string::npos);
}

// Blocks of 50 points, each with one of the counting times a diffractometer uses, with counts
// from a weak background to the top of what an ESD file can hold. Two decimals of rate and ESD
// alone cannot tell, say, 100 counts in 9.75 s from 99 in 9.65 s; the block pins it down.
TEST_F(Conversion, RoundTripGivesBackEveryTimeAndEveryCount) {
    std::vector<Point> points;
    for (const double seconds : {0.05, 0.2, 0.35, 1.0, 1.65, 2.5, 3.0, 7.35, 9.75, 12.35, 20.0}) {
        for (const long level : {60L, 100L, 1500L, 12345L, 65535L}) {
            for (long k = 0; k < 50; ++k) {
                // The counts spread from `level` up to level + level/3 - 1, with 7919 scattering
                // the offsets over that range.
                const long counts = level + (k * 7919) % (level / 3);
                // Points whose rate reaches 99999 per second are left out, so every rate here is
                // written with two decimals; 65535 counts in 0.05 s, for one, would give 1310700.
                if (static_cast<double>(counts) / seconds < 99999.0) {
                    points.push_back({seconds, counts});
                }
            }
        }
    }
    // One point with zero counts is added to the blocks.
    points.push_back({2.0, 0});
    // The last angle follows from the point count at a step of 0.01, so the grid gives exactly
    // `points.size()` points.
    const double last = 20.0 + 0.01 * static_cast<double>(points.size() - 1);
    const std::string vct = MakeVct(GridLine(20.0, 0.01, last, "round trip").c_str(), points);
    ASSERT_TRUE(vctesd::ReadVctFile(vct, *set).IsOk());
    ASSERT_EQ(set->pointCount, static_cast<int>(points.size()));
    const std::string esd = vctesd::WriteEsdFile(*set, report);
    ASSERT_TRUE(vctesd::ReadEsdFile(esd, *back, report).IsOk());
    const std::string vctAgain = vctesd::WriteVctFile(*back, report);
    EXPECT_EQ(report.placeholderCount, 0);
    EXPECT_EQ(report.tooWideCount, 0);
    auto again = std::make_unique<DataSet>();
    ASSERT_TRUE(vctesd::ReadVctFile(vctAgain, *again).IsOk());
    ASSERT_EQ(again->pointCount, set->pointCount);
    EXPECT_DOUBLE_EQ(again->firstAngle, 20.0);
    EXPECT_NEAR(again->lastAngle, last, 1e-9);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(testing::Message() << points[i].countTime << " s, " << points[i].counts);
        // After ESD and back to VCT, every time and count must equal the original exactly, not
        // just come near it.
        EXPECT_DOUBLE_EQ(again->countTime[i], points[i].countTime);
        EXPECT_DOUBLE_EQ(again->counts[i], static_cast<double>(points[i].counts));
    }
}

// Where two decimals leave a choice (a few counts in a long time), the counts and time found
// still give exactly the ESD file they came from.
TEST_F(Conversion, WeakPointsComeBackAsCountsThatReproduceTheEsdFile) {
    std::vector<Point> points;
    for (const double seconds : {0.5, 3.0, 9.75, 30.0}) {
        for (const long counts : {0L, 1L, 2L, 3L, 5L, 7L, 10L, 17L, 30L}) {
            points.push_back({seconds, counts});
        }
    }
    const double last = 1.0 + 0.01 * static_cast<double>(points.size() - 1);
    const std::string vct = MakeVct(GridLine(1.0, 0.01, last, "weak").c_str(), points);
    ASSERT_TRUE(vctesd::ReadVctFile(vct, *set).IsOk());
    const std::string esd = vctesd::WriteEsdFile(*set, report);
    ASSERT_TRUE(vctesd::ReadEsdFile(esd, *back, report).IsOk());
    // Weak points may come back as other counts and times than the originals, but these must write
    // an ESD file identical to the one read.
    EXPECT_EQ(vctesd::WriteEsdFile(*back, report), esd);
    EXPECT_EQ(report.placeholderCount, 0);
}

TEST_F(Conversion, ValuesTooWideForTheirColumnsAreReported) {
    // 9999999 counts in 0.05 s give a rate of 199999980, nine digits that fit the eight columns in
    // no way; it is reported as point 2.
    const std::string vct =
        MakeVct(GridLine(1.0, 0.01, 1.02, "t").c_str(), {{1.0, 5}, {0.05, 9999999}, {1.0, 5}});
    ASSERT_TRUE(vctesd::ReadVctFile(vct, *set).IsOk());
    (void)vctesd::WriteEsdFile(*set, report);
    EXPECT_EQ(report.tooWideCount, 1);
    EXPECT_EQ(report.firstTooWide, 2);
}

TEST_F(Conversion, AnglesAndStepKeepTheirDecimalsInTheVctGridLine) {
    // 1000.50 and 1.25 hundredths give 10.005 degrees and a step of 0.0125, and three points end
    // at 10.005 + 2 × 0.0125 = 10.03.
    const std::string esd =
        "t\nBANK    1          3         1 CONST       1000.50      1.25     0     0     ESD\n"
        "    1.00    1.00    1.00    1.00    1.00    1.00" +
        std::string(32, ' ');
    ASSERT_TRUE(vctesd::ReadEsdFile(esd, *set, report).IsOk());
    // Element 4 is the grid line, after the title and three empty header lines.
    EXPECT_EQ(Lines(vctesd::WriteVctFile(*set, report))[4], "  10.005  0.0125   10.03     t");
}

TEST_F(Conversion, DamagedVctFilesAreRefusedWithAMessage) {
    const std::string good =
        MakeVct(GridLine(10.0, 0.02, 10.2, "t").c_str(), std::vector<Point>(11, {1.0, 50}));
    // Every cut fails, except those that keep a digit of the last number (a cut file that
    // ends without a line end cannot be told from a whole one there).
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        const auto status = vctesd::ReadVctFile(good.substr(0, n), *set);
        // A cut two bytes short leaves the "5" of the last count "50"; one byte short drops only
        // the final line end.
        EXPECT_EQ(status.IsOk(), n >= good.size() - 2) << status.detail;
        if (!status.IsOk()) {
            EXPECT_FALSE(status.detail.empty());
        }
    }
    std::string letter = good;
    letter[letter.size() - 3] = 'x';
    // 10 to 160 by 0.001 is 150000 steps, so 150001 points; 10 to 10.2 by 0.02 is 11 points, none
    // of which follow the grid line in that case.
    const Case cases[] = {
        {"", "ends before its grid line"},
        {"a\nb\nc\nd\n  10.0x0   0.020  10.200     t\n", "line 5, column 1: the first 2-theta"},
        {"a\nb\nc\nd\n  10.000   0.000  10.200     t\n", "no grid"},
        {"a\nb\nc\nd\n  10.000   0.001 160.000     t\n", "the grid has 150001 points"},
        {"a\nb\nc\nd\n 160.000   0.020  10.000     t\n", "no grid"},
        {"a\nb\nc\nd\n  10.000   0.020  10.200\n", "ends after 0 of 11"},
        {letter, "line 8, column 7: the count is not a number"},
        {"a\nb\nc\nd\n  10.000   0.020  10.000     t\n" + std::string(10000, 'x') + "\n",
         "is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        const auto status = vctesd::ReadVctFile(c.image, *set);
        EXPECT_FALSE(status.IsOk());
        EXPECT_NE(status.detail.find(c.detail), std::string::npos) << status.detail;
    }
}

TEST_F(Conversion, DamagedEsdFilesAreRefusedWithAMessageOrReadUpToTheirEnd) {
    const std::string bank =
        "BANK    1          6         2 CONST       1000.00      2.00     0     0     ESD\n";
    const std::string good = "t\n" + bank +
                             "  200.00   10.00   50.00    5.00   40.50    4.50   32.00    4.00"
                             "   24.50    3.50\n  300.00   10.00" +
                             std::string(64, ' ');
    auto whole = std::make_unique<DataSet>();
    ASSERT_TRUE(vctesd::ReadEsdFile(good, *whole, report).IsOk());
    // A file cut anywhere is refused, or gives the points it holds whole, each as in the whole
    // file (never a number cut short), and says how many the BANK line gave.
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        // A fresh report per cut, so `declaredPoints` tells only of this cut.
        ConversionReport cutReport;
        const auto status = vctesd::ReadEsdFile(good.substr(0, n), *set, cutReport);
        if (!status.IsOk()) {
            EXPECT_FALSE(status.detail.empty());
            continue;
        }
        ASSERT_GE(set->pointCount, 1);
        ASSERT_LE(set->pointCount, 6);
        // When the cut file holds fewer points than the BANK line's 6, the report gives 6; a
        // complete reading leaves it 0.
        EXPECT_EQ(cutReport.declaredPoints, set->pointCount < 6 ? 6 : 0);
        for (std::size_t i = 0; i < static_cast<std::size_t>(set->pointCount); ++i) {
            EXPECT_EQ(set->counts[i], whole->counts[i]) << i;
            EXPECT_EQ(set->countTime[i], whole->countTime[i]) << i;
        }
    }
    const std::string fields = " CONST       1000.00      2.00     0     0     ESD\n";
    // Five points fit one record, so 1 record cannot hold 6; the items of the BANK line are
    // counted from 1 with "BANK" as item 1.
    const Case cases[] = {
        {"", "empty"},
        {"t\n", "no BANK line after its title"},
        {"t\nBANK 1 99999 20000" + fields,
         "gives 99999 points (1 to 17001 points can be converted)"},
        {"t\nBANK 1 1000000000 200000000" + fields, "gives 1000000000 points"},
        {"t\nBANK 1 -5 1" + fields, "gives -5 points"},
        {"t\nBANK 1 6 1" + fields, "1 records cannot hold 6 points"},
        {"t\nBANK 1 6x 2" + fields,
         "the number of points (item 3 of the BANK line, \"6x\") is not"},
        {"t\nBANK 1 6 2 CONST 1000 x 0 0 ESD\n", "the step (item 7 of the BANK line, \"x\")"},
        {"t\nBANK 1 6 2 CONST 1000 0 0 0 ESD\n",
         "the step (item 7 of the BANK line) is not positive"},
        {"t\nBANK 1 6 2 CONST 1000 -2 0 0 ESD\n", "not positive"},
        {"t\nBANK 1 6 2 CONST 1e30 2 0 0 ESD\n", "give 2-theta beyond 1000 degrees"},
        {"t\nBANK 1 6 2 CONST 1000 2 0 0 STD\n", "the record type is STD; only ESD files"},
        {"t\nBANK 1 6 2 CONST 1000 2 0 0 ALT\n", "the record type is ALT"},
        {"t\nBANK 1 6 2 CONST 1000 2 0 0 FXY\n", "the record type is FXY"},
        {"t\nBANK 1 6 2 CONST 1000 2 0 0\n", "names no record type"},
        {"t\nBANK 1 6 2 RALF 1000 2 0 0 ESD\n", "the binning is RALF (item 5 of the BANK line)"},
        {"t\nBANK 1 6\n", "the BANK line has 3 items; it needs at least 7"},
        {"t\nBANK\n", "has 1 items"},
        {"t\n" + bank, "no data records after its BANK line (line 2)"},
        {"t\n" + bank + "  200.00   1o.00", "line 3, column 9: the ESD is not a number"},
        {"t\n" + bank + std::string(10000, ' '), "line 3, column 1: the count rate is missing"},
        {"t\n" + bank + "  200.00   10.00\n  200.00   10.00\n",
         "line 3, column 17: point 2 is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        const auto status = vctesd::ReadEsdFile(c.image, *set, report);
        EXPECT_FALSE(status.IsOk());
        EXPECT_NE(status.detail.find(c.detail), std::string::npos) << status.detail;
    }
}

// The BANK line is read as GSAS reads it, items split on blanks, and the BANK line is the
// first one after the title that starts with "BANK"; vctesd's own layout is one of these.
TEST_F(Conversion, FreeFormatBankLinesAndLinesBeforeThemAreRead) {
    // CR LF line ends, short records without padding and tabs between items must all be accepted.
    const std::string records =
        "  200.00   10.00   50.00    5.00   40.50    4.50   32.00    4.00   24.50    3.50\r\n"
        "  300.00   10.00\r\n";
    // clang-format off
    const char* const kBankLines[] = {
        "BANK    1          6         2 CONST       1000.00      2.00     0     0     ESD",
        "BANK  1        6       2 CONST    1000.00      2.00 0 0 ESD",
        "BANK 1 6 2 CONST  1000.000    2.000 0 0 ESD",
        "BANK\t1\t6\t2\tCONST\t1000\t2\tESD   ",
    };
    // clang-format on
    for (const char* bankLine : kBankLines) {
        for (const char* before : {"", "BT-1\r\nInstrument parameter file:bt1.inst\r\n"}) {
            SCOPED_TRACE(std::string(before) + bankLine);
            const std::string image =
                std::string("title\r\n") + before + bankLine + "\r\n" + records;
            ConversionReport local;
            ASSERT_TRUE(vctesd::ReadEsdFile(image, *set, local).IsOk());
            EXPECT_EQ(set->title, "title");
            EXPECT_EQ(set->pointCount, 6);
            EXPECT_DOUBLE_EQ(set->firstAngle, 10.0);
            EXPECT_DOUBLE_EQ(set->step, 0.02);
            // The sixth point, 300.00 with an ESD of 10.00, gives 900 counts in 3.00 s.
            EXPECT_DOUBLE_EQ(set->countTime[5], 3.0);
            EXPECT_DOUBLE_EQ(set->counts[5], 900.0);
            EXPECT_EQ(local.declaredPoints, 0);
        }
    }
}

// Four ESD files from three programs (see fixtures/README.md): free-format BANK lines, lines
// before them, CR LF, binary bytes in the title, zero padding after the last point.
TEST_F(Conversion, RealEsdFilesOfOtherProgramsConvert) {
    // Each fixture with the point count, first angle and step in degrees that it must be read
    // with.
    struct RealFile {
        const char* name;
        int points;
        double first;
        double step;
    };
    // clang-format off
    const RealFile kFiles[] = {
        {"LaMnO3_50k.gsas",              3296, 3.0,    0.05},
        {"La7Ca3MnO3_50k.gsas",          3296, 3.0,    0.05},
        {"Er2Ge2O7_op2112_Ge113_2K.gss", 2459, 2.025,  0.05},
        {"Tl2223E_RIETAN_BT1.int",       3300, 3.0,    0.05},
    };
    // clang-format on
    for (const RealFile& file : kFiles) {
        SCOPED_TRACE(file.name);
        const std::string image =
            testsupport::ReadFileBytes(std::filesystem::path(VCTESD_FIXTURE_DIR) / file.name);
        ASSERT_FALSE(image.empty());
        ConversionReport local;
        const auto status = vctesd::ReadEsdFile(image, *set, local);
        ASSERT_TRUE(status.IsOk()) << status.detail;
        EXPECT_EQ(set->pointCount, file.points);
        EXPECT_DOUBLE_EQ(set->firstAngle, file.first);
        EXPECT_DOUBLE_EQ(set->step, file.step);
        EXPECT_EQ(local.declaredPoints, 0);
        const std::string vct = vctesd::WriteVctFile(*set, local);
        EXPECT_EQ(local.tooWideCount, 0);
        EXPECT_EQ(vct.find('\r'), std::string::npos);
        ASSERT_TRUE(vctesd::ReadVctFile(vct, *back).IsOk());
        EXPECT_EQ(back->pointCount, file.points);
        // Rates and ESDs not made from counts still give times and counts near their formulas.
        for (std::size_t i = 0; i < static_cast<std::size_t>(file.points); i += 97) {
            if (back->countTime[i] > 0.0) {
                const double rate = back->counts[i] / back->countTime[i];
                EXPECT_NEAR(rate, set->counts[i] / set->countTime[i], 0.05 * rate + 0.5) << i;
            }
        }
    }
}

// A rate of 100000 counts/s or more does not fit F8.2; it is written with fewer decimals in the
// same eight columns, and only a value that fits in no way refuses the conversion.
TEST_F(Conversion, WideRatesAreWrittenWithFewerDecimals) {
    const std::string vct =
        MakeVct(GridLine(1.0, 0.01, 1.02, "t").c_str(), {{0.05, 6000}, {1.0, 9999999}, {2.0, 4}});
    ASSERT_TRUE(vctesd::ReadVctFile(vct, *set).IsOk());
    const std::string esd = vctesd::WriteEsdFile(*set, report);
    EXPECT_EQ(Lines(esd)[2],
              "120000.0 1549.199999999. 3162.28    2.00    1.00" + std::string(32, ' '));
    EXPECT_EQ(report.tooWideCount, 0);
}

}  // namespace
