#include "vctesd/conversion.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using vctesd::ConversionReport;
using vctesd::DataSet;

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
        std::snprintf(buffer, sizeof buffer, "%6.2f%10ld", points[i].countTime, points[i].counts);
        out += buffer;
        if (i % 5 == 4 || i + 1 == points.size()) {
            out += '\n';
        }
    }
    return out;
}

std::string GridLine(double first, double step, double last, const std::string& title) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%8.3f%8.3f%8.3f     %s", first, step, last,
                  title.c_str());
    return buffer;
}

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

struct Case {
    std::string image;
    const char* detail;  // part of the message
};

class Conversion : public ::testing::Test {
protected:
    std::unique_ptr<DataSet> set = std::make_unique<DataSet>();
    std::unique_ptr<DataSet> back = std::make_unique<DataSet>();
    ConversionReport report;
};

TEST_F(Conversion, GridOf7501PointsGivesBankLineAndShortLastRecordWithoutLineEnd) {
    std::vector<Point> points(7501, Point{2.0, 400});
    const std::string vct = MakeVct(GridLine(10.0, 0.02, 160.0, "Quartz").c_str(), points);
    ASSERT_TRUE(vctesd::ReadVctFile(vct, *set).IsOk());
    EXPECT_EQ(set->pointCount, 7501);
    const std::string esd = vctesd::WriteEsdFile(*set, report);
    const auto lines = Lines(esd);
    ASSERT_EQ(lines.size(), 2U + 1501U);
    EXPECT_EQ(lines[0], std::string(44, ' ') + "Quartz" + std::string(30, ' '));
    EXPECT_EQ(lines[1],
              "BANK    1       7501      1501 CONST       1000.00      2.00     0     0     ESD");
    EXPECT_EQ(lines[2],
              "  200.00   10.00  200.00   10.00  200.00   10.00  200.00   10.00"
              "  200.00   10.00");
    EXPECT_EQ(lines.back(), "  200.00   10.00" + std::string(64, ' '));
    EXPECT_NE(esd.back(), '\n');
    EXPECT_EQ(report.placeholderCount, 0);
}

TEST_F(Conversion, FullLastRecordEndsWithLineEnd) {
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
    ASSERT_TRUE(vctesd::ReadEsdFile(esd, *set, report).IsOk());
    const std::string expected = std::string(44, ' ') + "Quartz\n\n\n\n" +
                                 "   10.00   0.020   10.12     " + std::string(44, ' ') +
                                 "Quartz\n"
                                 "  2.00       400  0.20         1  2.00         0  0.00         0"
                                 "  2.00       241\n"
                                 "  2.00       100  3.00       100";
    EXPECT_EQ(vctesd::WriteVctFile(*set, report), expected);
    // The ESD of 0 (point 4) has no time: written as a placeholder and reported.
    EXPECT_EQ(report.placeholderCount, 1);
    EXPECT_EQ(report.firstPlaceholder, 4);
}

TEST_F(Conversion, PointsWithoutRateAreWrittenAsZeroAndReported) {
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
                const long counts = level + (k * 7919) % (level / 3);
                if (static_cast<double>(counts) / seconds < 99999.0) {
                    points.push_back({seconds, counts});
                }
            }
        }
    }
    points.push_back({2.0, 0});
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
    EXPECT_EQ(vctesd::WriteEsdFile(*back, report), esd);
    EXPECT_EQ(report.placeholderCount, 0);
}

TEST_F(Conversion, ValuesTooWideForTheirColumnsAreReported) {
    const std::string vct =
        MakeVct(GridLine(1.0, 0.01, 1.02, "t").c_str(), {{1.0, 5}, {0.05, 9999999}, {1.0, 5}});
    ASSERT_TRUE(vctesd::ReadVctFile(vct, *set).IsOk());
    (void)vctesd::WriteEsdFile(*set, report);
    EXPECT_EQ(report.tooWideCount, 1);
    EXPECT_EQ(report.firstTooWide, 2);
}

TEST_F(Conversion, AnglesAndStepKeepTheirDecimalsInTheVctGridLine) {
    const std::string esd =
        "t\nBANK    1          3         1 CONST       1000.50      1.25     0     0     ESD\n"
        "    1.00    1.00    1.00    1.00    1.00    1.00" +
        std::string(32, ' ');
    ASSERT_TRUE(vctesd::ReadEsdFile(esd, *set, report).IsOk());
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
        EXPECT_EQ(status.IsOk(), n >= good.size() - 2) << status.detail;
        if (!status.IsOk()) {
            EXPECT_FALSE(status.detail.empty());
        }
    }
    std::string letter = good;
    letter[letter.size() - 3] = 'x';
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

