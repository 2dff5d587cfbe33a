// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/gsas_raw_reader.h"

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/viewer_input/reader_test_support.h"
#include "vctesd/conversion.h"

namespace viewer {
namespace {

using fixedio::ReadCode;
using testing::Fixture;
using testing::Reading;

// Every test reads through here: the reader runs on the text packed as a fixture image, and the
// Reading keeps the status, state and report for the checks.
fixedio::ReadStatus Read(Reading& r, std::string_view image) {
    return r.Run(ReadGsasRawFile, testing::Image(image, 'e'));
}

// STD records of the values first, first + 1, ...: ten right-aligned counts to a record.
std::string StdRecords(int n, int first = 1) {
    // Each count fills an 8-character field, so ten make an 80-character record. A line end
    // follows every tenth value and the last one, so StdRecords(5, 100) gives one short record of
    // 100 to 104 and StdRecords(20) gives two full ones.
    std::string out;
    for (int i = 0; i < n; ++i) {
        char field[16];
        std::snprintf(field, sizeof field, "%8d", first + i);
        out += field;
        if (i % 10 == 9 || i == n - 1) {
            out += "\n";
        }
    }
    return out;
}

// Each real file, with values read off its BANK line (start + (points - 1) x step, in
// centidegrees) and off its records by hand: point 1, point 1001 and the last point.
TEST(GsasRawReader, ReadsTheRealFiles) {
    // clang-format off
    const struct {
        const char* file; int points; float first, last; float y1, y1001, yLast;
    } kCases[] = {
        {"PBSO4.XRA",                    6001, 10.0F,    160.0F,    179.0F,  108.0F,  368.0F},
        {"PBSO4.CWN",                    2919, 10.0F,    155.9F,    220.0F,  324.0F,  450.0F},  // counter 10 at 1001
        {"garnet.raw",                   2679, 24.0F,    157.9F,    162.0F,  144.0F,  135.0F},
        {"NIST660CBI.gsas",              8378, 15.0066F, 124.9991F, 2364.0F, 1181.0F, 370.0F},
        {"LaMnO3_50k.gsas",              3296, 3.0F,     167.75F,   523.0F,  698.0F,  681.0F},
        {"La7Ca3MnO3_50k.gsas",          3296, 3.0F,     167.75F,   344.0F,  914.0F,  876.0F},
        {"Er2Ge2O7_op2112_Ge113_2K.gss", 2459, 2.025F,   124.925F,  927.65F, 198.44F, 194.06F},
        {"Tl2223E_RIETAN_BT1.int",       3300, 3.0F,     167.95F,   572.0F,  323.0F,  822.0F},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        const std::string image = Fixture(std::string("real/") + c.file);
        ASSERT_FALSE(image.empty());
        Reading r;
        ASSERT_TRUE(Read(r, image).IsOk()) << r.status.line << ": " << r.status.detail;
        EXPECT_EQ(r.kind, DataKind::RawPattern);
        // PlotLastPoint is zero-based, one less than the point count the BANK line gives; likewise
        // y[1000] below is point 1001.
        EXPECT_EQ(r.state->plots.PlotLastPoint(1), c.points - 1);
        EXPECT_NEAR(r.state->plots.PlotStart(1), c.first, 1e-4);
        EXPECT_NEAR(r.state->plots.PlotEnd(1), c.last, 1e-3);
        const auto& y = r.state->pattern.yObs;
        EXPECT_FLOAT_EQ(y[0], c.y1);
        EXPECT_FLOAT_EQ(y[1000], c.y1001);
        EXPECT_FLOAT_EQ(y[static_cast<std::size_t>(c.points - 1)], c.yLast);
        // The message calls front() only when the check fails, that is when the report holds a
        // line. These files must read without any warning.
        EXPECT_TRUE(r.report.empty()) << r.report.front();
    }
}

// vctesd writes count rates with two decimals, the title right-aligned, the last record
// filled with blanks and no final line end.
TEST(GsasRawReader, ReadsTheEsdFileVctesdWrites) {
    // Seven counts of 100 to 700, each with a count time of 4.0, run from 20 degrees in 0.02
    // steps, so the last angle is 20 + 6 x 0.02 = 20.12.
    const auto set = std::make_unique<vctesd::DataSet>();
    set->title = "quartz";
    set->firstAngle = 20.0;
    set->step = 0.02;
    set->pointCount = 7;
    set->lastAngle = 20.12;
    for (std::size_t i = 0; i < 7; ++i) {
        set->counts[i] = 100.0 * static_cast<double>(i + 1);
        set->countTime[i] = 4.0;
    }
    vctesd::ConversionReport conversion;
    const std::string esd = vctesd::WriteEsdFile(*set, conversion);
    ASSERT_EQ(conversion.tooWideCount, 0);
    Reading r;
    ASSERT_TRUE(Read(r, esd).IsOk()) << r.status.detail;
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 6);
    EXPECT_FLOAT_EQ(r.state->plots.PlotStart(1), 20.0F);
    EXPECT_FLOAT_EQ(r.state->plots.PlotStep(1), 0.02F);
    // The reader takes count rates: 100 / 4 = 25 for the first point and 700 / 4 = 175 for the
    // seventh.
    EXPECT_FLOAT_EQ(r.state->pattern.yObs[0], 25.0F);
    EXPECT_FLOAT_EQ(r.state->pattern.yObs[6], 175.0F);
}

// The record types and spellings of one small pattern 10, 20, 30 from 2-theta 5 in 0.1 steps.
TEST(GsasRawReader, RecordTypesAndSpellings) {
    // clang-format off
    const struct { const char* name; std::string image; } kCases[] = {
        {"STD with counters, CRLF",
         "t\r\nBANK 1 3 1 CONST 500 10 0 0 STD\r\n 2    10      20 9    30\r\n"},
        {"no type is STD, CONS",
         "t\nBANK 1 3 1 CONS 500 10 0 0\n      10      20      30\n"},
        {"ESD, zeros fill the record",
         "t\nBANK 1 3 1 CONST 500.0 10.0 0 0 ESD\n     10.      3.     20.      4.     30.      5."
         "      0.      0.      0.      0.\n"},
        {"FXY, x in centidegrees",
         "t\nBANK 1 3 3 CONS 500 10 0 0 FXY\n500 10\n510 20\n520 30\n"},
        {"FXYE, tabs and commas",
         "t\nBANK 1 3 3 CONS 500 10 0 0 FXYE\n500.0\t10.0\t3.1\n510.0, 20.0, 4.4\n 520.0 30.0 5.4\n"},
        {"lines before the BANK line",
         "BT-1\ntitle\nInstrument parameter file:bt1.inst\nBANK 1 3 1 CONST 500 10 0 0 STD\n"
         "      10      20      30\n"},
        {"title with NUL and Ctrl-Z",
         std::string("ab\0\x1A\xFF", 5) + "\nBANK 1 3 1 CONST 500 10 0 0 STD\n      10      20      30"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        // Every BANK line gives 500 and 10 centidegrees, so one set of checks fits all cases:
        // start 5.0, step 0.1 and end 5.0 + 2 x 0.1 = 5.2. In the first case some fields carry a
        // number in their first two columns before the count.
        SCOPED_TRACE(c.name);
        Reading r;
        ASSERT_TRUE(Read(r, c.image).IsOk()) << r.status.line << ": " << r.status.detail;
        EXPECT_EQ(r.state->plots.PlotLastPoint(1), 2);
        EXPECT_FLOAT_EQ(r.state->plots.PlotStart(1), 5.0F);
        EXPECT_FLOAT_EQ(r.state->plots.PlotStep(1), 0.1F);
        EXPECT_FLOAT_EQ(r.state->plots.PlotEnd(1), 5.2F);
        EXPECT_FLOAT_EQ(r.state->pattern.yObs[0], 10.0F);
        EXPECT_FLOAT_EQ(r.state->pattern.yObs[1], 20.0F);
        EXPECT_FLOAT_EQ(r.state->pattern.yObs[2], 30.0F);
        // No case may warn, not even the last, whose final record has no line end.
        EXPECT_TRUE(r.report.empty());
    }
}

// Bank 1 promises 25 points but has only 20 values before the BANK 2 line. Bank 3 has a BANK line
// and no records, yet it is still named among the other banks.
TEST(GsasRawReader, ShowsTheFirstBankAndNamesTheOthers) {
    const std::string image = "t\nBANK 1 25 3 CONST 1000 5 0 0 STD\n" + StdRecords(20) +
                              "BANK 2 5 1 CONST 1000 5 0 0 STD\n" + StdRecords(5, 100) +
                              "BANK 3 5 1 CONST 1000 5 0 0 ESD\n";
    Reading r;
    ASSERT_TRUE(Read(r, image).IsOk()) << r.status.detail;
    // The first bank's data end at the next BANK line, short of the 25 points it gives.
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 19);
    EXPECT_FLOAT_EQ(r.state->pattern.yObs[19], 20.0F);
    // The end follows from the points actually read, 10.0 + 19 x 0.05 = 10.95, not from the 25
    // promised.
    EXPECT_FLOAT_EQ(r.state->plots.PlotEnd(1), 10.95F);
    // The shortfall warning comes before the note on the other banks.
    ASSERT_EQ(r.report.size(), 2U);
    EXPECT_EQ(r.report[0], " Warning: bank 1 ends after 20 of 25 points");
    EXPECT_EQ(r.report[1], " Bank 1 is shown; the file also holds banks 2, 3");
}

// --bank chooses a bank by the number its BANK line gives; the others are named.
TEST(GsasRawReader, ShowsTheBankAskedFor) {
    const std::string image = "t\nBANK 1 20 2 CONST 1000 5 0 0 STD\n" + StdRecords(20) +
                              "BANK 2 5 1 CONST 2000 10 0 0 STD\n" + StdRecords(5, 100) +
                              "BANK 3 5 1 CONST 1000 5 0 0 ESD\n";
    Reading r;
    // The bank number is set in the reading state before Read, which then shows bank 2 in place of
    // the first bank.
    r.state->reading.bankNo = 2;
    ASSERT_TRUE(Read(r, image).IsOk()) << r.status.detail;
    // Bank 2: the counts 100..104 from 20 degrees in steps of 0.1 (centidegrees 2000, 10).
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 4);
    EXPECT_FLOAT_EQ(r.state->plots.PlotStart(1), 20.0F);
    EXPECT_FLOAT_EQ(r.state->plots.PlotStep(1), 0.1F);
    EXPECT_FLOAT_EQ(r.state->pattern.yObs[0], 100.0F);
    EXPECT_FLOAT_EQ(r.state->pattern.yObs[4], 104.0F);
    EXPECT_EQ(r.report, ReportLines{" Bank 2 is shown; the file also holds banks 1, 3"});

