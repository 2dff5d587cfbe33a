// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/raw_data_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_input/reader_test_support.h"
#include "viewer/input/xy_reader.h"

namespace viewer {
namespace {

using testing::Fixture;
using testing::Reading;

// The three header fields are joined with no separator, so callers pass 8-character fields that
// the reader must take by column.
std::string Header(const char* start, const char* step, const char* end) {
    return std::string(start) + step + end + " title\n";
}

// Counts 1..n in the X-ray layout (8 per line, F7.0 right-aligned plus one blank).
std::string XrayCounts(int n) {
    // Each count is written as "%7d " (8 characters), with a newline after every eighth count and
    // after the last; n = 11 gives a line of 8 counts and then a line of 3.
    std::string out;
    for (int i = 1; i <= n; ++i) {
        char field[16];
        std::snprintf(field, sizeof field, "%7d ", i);
        out += field;
        if (i % 8 == 0 || i == n) {
            out += "\n";
        }
    }
    return out;
}

TEST(RawDataReader, ReadsHeaderWithAndWithoutDecimalPoints) {
    // clang-format off
    const struct { std::string header; float start, step, end; int lastPoint; } kCases[] = {
        {Header("   10.00", "    0.02", "   20.00"), 10.0F, 0.02F, 20.0F, 500},
        {Header("    1000", "       2", "    2000"), 10.0F, 0.02F, 20.0F, 500},  // implied decimals
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.header);
        Reading r;
        const std::string image = c.header + XrayCounts(501);
        // The last argument is the plot slot. In the next test, slots 1, 2 and 3 fill yObs, yCalc
        // and yDiff.
        r.status = r.Run(ReadRawPattern, testing::Image(image, 'x'), 1);
        ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
        EXPECT_FLOAT_EQ(r.state->plots.PlotStart(1), c.start);
        EXPECT_FLOAT_EQ(r.state->plots.PlotStep(1), c.step);
        EXPECT_FLOAT_EQ(r.state->plots.PlotEnd(1), c.end);
        EXPECT_EQ(r.state->plots.PlotLastPoint(1), c.lastPoint);
        // The counts run from 1 to n, so point index 500 holds 501.
        EXPECT_EQ(r.state->pattern.yObs[500], 501.0F);
        EXPECT_EQ(r.state->scan.lastPoint, 500);
        EXPECT_TRUE(r.report.empty());
    }
}

// X-ray fields are 7 characters wide. "    123" reads as 123, but the left-aligned "123    " reads
// its trailing blanks as zeros and gives 1230000.
TEST(RawDataReader, XrayFieldsReadBlanksAsZerosMultiCounterIgnoresThem) {
    Reading r;
    const std::string head = Header("   10.00", "    1.00", "   11.00");
    ASSERT_TRUE(r.Run(ReadRawPattern, testing::Image(head + "    123     456 \n", 'x'), 1).IsOk());
    EXPECT_EQ(r.state->pattern.yObs[0], 123.0F);
    EXPECT_EQ(r.state->pattern.yObs[1], 456.0F);
    ASSERT_TRUE(r.Run(ReadRawPattern, testing::Image(head + "123     456     \n", 'x'), 2).IsOk());
    EXPECT_EQ(r.state->pattern.yCalc[0], 1230000.0F);
    EXPECT_EQ(r.state->pattern.yCalc[1], 4560000.0F);
    // The neutron layout gives 123 and 456 from this line, so its blanks are not read as zeros as
    // the X-ray ones are.
    ASSERT_TRUE(r.Run(ReadRawPattern, testing::Image(head + " 1123    1  456  \n", 'n'), 3).IsOk());
    EXPECT_EQ(r.state->pattern.yDiff[0], 123.0F);
    EXPECT_EQ(r.state->pattern.yDiff[1], 456.0F);
}

TEST(RawDataReader, KeepsFirst9600PointsAndSaysSo) {
    Reading r;
    // From 0 to 120 in steps of 0.01 the header declares 12001 points. Only 9600 are kept (indices
    // 0 to 9599), and the last kept count is 9600.
    const std::string image = Header("    0.00", "    0.01", "  120.00") + XrayCounts(12001);
    r.status = r.Run(ReadRawPattern, testing::Image(image, 'x'), 1);
    ASSERT_TRUE(r.status.IsOk());
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 9599);
    EXPECT_EQ(r.state->pattern.yObs[9599], 9600.0F);
    EXPECT_TRUE(r.Reports(" Warning: Input points are truncated to 9600 points"));
    // The plot, and the full range with it, keep the header's end although the points stop at
    // 0 + 9599 * 0.01 = 95.99.
    EXPECT_EQ(r.state->plots.PlotEnd(1), 120.0F);
    EXPECT_EQ(r.state->full.fullEnd, 120.0F);
    EXPECT_EQ(r.state->full.fullStart, 0.0F);
    EXPECT_EQ(r.state->scan.lastPoint, 9599);
}

