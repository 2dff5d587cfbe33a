// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry of a figure: round ticks, sizes, bands, the abscissa in d and Q, and the
// extremes of a pixel column, against values worked out by hand.

#include "viewer/figure/figure_layout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace viewer {
namespace {

TEST(RoundTicks, StandOnOneTwoOrFiveTimesAPowerOfTen) {
    const struct {
        double low;
        double high;
        int wanted;
        std::vector<double> values;
        int decimals;
    } kCases[] = {
        {0.0, 2500.0, 5, {0, 500, 1000, 1500, 2000, 2500}, 0},
        {10.0, 155.45, 7, {20, 40, 60, 80, 100, 120, 140}, 0},
        {0.31, 0.93, 5, {0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, 1},
        {-45.0, 130.0, 4, {0, 50, 100}, 0},  // no "-0"
        // A range that holds a single round value at the first step gets a finer one.
        {1.02, 1.09, 2, {1.02, 1.03, 1.04, 1.05, 1.06, 1.07, 1.08, 1.09}, 2},
        {-120.0, -20.0, 5, {-120, -100, -80, -60, -40, -20}, 0},
        // 20 degrees in about seven: a step of 2.9 is rounded up to 5, not down to 2.
        {40.0, 60.0, 7, {40, 45, 50, 55, 60}, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        const AxisTicks ticks = RoundTicks(c.low, c.high, c.wanted);
        ASSERT_EQ(ticks.values.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_NEAR(ticks.values[i], c.values[i], 1e-12);
        }
        EXPECT_EQ(ticks.decimals, c.decimals);
    }
    EXPECT_TRUE(RoundTicks(5.0, 5.0, 5).values.empty());
    EXPECT_TRUE(RoundTicks(6.0, 5.0, 5).values.empty());
}

TEST(DecadeTicks, ArePowersOfTenInsideTheRange) {
    EXPECT_EQ(DecadeTicks(3.0, 25000.0, 5).values,
              (std::vector<double>{10.0, 100.0, 1000.0, 10000.0}));
    // Eight decades asked for in four ticks: every other one.
    EXPECT_EQ(DecadeTicks(1.0, 1.0e7, 4).values, (std::vector<double>{1.0, 100.0, 1.0e4, 1.0e6}));
    EXPECT_TRUE(DecadeTicks(0.0, 100.0, 5).values.empty());
    // Under two decades: 1, 2 and 5 times the powers of ten.
    EXPECT_EQ(DecadeTicks(150.0, 900.0, 5).values, (std::vector<double>{200.0, 500.0}));
    const AxisTicks small = DecadeTicks(0.3, 4.0, 5);
    ASSERT_EQ(small.values.size(), 3U);  // 0.5, 1, 2: 0.2 lies below, 5 above
    EXPECT_NEAR(small.values[0], 0.5, 1e-12);
    EXPECT_NEAR(small.values[2], 2.0, 1e-12);
    EXPECT_EQ(small.decimals, 1);
    EXPECT_EQ(small.step, 0.0);
}

TEST(RootTicks, SpreadRoundValuesEvenlyOnTheRootScale) {
    // Counts 0..8400: places at 0, 18.33, 36.66, 55, 73.3 and 91.65 on the root scale (sqrt
    // 8400 = 91.65); the round values nearest are 0, 500 (22.36, nearer than 200 at 14.14),
    // 1000 (31.62), 2000 (44.72; 5000 at 70.71 is farther from 55), 5000 and 5000 again
    // (10 000 is past the top).
    EXPECT_EQ(RootTicks(0.0, 8400.0, 5).values,
              (std::vector<double>{0.0, 500.0, 1000.0, 2000.0, 5000.0}));
    // A range that starts above 0 has no 0.
    EXPECT_EQ(RootTicks(150.0, 8400.0, 3).values.front(), 200.0);
    EXPECT_EQ(RootTicks(0.0, 0.9, 2).decimals, 1);
    EXPECT_TRUE(RootTicks(5.0, 1.0, 4).values.empty());
}

TEST(TickLabel, WritesTheAxisDecimalsWithATrueMinus) {
    EXPECT_EQ(TickLabel(-20.0, 0), "\u221220");
    EXPECT_EQ(TickLabel(-0.0001, 2), "0.00");
    EXPECT_EQ(TickLabel(0.1 + 0.2, 1), "0.3");
    EXPECT_EQ(TickLabel(1500.0, 0), "1500");
}

TEST(ParseFigureSize, TakesMillimetresCentimetresAndInches) {
    double w = 0.0;
    double h = 0.0;
    std::string error;
    ASSERT_TRUE(ParseFigureSize("160x100mm", w, h, error)) << error;
    EXPECT_NEAR(w, 453.5433, 1e-3);
    EXPECT_NEAR(h, 283.4646, 1e-3);
    ASSERT_TRUE(ParseFigureSize("3.5x2in", w, h, error)) << error;
    EXPECT_DOUBLE_EQ(w, 252.0);
    EXPECT_DOUBLE_EQ(h, 144.0);
    ASSERT_TRUE(ParseFigureSize("8.5x6.5cm", w, h, error)) << error;
    EXPECT_NEAR(w, 240.9449, 1e-3);
    EXPECT_NEAR(h, 184.2520, 1e-3);
    for (const char* bad : {"0x100mm", "-85x65mm", "2100x100mm", "85x2001mm", "85x65", "85mm",
                            "axbmm", "10x65mm", "85x65pt", "nanx65mm", "85x65mmm", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseFigureSize(bad, w, h, error));
        EXPECT_EQ(error.rfind("--size", 0), 0U) << error;
    }
}

TEST(LayOutBands, StacksMainBandTickRowsAndDifferenceInTheFrame) {
    BandRequest request;
    request.widthPt = 240.0;
    request.heightPt = 180.0;
    request.fontPt = 8.0;
    request.yLabelWidthPt = 18.0;
    request.phaseLabelWidthPt = 30.0;
    request.phaseRows = 2;
    request.hasDifference = true;
    const BandLayout b = LayOutBands(request);
    ASSERT_EQ(b.tickRowTop.size(), 2U);
    EXPECT_DOUBLE_EQ(b.tickRowHeight, 7.2);  // 0.9 em
    EXPECT_DOUBLE_EQ(b.main.top, b.frame.top);
    EXPECT_DOUBLE_EQ(b.tickRowTop[0], b.main.Bottom());
    EXPECT_DOUBLE_EQ(b.tickRowTop[1], b.main.Bottom() + 7.2);
    EXPECT_DOUBLE_EQ(b.difference.top, b.main.Bottom() + 14.4);
    EXPECT_NEAR(b.difference.Bottom(), b.frame.Bottom(), 1e-9);
    EXPECT_NEAR(b.difference.height, 0.2 * (b.frame.height - 14.4), 1e-9);
    // The tick labels fit left of the frame, the phase names right of it, all on the page.
    EXPECT_GE(b.frame.left, 18.0 + 8.0);
    EXPECT_GE(b.phaseLabelLeft, b.frame.Right());
    EXPECT_LE(b.phaseLabelLeft + 30.0, 240.0);
    EXPECT_LT(b.xLabelBaseline, 180.0);
    EXPECT_GT(b.xLabelBaseline, b.frame.Bottom() + 8.0);

    request.phaseRows = 0;
    request.hasDifference = false;
    const BandLayout plain = LayOutBands(request);
    EXPECT_DOUBLE_EQ(plain.main.height, plain.frame.height);
    EXPECT_DOUBLE_EQ(plain.difference.height, 0.0);
}

TEST(ConvertTwoTheta, GivesDAndQAtTheWavelength) {
    EXPECT_DOUBLE_EQ(ConvertTwoTheta(42.5, XQuantity::TwoTheta, 1.5406), 42.5);
    // 2-theta 90 degrees: d = lambda / (2 sin 45), Q = 4 pi sin 45 / lambda.
    EXPECT_NEAR(ConvertTwoTheta(90.0, XQuantity::D, 1.5406), 1.0893687, 1e-6);
    EXPECT_NEAR(ConvertTwoTheta(90.0, XQuantity::Q, 1.5406), 5.7677307, 1e-6);
    EXPECT_TRUE(std::isnan(ConvertTwoTheta(0.0, XQuantity::D, 1.5406)));
    EXPECT_TRUE(std::isnan(ConvertTwoTheta(-3.0, XQuantity::D, 1.5406)));
}

TEST(ScaleIntensity, KeepsTheSignUnderTheRootAndRefusesLogsOfNothing) {
    EXPECT_DOUBLE_EQ(ScaleIntensity(400.0, YScale::Sqrt), 20.0);
    EXPECT_DOUBLE_EQ(ScaleIntensity(-9.0, YScale::Sqrt), -3.0);
    EXPECT_DOUBLE_EQ(ScaleIntensity(1000.0, YScale::Log), 3.0);
    EXPECT_TRUE(std::isnan(ScaleIntensity(0.0, YScale::Log)));
}

TEST(ColumnExtremes, KeepsFirstLowestHighestAndLastOfEachColumn) {
    // Column 0 holds three points (all kept), column 1 six: its first, highest (9), lowest (0)
    // and last stay, the two between go; column 2 one.
    const std::vector<double> x = {0.1, 0.5, 0.9, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 2.5};
    const std::vector<double> y = {5, 1, 3, 2, 9, 3, 3, 0, 4, 7};
    EXPECT_EQ(ColumnExtremes(x, y), (std::vector<int>{0, 1, 2, 3, 4, 7, 8, 9}));
    // A spike one point wide among 1000 in a column survives.
    std::vector<double> manyX;
    std::vector<double> manyY;
    for (int i = 0; i < 1000; ++i) {
        manyX.push_back(3.0 + i / 1000.0);
        manyY.push_back(i == 617 ? 5000.0 : 10.0);
    }
    const std::vector<int> kept = ColumnExtremes(manyX, manyY);
    EXPECT_LE(kept.size(), 4U);
    EXPECT_NE(std::find(kept.begin(), kept.end(), 617), kept.end());
}

}  // namespace
}  // namespace viewer