    // A bank number that no BANK line gives fails the whole read as a bad field. The detail lists
    // the banks the file does hold, bank 3 included although it has no records.
    Reading missing;
    missing.state->reading.bankNo = 4;
    EXPECT_EQ(Read(missing, image).code, ReadCode::BadField);
    EXPECT_EQ(missing.status.detail, "the file has no bank 4 (it holds banks 1, 2, 3)");
}

TEST(GsasRawReader, KeepsFirst9600PointsAndSaysSo) {
    Reading r;
    // 9700 points run from 10 degrees in 0.01 steps. The BANK line names no record type, so the
    // records are taken as STD.
    ASSERT_TRUE(Read(r, "t\nBANK 1 9700 970 CONST 1000 1 0 0\n" + StdRecords(9700)).IsOk());
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 9599);
    EXPECT_FLOAT_EQ(r.state->pattern.yObs[9599], 9600.0F);
    // Only 9600 points stay: the last holds 9600, the count StdRecords wrote there, and ends the
    // plot at 10.0 + 9599 x 0.01 = 105.99.
    EXPECT_FLOAT_EQ(r.state->plots.PlotEnd(1), 105.99F);
    // The truncation warning is the only report line; all 9700 points are present, so no shortfall
    // is reported.
    EXPECT_EQ(r.report, ReportLines{" Warning: Input points are truncated to 9600 points"});
}