// Plot 1 covers 10 to 20 in steps of 1, and plot 2 covers 5 to 15 in steps of 2.
TEST(RawDataReader, LaterPlotsWidenTheFullRangeAndKeepTheGrid) {
    Reading r;
    ASSERT_TRUE(r.Run(ReadRawPattern,
                      testing::Image(Header("   10.00", "    1.00", "   20.00") + XrayCounts(11), 'x'),
                      1)
                    .IsOk());
    ASSERT_TRUE(r.Run(ReadRawPattern,
                      testing::Image(Header("    5.00", "    2.00", "   15.00") + XrayCounts(6), 'x'),
                      2)
                    .IsOk());
    // The full range becomes the union of both plots, 5 to 20, while the scan grid keeps plot 1's
    // start and step.
    EXPECT_EQ(r.state->full.fullStart, 5.0F);
    EXPECT_EQ(r.state->full.fullEnd, 20.0F);
    EXPECT_EQ(r.state->scan.twoThetaMin, 10.0F);
    EXPECT_EQ(r.state->scan.stepWidth, 1.0F);
}

TEST(RawDataReader, FileCutInsideTheCountsGivesAShorterPlot) {
    Reading r;
    // The header declares (30 - 10) / 1 + 1 = 21 points, but only 8 counts follow.
    const std::string image = Header("   10.00", "    1.00", "   30.00") + XrayCounts(8);
    r.status = r.Run(ReadRawPattern, testing::Image(image, 'x'), 1);
    ASSERT_TRUE(r.status.IsOk());
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 7);
    // The plot ends at its last point read: 10 + 7 * 1 = 17.
    EXPECT_EQ(r.state->plots.PlotEnd(1), 17.0F);
    EXPECT_TRUE(r.Reports(" Warning: the file ends after 8 of 21 points"));
}

TEST(RawDataReader, RealMultiCounterNeutronFile) {
    Reading r;
    const std::string image = Fixture("real/PBSO4_CWN_noBANK_DBWS_neutron.dat");
    // The fixture must also be claimed by the recogniser before it is read.
    ASSERT_TRUE(RecogniseRawDataFile(image));
    r.status = r.Run(ReadRawPattern, testing::Image(image, 'n'), 1);
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    // 2919 points from 10 in steps of 0.05 end at 10 + 2918 * 0.05 = 155.9.
    EXPECT_EQ(r.state->plots.PlotLastPoint(1) + 1, 2919);
    EXPECT_FLOAT_EQ(r.state->plots.PlotStart(1), 10.0F);
    EXPECT_FLOAT_EQ(r.state->plots.PlotStep(1), 0.05F);
    EXPECT_EQ(r.state->pattern.yObs[0], 220.0F);
    EXPECT_EQ(r.state->pattern.yObs[10], 202.0F);
}

TEST(RawDataReader, RefusesWhatCannotBeDrawnAndLeavesTheSlot) {
    // clang-format off
    const std::string kBad[] = {
        "",
        Header("   10.00", "    0.00", "   20.00") + "1\n",       // no step
        Header("   20.00", "    1.00", "   10.00") + "1\n",       // end below start
        Header("   1x.00", "    1.00", "   20.00") + "1\n",       // letter in the header
        Header("   10.00", "    1.00", "   20.00"),               // no counts
        Header("   10.00", "    1.00", "   12.00") + "    12x\n", // letter in a count
    };
    // clang-format on
    for (const std::string& image : kBad) {
        SCOPED_TRACE(image);
        Reading r;
        // Slot 2 and its yCalc column are seeded first, so every refused file must be shown to
        // leave them as they were.
        r.state->plots.PlotStart(2) = 3.0F;
        r.state->pattern.yCalc[0] = 42.0F;
        EXPECT_FALSE(r.Run(ReadRawPattern, testing::Image(image, 'x'), 2).IsOk());
        EXPECT_EQ(r.state->plots.PlotStart(2), 3.0F);
        EXPECT_EQ(r.state->pattern.yCalc[0], 42.0F);
    }
}

