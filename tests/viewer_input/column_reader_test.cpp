// SPDX-License-Identifier: GPL-3.0-or-later
// Column files: headers that name the curves of a refinement, the grid rule every column file
// is put on a plot's grid by, and the interpolation onto a grid.

#include "viewer/input/column_reader.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_input/reader_test_support.h"
#include "viewer/input/grid_interpolation.h"
#include "viewer/input/raw_data_reader.h"
#include "viewer/input/xy_reader.h"

namespace viewer {
namespace {

using testing::Fixture;
using testing::Reading;

// A column file of one angle and one count per line, the angles written with `decimals`.
std::string Columns(const std::vector<double>& angles, int decimals) {
    std::string text;
    char line[64];
    for (std::size_t i = 0; i < angles.size(); ++i) {
        std::snprintf(line, sizeof line, "%.*f %zu\n", decimals, angles[i], i);
        text += line;
    }
    return text;
}

// Angles from `start` in `count` steps of `step`, appended to `angles`.
void AddSteps(std::vector<double>& angles, double start, double step, int count) {
    for (int i = 0; i < count; ++i) {
        angles.push_back(start + step * i);
    }
}

TEST(InterpolatedCurve, StraightLinesBetweenPointsAndTheEndValuesBeyond) {
    const std::vector<double> x = {1.0, 2.0, 4.0};
    const std::vector<double> y = {10.0, 20.0, 0.0};
    // Grid 0.5, 1.0, ..., 5.0: before the first point, on points, between them, beyond the last.
    const std::vector<float> expected = {10, 10, 15, 20, 15, 10, 5, 0, 0, 0};
    EXPECT_EQ(InterpolatedCurve(x, y, 0.5, 0.5, 10), expected);
    EXPECT_TRUE(InterpolatedCurve({}, {}, 0.0, 1.0, 3).empty());
    EXPECT_TRUE(InterpolatedCurve(x, y, 0.0, 1.0, 0).empty());
    // Values a single cannot hold are held at its limit, and opposite huge values give no
    // overflow between them.
    const std::vector<float> huge = InterpolatedCurve(
        std::vector<double>{0.0, 1.0}, std::vector<double>{-1e300, 1e300}, 0.0, 0.5, 3);
    EXPECT_EQ(huge, (std::vector<float>{-3.0e38F, 0.0F, 3.0e38F}));
}

// The columns each spelling of a header names.
TEST(NamedColumns, HeaderSpellingsAndTheColumnsTheyName) {
    // clang-format off
    const struct { const char* image; int header, twoTheta, observed, calculated, difference,
                   background; const char* otherAxis; } kCases[] = {
        {"x,y_obs,weight,y_calc,y_bkg,Q\n10,1,1,1,1,1\n",          1,  0,  1,  3, -1,  4, "Q"},
        {"# fit\n# 2theta yobs ycalc diff\n10 1 1 0\n",            2,  0,  1,  2,  3, -1, ""},
        {"#2Theta\tIobs\tIcalc\tObs-Calc\tBackground\n10\t1\t1\t0\t1\n",
                                                                   1,  0,  1,  2,  3,  4, ""},
        {"\"TTH\",\"Counts\",\"CALC\",\"BKG\"\r\n10,1,1,1\r\n",    1,  0,  1,  2, -1,  3, ""},
        {"2theta(deg) intensity[cts] ycal back esd\n10 1 1 1 1\n", 1,  0,  1,  2, -1,  3, ""},
        {"angle y ycalc ybkg w two_theta\n10 1 1 1 1 10\n",        1,  0,  1,  2, -1,  3, ""},
        {"d yobs ycalc\n1 2 3\n",                                  1, -1,  1,  2, -1, -1, "d"},
        {"2th counts esd\n10 1 1\n",                               1,  0,  1, -1, -1, -1, ""},
        // Not a line of names: fewer names than columns, a number among them, none at all.
        {"2theta yobs ycalc\n10 1 2 3\n",                          0, -1, -1, -1, -1, -1, ""},
        {"10 yobs ycalc\n10 1 2\n",                                0, -1, -1, -1, -1, -1, ""},
        {"10 1 2\n10.1 2 3\n",                                     0, -1, -1, -1, -1, -1, ""},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.image);
        const NamedColumns columns = FindNamedColumns(c.image, 0);
        EXPECT_EQ(columns.headerLine, c.header);
        EXPECT_EQ(columns.twoTheta, c.twoTheta);
        EXPECT_EQ(columns.observed, c.observed);
        EXPECT_EQ(columns.calculated, c.calculated);
        EXPECT_EQ(columns.difference, c.difference);
        EXPECT_EQ(columns.background, c.background);
        EXPECT_EQ(columns.otherAxis, c.otherAxis);
    }
}

TEST(NamedColumnReader, CommaSeparatedFitIsARefinementPlotWithItsBackground) {
    const std::string csv = Fixture("columns/refined.csv");
    ASSERT_TRUE(RecogniseNamedColumnFile(csv));
    EXPECT_FALSE(RecogniseXyFile(csv));
    Reading r;
    r.status = r.Run(ReadNamedColumnFile, testing::Image(csv, 'o'));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    const ViewerState& s = *r.state;
    EXPECT_EQ(r.kind, DataKind::RefinementPlot);
    EXPECT_EQ(s.main.plotCount, kRefinementPlot);
    EXPECT_EQ(s.scan.lastPoint, 100);
    EXPECT_FLOAT_EQ(s.scan.twoThetaMin, 10.0F);
    EXPECT_FLOAT_EQ(s.scan.stepWidth, 0.02F);
    EXPECT_FLOAT_EQ(s.full.fullEnd, 12.0F);
    // Line 2: 10.0000,90.0,0.0111111,100.0,100.0,0.71091
    EXPECT_EQ(s.pattern.yObs[0], 90.0F);
    EXPECT_EQ(s.pattern.yDiff[0], -10.0F);
    // Line 52: 11.0000,1097.0,0.000911577,1105.0,105.0,0.78179
    EXPECT_EQ(s.pattern.yObs[50], 1097.0F);
    EXPECT_EQ(s.pattern.yCalc[50], 1105.0F);
    EXPECT_EQ(s.pattern.yBack[50], 105.0F);
    EXPECT_EQ(s.pattern.yDiff[50], -8.0F);
    EXPECT_EQ(s.main.hasRefinedBackground, RefinedBackground::InPattern);
    EXPECT_EQ(s.reading.reflectionCount, 0);
    EXPECT_EQ(s.reflections.TotalCount(), 0);
    EXPECT_TRUE(r.Reports("   101 data points"));
}

// The blank-separated kind under "#" comments, read with its own difference column, by the
// named-column reader and through the text-columns reader alike.
TEST(NamedColumnReader, DifferenceColumnIsTakenAsWrittenByEitherReader) {
    const std::string dat = Fixture("columns/refined.dat");
    ASSERT_TRUE(RecogniseNamedColumnFile(dat));
    EXPECT_FALSE(RecogniseXyFile(dat));
    for (const ReadFunction read : {ReadNamedColumnFile, ReadXyPattern}) {
        Reading r;
        r.state->main.hasRefinedBackground = RefinedBackground::InPattern;
        r.status = r.Run(read, testing::Image(dat));
        ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
        const ViewerState& s = *r.state;
        EXPECT_EQ(s.main.plotCount, kRefinementPlot);
        EXPECT_EQ(s.scan.lastPoint, 199);
        EXPECT_FLOAT_EQ(s.scan.twoThetaMin, 20.0F);
        EXPECT_FLOAT_EQ(s.scan.stepWidth, 0.01F);
        // Line 103:  20.990  429.04  433.04  -204.00
        EXPECT_FLOAT_EQ(s.pattern.yObs[99], 429.04F);
        EXPECT_FLOAT_EQ(s.pattern.yCalc[99], 433.04F);
        EXPECT_FLOAT_EQ(s.pattern.yDiff[99], -204.0F);
        EXPECT_EQ(s.main.hasRefinedBackground, RefinedBackground::None);
    }
}

TEST(NamedColumnReader, KeepsTheFirstPointsTheSettingsAllowAndSaysHowManyTheFileHeld) {
    const std::string csv = Fixture("columns/refined.csv");
    InputFile file = testing::Image(csv, 'o');
    file.settings.maxPoints = 40;
    const auto out = std::make_unique<PlotData>();
    ReportLines report;
    ASSERT_TRUE(ReadNamedColumnFile(file, *out, report).IsOk());
    EXPECT_EQ(out->scan.lastPoint, 39);
    EXPECT_EQ(out->pointsInFile, 101);
    EXPECT_FLOAT_EQ(out->full.fullEnd, 10.78F);
    EXPECT_EQ(report, (ReportLines{"   101 data points",
                                   " Warning: only    40 data points can be read in"}));
}

// Each refusal names its line, and nothing is put in place.
TEST(NamedColumnReader, RefusesFilesItCannotShowAsAnAnglePattern) {
    // clang-format off
    const struct { const char* name; const char* image; fixedio::ReadCode code; int line;
                   const char* detail; } kCases[] = {
        {"Q abscissa", "Q,y_obs,y_calc\n1.0,5,4\n1.1,6,5\n", fixedio::ReadCode::BadField, 1,
         "the x column is Q, not 2-theta"},
        {"no angle named", "pos yobs ycalc\n10 5 4\n11 6 5\n", fixedio::ReadCode::BadField, 1,
         "no column is named as 2-theta"},
        {"time of flight as x", "x,y_obs,y_calc\n5000,1,1\n5010,1,1\n",
         fixedio::ReadCode::BadField, 2, "2-theta 5000 lies beyond 180 degrees: the x column holds no angles"},
        {"missing value", "x,y_obs,y_calc\n10,1,1\n10.1,,1\n10.2,1,1\n",
         fixedio::ReadCode::BadField, 3, "a data line holds 2 items where the header names 3"},
        {"too few columns", "x y_obs y_calc y_bkg\n10 1 1 1\n10.1 1 1\n",
         fixedio::ReadCode::BadField, 3, "a data line holds 3 items where the header names 4"},
        {"a letter", "x,y_obs,y_calc\n10,1,1\n10.1,1,1O\n", fixedio::ReadCode::BadField, 3,
         "an item of a curve is no number"},
        {"text after the data", "x,y_obs,y_calc\n10,1,1\n10.1,1,1\nend,of,data\n",
         fixedio::ReadCode::BadField, 4, "the 2-theta item is no number"},
        {"one point", "x,y_obs,y_calc\n10,1,1\n", fixedio::ReadCode::TooShort, 2,
         "fewer than two data lines"},
        {"no calculated curve", "x y\n10 1\n10.1 2\n", fixedio::ReadCode::NotRecognised, 1,
         "no header line names an observed and a calculated column"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Reading r;
        r.status = r.Run(ReadNamedColumnFile, testing::Image(c.image, 'o'));
        EXPECT_EQ(r.status.code, c.code);
        EXPECT_EQ(r.status.line, c.line);
        EXPECT_EQ(r.status.detail, c.detail);
        EXPECT_EQ(r.state->main.plotCount, kNothingLoaded);
    }
}

// 20 000 angles 10 + i * 0.0048335 written with four decimals: steps of 0.0048 and 0.0049 in a
// pattern no mean step from the ends matches within half a unit.
TEST(ColumnGrid, StepWrittenWithFewerDecimalsIsOneGrid) {
    std::vector<double> angles;
    AddSteps(angles, 10.0, 0.0048335, 20000);
    const std::string image = Columns(angles, 4);
    const auto out = std::make_unique<PlotData>();
    ReportLines report;
    InputFile file = testing::Image(image, 'c');
    ASSERT_TRUE(ReadXyPattern(file, *out, report).IsOk());
    EXPECT_EQ(out->kind, DataKind::RawPattern);
    EXPECT_NEAR(out->raw.step, 0.0048335, 1.0e-7);
    EXPECT_EQ(out->raw.start, 10.0F);
    EXPECT_EQ(out->raw.lastPoint, kMaxPatternPoints - 1);
    EXPECT_EQ(out->pointsInFile, 20000);
    EXPECT_EQ(out->pattern.yObs[9599], 9599.0F);
    EXPECT_EQ(report, ReportLines{" Warning: Input points are truncated to 9600 points"});
}

// A step that changes after (or before) a run of even steps is refused, naming the line of
// the first angle the new step reaches.
TEST(ColumnGrid, StepThatChangesIsRefusedNamingTheLine) {
    std::vector<double> twoScans;
    AddSteps(twoScans, 10.0, 0.02, 501);  // 10.00 .. 20.00, lines 1-501
    AddSteps(twoScans, 20.04, 0.04, 250);
    std::vector<double> gap;
    AddSteps(gap, 10.0, 0.02, 251);  // 10.00 .. 15.00
    AddSteps(gap, 16.0, 0.02, 201);
    std::vector<double> shortStart = {10.0, 10.1};
    AddSteps(shortStart, 10.2, 0.02, 50);  // the new step first reaches 10.22, line 4
    // clang-format off
    const struct { const char* name; std::vector<double> angles; int line; const char* detail; }
        kCases[] = {
        {"two scans", twoScans, 502, "the 2-theta step changes from 0.0200 to 0.0400"},
        {"a gap", gap, 252, "the 2-theta step changes from 0.0200 to 1.0000"},
        {"short first scan", shortStart, 4, "the 2-theta step changes from 0.1000 to 0.0200"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Reading r;
        r.status = r.Run(ReadXyPattern, testing::Image(Columns(c.angles, 3)), 1);
        EXPECT_EQ(r.status.code, fixedio::ReadCode::BadField);
        EXPECT_EQ(r.status.line, c.line);
        EXPECT_EQ(r.status.detail, c.detail);
        EXPECT_TRUE(r.Reports(" The 2-theta step changes at line " + std::to_string(c.line)));
        EXPECT_EQ(r.state->plots.PlotStep(1), 0.0F);  // nothing put in place
    }
}

// 2-theta of an even grid in Q: the step grows smoothly, and the pattern (linear in 2-theta)
// is interpolated onto the finest step, that of the first angles.
TEST(ColumnGrid, SmoothlyGrowingStepsAreInterpolatedOntoTheFinest) {
    const double lambda = 1.5406;
    const auto twoTheta = [lambda](double q) {
        const double written =
            2.0 * std::asin(q * lambda / (4.0 * std::numbers::pi)) * 180.0 / std::numbers::pi;
        return std::round(written * 1.0e4) / 1.0e4;
    };
    const double first = twoTheta(1.0);
    const double last = twoTheta(4.0);
    const double step = twoTheta(1.01) - first;  // the angles are written to 1e-4 of 0.14
    const int lastPoint = static_cast<int>((last - first) / step);
    Reading r;
    r.status = r.Run(ReadXyPattern, testing::Image(Fixture("columns/nonuniform.xy")), 2);
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    const ViewerState& s = *r.state;
    EXPECT_DOUBLE_EQ(s.plots.PlotStart(2), static_cast<float>(first));
    EXPECT_NEAR(s.plots.PlotStep(2), step, 1.0e-6);
    EXPECT_EQ(s.plots.PlotLastPoint(2), lastPoint);
    for (const int k : {0, 1, 2, 150, lastPoint}) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(s.pattern.yCalc[static_cast<std::size_t>(k)],
                    1000.0 + 10.0 * (first + k * step), 0.01);
    }
    char line[64];
    std::snprintf(line, sizeof line, " 301 points interpolated onto a step of %.4f", step);
    EXPECT_TRUE(r.Reports(line)) << line;
}

// Angles as an encoder read them: 0.02 apart give or take 0.004, nowhere on one grid.
TEST(ColumnGrid, AnglesScatteredAboutTheirStepAreInterpolated) {
    std::vector<double> angles;
    for (int i = 0; i < 500; ++i) {
        angles.push_back(10.0 + 0.02 * i + 0.004 * std::sin(2.3 * i));
    }
    Reading r;
    r.status = r.Run(ReadXyPattern, testing::Image(Columns(angles, 4)), 1);
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    ASSERT_EQ(r.report.size(), 1U);
    EXPECT_EQ(r.report[0].rfind(" 500 points interpolated onto a step of 0.01", 0), 0U)
        << r.report[0];
    EXPECT_LT(r.state->plots.PlotStep(1), 0.02F);
    EXPECT_GE(r.state->plots.PlotStep(1), 0.012F);
}

// Two encoder angles a hair apart do not make a grid of that hair: the grid holds at most four
// points for each angle of the file, 2000 here over the same range.
TEST(ColumnGrid, TwoAnglesAHairApartAskForNoHugeGrid) {
    std::vector<double> angles;
    for (int i = 0; i < 500; ++i) {
        angles.push_back(10.0 + 0.02 * i + 0.004 * std::sin(2.3 * i));
    }
    angles[100] = angles[99] + 1.0e-6;
    Reading r;
    r.status = r.Run(ReadXyPattern, testing::Image(Columns(angles, 7)), 1);
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 1999);
    EXPECT_NEAR(r.state->plots.PlotStep(1), (angles.back() - angles.front()) / 1999.0, 1.0e-6);
}

TEST(ColumnGrid, AnglesThatDoNotRiseAreRefusedAtTheirLine) {
    for (const std::string image :
         {"10 1\n10.1 1\n10.1 1\n10.3 1\n", "10 1\n10.1 1\n10.05 1\n", "# t\n10 1\n9 1\n"}) {
        SCOPED_TRACE(image);
        Reading r;
        r.status = r.Run(ReadXyPattern, testing::Image(image), 1);
        EXPECT_EQ(r.status.code, fixedio::ReadCode::BadField);
        EXPECT_EQ(r.status.line, 3);
        EXPECT_EQ(r.status.detail, "the 2-theta values do not rise");
    }
}

}  // namespace
}  // namespace viewer