// Each refusal names its line and says why.
TEST(GsasRawReader, RefusesWhatItDoesNotShow) {
    const std::string data = "      10      20      30\n";
    // clang-format off
    const struct { const char* name; std::string image; ReadCode code; int line; const char* says; } kCases[] = {
        {"empty", "", ReadCode::TooShort, 1, "empty"},
        {"no BANK line", "t\nnothing\n", ReadCode::NotRecognised, 0, "no BANK line"},
        {"TIME_MAP", "t\nBANK 1 3 1 TIME_MAP 500 10 0 0 ALT\n" + data, ReadCode::BadField, 2, "time-of-flight"},
        {"SLOG", "t\nBANK 1 3 1 SLOG 1000 30000 0.0005 0 FXYE\n" + data, ReadCode::BadField, 2, "time-of-flight"},
        {"units TOF", "t\n# Units: TOF\nBANK 1 3 1 CONS 500 10 0 0 FXYE\n" + data, ReadCode::BadField, 2, "time-of-flight"},
        {"ALT records", "t\nBANK 1 3 1 CONST 500 10 0 0 ALT\n" + data, ReadCode::BadField, 2, "record type \"ALT\""},
        {"other binning", "t\nBANK 1 3 1 LPSD 500 10 0 0 STD\n" + data, ReadCode::BadField, 2, "binning \"LPSD\""},
        {"no step", "t\nBANK 1 3 1 CONST 500 STD\n" + data, ReadCode::BadField, 2, "needs"},
        {"letter in points", "t\nBANK 1 3x 1 CONST 500 10 0 0 STD\n" + data, ReadCode::BadField, 2, "number of points"},
        {"no points", "t\nBANK 1 0 1 CONST 500 10 0 0 STD\n" + data, ReadCode::BadField, 2, "number of points"},
        {"step 0", "t\nBANK 1 3 1 CONST 500 0 0 0 STD\n" + data, ReadCode::BadField, 2, "rising"},
        {"letter in a record", "t\nBANK 1 3 1 CONST 500 10 0 0 STD\n      10      2x      30\n", ReadCode::BadField, 3, ""},
        {"no records", "t\nBANK 1 3 1 CONST 500 10 0 0 ESD\n", ReadCode::TooShort, 3, "no data"},
        {"FXY letter", "t\nBANK 1 2 2 CONS 500 10 0 0 FXY\n500 10\n510 y\n", ReadCode::BadField, 4, "needs x"},
        {"FXY falling", "t\nBANK 1 2 2 CONS 500 10 0 0 FXY\n510 10\n500 20\n", ReadCode::BadField, 4, "do not rise"},
        {"FXY uneven", "t\nBANK 1 3 3 CONS 500 10 0 0 FXY\n500 10\n505 20\n520 30\n", ReadCode::BadField, 4, "uneven"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Reading r;
        const fixedio::ReadStatus status = Read(r, c.image);
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(status.line, c.line);
        // An empty says, as for the letter in a record, is found at position 0 of any detail, so
        // that case checks only code and line.
        EXPECT_NE(status.detail.find(c.says), std::string::npos) << status.detail;
    }
}

TEST(GsasRawReader, RecognisesConstantWavelengthBanksOnly) {
    // clang-format off
    const struct { const char* name; std::string image; bool claimed; } kCases[] = {
        {"STD", "t\nBANK 1 3 1 CONST 500 10 0 0 STD\n", true},
        {"no type", "t\nBANK 1 3 1 CONST 500 10 0 0\n", true},
        {"FXYE after five lines", "t\n1\n2\n3\n4\n5\nBANK 1 3 3 CONS 500 10 0 0 FXYE\n", true},
        {"after six lines", "t\n1\n2\n3\n4\n5\n6\nBANK 1 3 3 CONS 500 10 0 0 FXYE\n", false},
        {"BANK as the title", "BANK 1 3 1 CONST 500 10 0 0 STD\n", false},
        {"time of flight", "t\nBANK 1 3 1 TIME_MAP 500 10 0 0 ALT\n", false},
        {"unknown type", "t\nBANK 1 3 1 CONST 500 10 0 0 XYZ\n", false},
        {"BANKS", "t\nBANKS 1 3 1 CONST 500 10 0 0 STD\n", false},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Time-of-flight binning, an unknown record type and the word BANKS are each refused.
        EXPECT_EQ(RecogniseGsasRawFile(c.image), c.claimed);
    }
}

}  // namespace
}  // namespace viewer