TEST(XyReader, ReadsCommentsTitlesAndAnySeparator) {
    Reading r;
    const std::string image =
        "# exported pattern\n2theta counts esd\n10.00 100 10\n10.02,110,10.5\n10.04\t120\t11\n\n"
        "10.06 130 11.4\n";
    ASSERT_TRUE(RecogniseXyFile(image));
    // These samples are refused by recognition alone. Reading still accepts uneven steps, as the
    // next test shows.
    EXPECT_FALSE(RecogniseXyFile("# c\n10 1 2\n"));  // too few lines to tell
    EXPECT_FALSE(RecogniseXyFile("10 1 2\n10.5 2 2\n12 3 2\n"));  // uneven
    r.status = r.Run(ReadXyPattern, testing::Image(image), 1);
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 3);
    EXPECT_FLOAT_EQ(r.state->plots.PlotStart(1), 10.0F);
    EXPECT_FLOAT_EQ(r.state->plots.PlotStep(1), 0.02F);
    EXPECT_EQ(r.state->pattern.yObs[3], 130.0F);
}

// Angles off one step are shown on their finest step (the grid rule of column files, tested
// in column_reader_test.cpp): a point lost from a short scan is filled in between its
// neighbours.
TEST(XyReader, UnevenStepsAreInterpolatedOntoTheFinest) {
    Reading r;
    // The steps are 0.02, 0.04 and 0.02. On the finest step, 0.02, the missing 10.04 becomes a
    // fifth point, (2 + 3) / 2 = 2.5.
    r.status = r.Run(ReadXyPattern, testing::Image("10.000 1\n10.020 2\n10.060 3\n10.080 4\n"), 1);
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_TRUE(r.Reports(" 4 points interpolated onto a step of 0.0200"));
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 4);
    EXPECT_FLOAT_EQ(r.state->plots.PlotStep(1), 0.02F);
    const std::vector<float> shown(r.state->pattern.yObs.begin(),
                                   r.state->pattern.yObs.begin() + 5);
    EXPECT_EQ(shown, (std::vector<float>{1.0F, 2.0F, 2.5F, 3.0F, 4.0F}));
    // A step written to fewer decimals than it has is even.
    Reading even;
    // The steps 0.0167, 0.0166 and 0.0167 are taken as one even step written to four decimals, so
    // nothing is interpolated or reported.
    EXPECT_TRUE(
        even.Run(ReadXyPattern, testing::Image("10.0000 1\n10.0167 1\n10.0333 1\n10.0500 1\n"), 1)
            .IsOk());
    EXPECT_TRUE(even.report.empty());
}

// Angles whose steps a double holds but a single does not ("14.-97" is 14e-97, Fortran's
// exponent without its letter): refused, not shown as a grid of no width. The first is the
// fuzzer's input that found it.
TEST(XyReader, RefusesAStepTooFineForTheGrid) {
    const std::string found("\t\n\xff" "4.5d\x92Mttp:/ww.\n43.-977\t4.60\t31206\n14.-97\t73\t74.");
    // In single precision, 1000 and 1000.00001 are the same number, because neighbouring floats
    // near 1000 lie about 6.1e-5 apart. The step of 1e-40 likewise has no usable width in a float
    // grid.
    for (const std::string& image :
         {found, std::string("0 1\n1e-40 2\n2e-40 3\n"), std::string("1000 1\n1000.00001 2\n")}) {
        SCOPED_TRACE(image);
        Reading r;
        r.status = r.Run(ReadXyPattern, testing::Image(image), 1);
        EXPECT_EQ(r.status.code, fixedio::ReadCode::BadField);
        // A step of 0 shows that the refused file wrote nothing to slot 1.
        EXPECT_EQ(r.state->plots.PlotStep(1), 0.0F);  // nothing put in place
    }
}

}  // namespace
}  // namespace viewer