TEST_F(Conversion, DamagedEsdFilesAreRefusedWithAMessage) {
    const std::string bank =
        "BANK    1          6         2 CONST       1000.00      2.00     0     0     ESD\n";
    const std::string good = "t\n" + bank +
                             "  200.00   10.00  200.00   10.00  200.00   10.00  200.00   10.00"
                             "  200.00   10.00\n  200.00   10.00" +
                             std::string(64, ' ');
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        const auto status = vctesd::ReadEsdFile(good.substr(0, n), *set, report);
        EXPECT_EQ(status.IsOk(), n >= good.size() - 68) << status.detail;
    }
    const Case cases[] = {
        {"", "empty"},
        {"t\n", "ends before its BANK line"},
        {"t\nBANK    1      99999      9999 CONST       1000.00      2.00     0     0     ESD\n",
         "99999 points"},
        {"t\nBANK    1          6         1 CONST       1000.00      2.00     0     0     ESD\n",
         "1 records cannot hold 6 points"},
        {"t\nBANK    1         6x         2 CONST       1000.00      2.00     0     0     ESD\n",
         "line 2, column 13"},
        {"t\nBANK    1          6         2 CONST       1000.00      0.00     0     0     ESD\n",
         "step is not positive"},
        {"t\n" + bank + "  200.00   1o.00", "line 3, column 9: the ESD is not a number"},
        {"t\n" + bank + std::string(10000, ' '), "line 3, column 1: the count rate is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        const auto status = vctesd::ReadEsdFile(c.image, *set, report);
        EXPECT_FALSE(status.IsOk());
        EXPECT_NE(status.detail.find(c.detail), std::string::npos) << status.detail;
    }
}

}  // namespace

// Layouts met in GSAS ESD files from instruments and other programs (modelled on the head of
// LaMnO3_50k.gsas, a neutron pattern from a GSAS distribution: DOS line ends, binary bytes
// behind the title text, whole-number rates and ESDs). Lines ended by CR LF and bytes past
// column 50 of the title are read; the BANK line in free format, as GSAS itself accepts it,
// and a line of another program before the title are refused with a message saying why.
TEST_F(Conversion, EsdFilesFromOtherProgramsAreReadOrRefusedClearly) {
    const std::string title = "lamno LaMnO3/GNLi 50K" + std::string(43, ' ') +
                              std::string("e\x82X\0\xF0\xF3\x9B\xBF l", 11) + "\r\n";
    const std::string records =
        "    523.     48.    442.     44.    527.     48.    585.     51."
        "    420.     43.\r\n    456.     44.\r\n";
    const std::string fixedBank =
        "BANK    1          6         2 CONST        300.00      5.00     0     0     ESD\r\n";
    ASSERT_TRUE(vctesd::ReadEsdFile(title + fixedBank + records, *set, report).IsOk());
    EXPECT_EQ(set->pointCount, 6);
    EXPECT_EQ(set->title, "lamno LaMnO3/GNLi 50K" + std::string(29, ' '));
    EXPECT_DOUBLE_EQ(set->firstAngle, 3.0);
    EXPECT_DOUBLE_EQ(set->step, 0.05);
    const std::string vct = vctesd::WriteVctFile(*set, report);
    EXPECT_EQ(vct.find('\r'), std::string::npos);
    // Rates and ESDs not made from counts still give times and counts near their formulas.
    EXPECT_NEAR(set->countTime[0], 523.0 / (48.0 * 48.0), 0.01);
    EXPECT_NEAR(set->counts[0] / set->countTime[0], 523.0, 523.0 * 0.05);

    const Case refused[] = {
        {title + "BANK  1     3296     660 CONST     300.00      5.00 0 0 ESD\r\n" + records,
         "the number of records is not a whole number (the BANK line is read in fixed columns"},
        {title + "BANK 1 2459 492 CONST  202.500    5.000 0 0 ESD\n" + records,
         "line 2, column 13: the number of points"},
        {"BT-1\n" + title + fixedBank + records, "line 2 is not a BANK line"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.detail);
        const auto status = vctesd::ReadEsdFile(c.image, *set, report);
        EXPECT_FALSE(status.IsOk());
        EXPECT_NE(status.detail.find(c.detail), std::string::npos) << status.detail;
    }
}
