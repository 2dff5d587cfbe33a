// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of RIET7/LHPM, SR4, GSAS and FullProf files, on generated files in each layout
// and on the real FullProf files.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_input/reader_test_support.h"
#include "tools/readerfiles/reader_files_gen.h"
#include "viewer/input/fullprof_reader.h"
#include "viewer/input/gsas_reader.h"
#include "viewer/input/riet7_plot_reader.h"
#include "viewer/input/sr4_reader.h"

namespace viewer {
namespace {

using testing::Fixture;
using testing::Reading;

// ---------------------------------------------------------------------------
// RIET7/LHPM

TEST(Riet7PlotReader, ReadsTwoPhasesInFileOrder) {
    // Recognise must accept the generated plot file before it is read, so the read covers only a
    // file the format check lets through.
    Reading r;
    const std::string image = Fixture("generated/riet7.plt");
    ASSERT_TRUE(RecogniseRiet7PlotFile(image));
    r.status = r.Run(ReadRiet7PlotFile, testing::Image(image));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    const ViewerState& s = *r.state;
    EXPECT_EQ(s.scan.plotTitle.Trimmed(), "Generated two-phase pattern");
    EXPECT_EQ(r.reflectionCount, 10);  // two reflection lines, the second half blank
    EXPECT_EQ(s.reflections.phaseCount, 2);
    EXPECT_EQ(s.reflections.PhaseRefCount(1), 5);
    // Codes 16 and 32 follow the 16 × phase + line code form that SortReflections builds: the
    // first two entries are from phases 1 and 2, each with line code 0.
    EXPECT_EQ(s.reflections.RefCode(1), 16);
    EXPECT_EQ(s.reflections.RefCode(2), 32);
    EXPECT_FLOAT_EQ(s.reflections.RefPos(10), 12.28F);
    // lastPoint is the zero-based index of the last point, so 120 agrees with the 121 data points
    // in the report.
    EXPECT_EQ(s.scan.lastPoint, 120);
    EXPECT_EQ(s.pattern.yObs[0], 44.0F);
    EXPECT_EQ(s.pattern.yDiff[0], -6.0F);
    EXPECT_FLOAT_EQ(s.full.fullEnd, 12.4F);
    // A refinement plot leaves the raw plot count at 0, and no hkl flag is set for this file.
    EXPECT_EQ(s.main.plotCount, 0);
    EXPECT_EQ(s.main.hasHkl, 0);
    // The report must match line for line and in order: one line per phase, the total line because
    // there are two phases, then the point count.
    const std::vector<std::string> expected = {
        " Plot File (RIET7/LHPM)", " Phase #1 :    5 reflections", " Phase #2 :    5 reflections",
        "    Total :   10 reflections", "   121 data points"};
    EXPECT_EQ(r.report, expected);
}

TEST(Riet7PlotReader, OnePhaseHasNoTotalLine) {
    // With one phase the whole list, ten reflections here, falls in phase 1, and no total line is
    // written.
    readerfiles::Pattern p;
    p.phases = 1;
    Reading r;
    ASSERT_TRUE(r.Run(ReadRiet7PlotFile, testing::Image(readerfiles::Riet7PlotFile(p))).IsOk());
    EXPECT_FALSE(r.Reports("    Total :   10 reflections"));
    EXPECT_TRUE(r.Reports(" Phase #1 :   10 reflections"));
}

// ---------------------------------------------------------------------------
// SR4

TEST(Sr4Reader, GridLineGivesTheLastPointByTruncation) {
    Reading r;
    const std::string data = "h1\nh2\nh3\nh4\n 10.0, 0.25, 11.0 rest\n 1 2 3 4 5\n";
    r.status = r.Run(ReadSr4Files,
          testing::Image("h1\nh2\nh3\nh4\n10.0 0.25 11.0\n" + std::string(40, ' ') + "\n", 'f'));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_EQ(r.state->scan.lastPoint, 4);
    EXPECT_TRUE(r.Reports("     5 data points"));
    // Without a plot file the pattern is raw plot 1.
    EXPECT_EQ(r.state->main.plotCount, 1);
    // Raw plot 1 repeats the scan: last index 4, end angle 11.0.
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 4);
    EXPECT_EQ(r.state->plots.PlotEnd(1), 11.0F);
    (void)data;
}

// The reflection-limit warning comes once for every phase whose reflections reach past the
// list: phases of 3000 reflections each pass 4096 with the second and stay past it.
TEST(Sr4Reader, ReflectionLimitIsSaidForEachPhaseBeyondIt) {
    // 9000 reflections over 3 phases is 3000 per phase; the running totals 3000, 6000 and 9000
    // leave the first phase under 4096 and the next two beyond it, hence two warnings.
    readerfiles::Pattern p;
    p.points = 1000;
    p.phases = 3;
    p.reflections = 9000;
    const std::string data = readerfiles::Sr4DataFile(p, 'f');
    const std::string plot = readerfiles::Sr4PlotFile(p, 0, p.points - 1);
    Reading r;
    r.status = r.Run(ReadSr4Files, testing::Image(data, 'f', plot));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    const auto warnings = std::count(r.report.begin(), r.report.end(),
                                     " Warning: only  4096 reflections can be read in");
    EXPECT_EQ(warnings, 2);
    // The kept count is capped at the list size of 4096, while the phase 3 line still gives the
    // 3000 of the file.
    EXPECT_EQ(r.reflectionCount, 4096);
    EXPECT_TRUE(r.Reports(" Phase #3 : 3000 reflections"));
}

TEST(Sr4Reader, CalculatedRangeInsideTheDataAndReflectionsWithCutOff) {
    Reading r;
    // The cut-off must be set before Run, which passes the state's preferences to the reader
    // through SettingsOf.
    r.state->extensions.intensityCutOff = 150.0F;
    const std::string data = Fixture("generated/sr4f.dat");
    ASSERT_TRUE(RecogniseSr4DataFile(data));
    const std::string plot = Fixture("generated/sr4f.plt");
    r.status = r.Run(ReadSr4Files, testing::Image(data, 'f', plot));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    const ViewerState& s = *r.state;
    // With a plot file the data are a refinement, so no raw plot is added and the refined
    // background is marked as part of the pattern.
    EXPECT_EQ(s.main.plotCount, 0);
    EXPECT_EQ(s.main.hasRefinedBackground, RefinedBackground::InPattern);
    EXPECT_EQ(s.main.hasHkl, 1);
    EXPECT_EQ(s.scan.lastPoint, 120);
    // Calculated points 20..100 only.
    EXPECT_EQ(s.pattern.yCalc[19], 0.0F);
    EXPECT_EQ(s.pattern.yDiff[19], 0.0F);
    EXPECT_EQ(s.pattern.yBack[19], 0.0F);
    EXPECT_GT(s.pattern.yCalc[20], 0.0F);
    EXPECT_EQ(s.pattern.yBack[100], 50.0F);
    EXPECT_EQ(s.pattern.yDiff[60], s.pattern.yObs[60] - s.pattern.yCalc[60]);
    EXPECT_EQ(s.pattern.yCalc[101], 0.0F);
    // The reflections of intensity 100 and 137 (both phase 1, the first at the lowest angle)
    // fall below the cut-off, yet the phase line shows the declared count.
    EXPECT_TRUE(r.Reports(" Phase #1 :    5 reflections"));
    // Phase 1 keeps 5 − 2 = 3 entries, and the total of 8 is the 10 in the file minus the two cut.
    EXPECT_EQ(s.reflections.PhaseRefCount(1), 3);
    EXPECT_TRUE(r.Reports("    Total :    8 reflections"));
    EXPECT_EQ(r.reflectionCount, 8);
    // Every kept reflection normalizes to 999.
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(s.refIntensity.Normalized(i), 999);
    }
    for (int i = 2; i <= 8; ++i) {
        // After the read the positions must not decrease from one entry to the next.
        EXPECT_LE(s.reflections.RefPos(i - 1), s.reflections.RefPos(i));  // sorted
    }
    // The lowest kept reflection is phase 2 with line code 1, because the lowest-angle reflection
    // of phase 1 was cut.
    EXPECT_EQ(s.reflections.RefCode(1), 2 * 16 + 1);
}

TEST(Sr4Reader, VariableTimesScaleTheCalculatedCurvesByTheLongestTime) {
    // clang-format off
    const struct { const char* times; float tMaxShare0; } kCases[] = {
        {"  2.00       100  4.00       200", 0.5F},   // Tmax 4: point 0 counted half as long
        {"  0.50       100  0.25       200", 0.5F},   // all below 1 s: Tmax 1
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.times);
        Reading r;
        // The grid 10 1 11 gives two points; the times line pairs a time with a count for each
        // point (2.00 with 100, 4.00 with 200).
        const std::string data = std::string("1\n2\n3\n4\n10 1 11\n") + c.times + "\n";
        // The plot file gives calculated values 80 and 40, then background 10 and 10, for the two
        // points.
        const std::string plot =
            "title\n10 1 11 0 0 0 0\n      80.       40.\n      10.       10.\n";
        r.status = r.Run(ReadSr4Files, testing::Image(data, 'v', plot));
        ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
        // First case: Tmax is 4 and point 0 was counted for 2, so yCalc[0] = 80 × 2/4 = 40,
        // yBack[0] = 5 and yDiff[0] = 100 − 40 = 60; the second case gets the same share from
        // 0.5/1.
        EXPECT_FLOAT_EQ(r.state->pattern.yCalc[0], 80.0F * c.tMaxShare0);
        EXPECT_FLOAT_EQ(r.state->pattern.yBack[0], 10.0F * c.tMaxShare0);
        EXPECT_FLOAT_EQ(r.state->pattern.yDiff[0], 100.0F - 80.0F * c.tMaxShare0);
    }
}

// ---------------------------------------------------------------------------
// GSAS

TEST(GsasReader, ReadsThePairWithExcludedPointAndCorrectedIntensities) {
    Reading r;
    // The .p01 plot file is recognised on its own; the .r01 reflection file is passed as the
    // companion.
    const std::string plot = Fixture("generated/x.p01");
    ASSERT_TRUE(RecogniseGsasPlotFile(plot));
    r.status =
        r.status = r.Run(ReadGsasFiles, testing::Image(plot, 'g', Fixture("generated/x.r01")));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    const ViewerState& s = *r.state;
    EXPECT_EQ(s.scan.lastPoint, 120);
    EXPECT_FLOAT_EQ(s.scan.twoThetaMin, 10.0F);
    EXPECT_NEAR(s.scan.stepWidth, 0.02F, 1e-5);
    // Observed and calculated differ at point 5, so the zero difference comes from the exclusion
    // flag and not from equal curves.
    EXPECT_EQ(s.pattern.yDiff[5], 0.0F);  // flagged as excluded
    EXPECT_NE(s.pattern.yObs[5], s.pattern.yCalc[5]);
    EXPECT_EQ(s.pattern.yBack[7], 50.0F);
    EXPECT_EQ(r.reflectionCount, 10);
    EXPECT_EQ(s.reflections.phaseCount, 2);
    // 17 and 33 are phases 1 and 2, each with line code 1.
    EXPECT_EQ(s.reflections.RefCode(1), 17);
    EXPECT_EQ(s.reflections.RefCode(2), 33);
    EXPECT_EQ(s.main.hasHkl, 1);
    EXPECT_EQ(s.main.hasIntensities, 1);
    // The intensities are scaled so that the largest becomes 999; only that maximum is checked.
    int largest = 0;
    for (int i = 1; i <= 10; ++i) {
        largest = std::max(largest, s.refIntensity.Normalized(i));
    }
    EXPECT_EQ(largest, 999);
    // The GSAS report puts the point count before the phase lines and has no total line even with
    // two phases.
    const std::vector<std::string> expected = {" GSAS Files: ", "   121 data points",
                                               " Phase #1 :    5 reflections",
                                               " Phase #2 :    5 reflections"};
    EXPECT_EQ(r.report, expected);
}

TEST(GsasReader, ReflectionCodesAndRange) {
    readerfiles::Pattern p;  // 10.0 .. 12.0
    std::vector<readerfiles::GsasReflection> list(3);
    list[0].code = 2100;  // phase 2, K-alpha2
    list[0].twoTheta = 11.0F;
    list[1].twoTheta = 30.0F;  // outside the pattern
    list[2].code = 1000;
    list[2].twoTheta = 10.5F;
    list[2].h = -3;
    Reading r;
    const std::string reflections = readerfiles::GsasReflectionFile(list);
    r.status = r.Run(ReadGsasFiles, testing::Image(readerfiles::GsasPlotFile(p), 'g', reflections));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    // Code 2100 gives 2 × 16 + 2 = 34 and code 1000 gives 16 + 1 = 17; the reflection at 30 lies
    // outside 10–12 and is dropped, and the two kept entries stay in file order, 11.0 then 10.5.
    EXPECT_EQ(r.reflectionCount, 2);
    EXPECT_EQ(r.state->reflections.RefCode(1), 34);
    EXPECT_EQ(r.state->reflections.RefCode(2), 17);
    EXPECT_EQ(r.state->reflections.RefH(2), -3);
}

TEST(GsasReader, WithoutReflectionFileShowsThePatternAlone) {
    Reading r;
    // A phase count left from earlier is set before the read; without a companion the read resets
    // it to 0.
    r.state->reflections.phaseCount = 3;
    r.status = r.Run(ReadGsasFiles, testing::Image(Fixture("generated/x.p01"), 'g', std::nullopt));
    ASSERT_TRUE(r.status.IsOk());
    EXPECT_EQ(r.reflectionCount, 0);
    EXPECT_EQ(r.state->reflections.phaseCount, 0);
    EXPECT_EQ(r.state->main.hasHkl, 0);
}

TEST(GsasReader, KeepsFirst9600PointsAndRefusesShortFiles) {
    readerfiles::Pattern p;
    // 9700 points at step 0.01 pass the 9600-point limit; the first 9600 are kept, so lastPoint is
    // 9599.
    p.points = 9700;
    p.step = 0.01;
    p.reflections = 0;
    Reading r;
    ASSERT_TRUE(r.Run(ReadGsasFiles, testing::Image(readerfiles::GsasPlotFile(p), 'g', std::nullopt))
                    .IsOk());
    EXPECT_EQ(r.state->scan.lastPoint, 9599);
    EXPECT_TRUE(r.Reports(" Warning: only  9600 data points can be read in"));

    Reading three;
    three.status =
        three.Run(ReadGsasFiles, testing::Image("abc", 'g', std::nullopt));
    EXPECT_EQ(three.status.code, fixedio::ReadCode::Truncated);
    EXPECT_EQ(three.status.offset, 0);
    EXPECT_EQ(three.state->main.plotCount, -1);
}

// ---------------------------------------------------------------------------
// FullProf

TEST(FullProfReader, RealFilesOfTheFixedLayout) {
    // clang-format off
    const struct { const char* file; int reflections; float lastPosition, zero; } kCases[] = {
        {"real/FullProf620_pbso4_D1A_2019-10-22.prf", 211, 163.185F, -0.08796F},
        {"real/FullProf620_pbso4_D1A_2020-01-09.prf", 210, 162.116F, -0.13846F},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        Reading r;
        const std::string image = Fixture(c.file);
        ASSERT_EQ(RecogniseFullProfFile(image), FullProfLayout::Fixed);
        r.status = r.Run(ReadFullProfFile, testing::Image(image));
        ASSERT_TRUE(r.status.IsOk()) << r.status.detail << " line " << r.status.line;
        const ViewerState& s = *r.state;
        // 2910 points from 10 at step 0.05 end at 10 + 2909 × 0.05 = 155.45, the fullEnd checked
        // below.
        EXPECT_EQ(s.scan.lastPoint + 1, 2910);
        EXPECT_EQ(r.reflectionCount, c.reflections);
        EXPECT_EQ(s.reflections.PhaseRefCount(1), c.reflections);
        EXPECT_FLOAT_EQ(s.scan.twoThetaMin, 10.0F);
        EXPECT_FLOAT_EQ(s.scan.stepWidth, 0.05F);
        EXPECT_FLOAT_EQ(s.full.fullEnd, 155.45F);
        EXPECT_FLOAT_EQ(s.scan.Wavelength(2), 1.912F);
        EXPECT_EQ(s.input.anodeSymbol.View(), "  ");
        EXPECT_EQ(s.pattern.yObs[0], 220.0F);
        EXPECT_EQ(s.main.hasHkl, 1);
        EXPECT_TRUE(r.Reports("     2 exluded regions"));
        // 154-180 reaches past the last point: the difference is 0 from point 2880 on.
        EXPECT_EQ(s.pattern.yDiff[2909], 0.0F);
        // Point 2880 sits at 10 + 2880 × 0.05 = 154.0, where the region starts, while point 2870
        // (153.5) lies outside it.
        EXPECT_EQ(s.pattern.yDiff[2880], 0.0F);
        EXPECT_NE(s.pattern.yDiff[2870], 0.0F);
        // 0-10 reaches below the first point: point 0 only.
        EXPECT_EQ(s.pattern.yDiff[0], 0.0F);
        EXPECT_NE(s.pattern.yDiff[1], 0.0F);
        EXPECT_EQ(s.reflections.RefCode(1) / 16, 1);
        // The last position is the value of the file plus that file's zero shift.
        EXPECT_NEAR(s.reflections.RefPos(r.reflectionCount), c.lastPosition + c.zero, 1e-4);
    }
}

// A fixed-layout file with `t` coded reflections of the one given code at 20 degrees.
std::string FixedLayout(int t, long code) {
    // Header lines, the reflection count in a five-character field and two point lines, in the
    // order the fixed layout is read.
    std::string out =
        "title\nskipped\n  20.050  20.000 0.05000\n  1      2   1.54056   1.54439"
        "   0.01000\n" +
        readerfiles::FormatInt("%5ld", t) + "\n   10.0    20.0\n    5.0    30.0\n";
    for (int i = 0; i < t; ++i) {
        // Codes go in ten-character fields, eight to a line, with a line break after the last code
        // even when its line is not full.
        out += readerfiles::FormatInt("%10ld", code) + ((i % 8 == 7 || i + 1 == t) ? "\n" : "");
    }
    for (int i = 0; i < t; ++i) {
        // Positions go in eight-character fields, ten to a line, with the same rule for the last
        // line.
        out += "  20.000" + std::string((i % 10 == 9 || i + 1 == t) ? "\n" : "");
    }
    // A closing block with one excluded region, 20.05 to 21.00.
    return out + "       1\n   20.05   21.00\n";
}

TEST(FullProfReader, DecodesReflectionsAndKeepsTheFirst4096) {
    // Packed as base-256 fields 16, 129, 127, 130; the expectations below read them as phase 2 and
    // h = 129 − 128 = 1, k = 127 − 128 = −1, l = 130 − 128 = 2.
    const long code = 16L * 16777216 + 129L * 65536 + 127L * 256 + 130;
    Reading r;
    r.status = r.Run(ReadFullProfFile, testing::Image(FixedLayout(1, code)));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail << " line " << r.status.line;
    ReflectionList& list = r.state->reflections;
    EXPECT_EQ(list.RefCode(1), 32);  // phase 2, line code 0
    EXPECT_EQ(list.RefH(1), 1);
    EXPECT_EQ(list.RefK(1), -1);
    EXPECT_EQ(list.RefL(1), 2);
    EXPECT_FLOAT_EQ(list.RefPos(1), 20.01F);  // zero shift added
    EXPECT_EQ(r.state->pattern.yDiff[0], 5.0F);
    EXPECT_EQ(r.state->pattern.yDiff[1], 0.0F);  // excluded 20.05-21.00

    Reading many;
    // Fields 8, 129, 128, 128, which the checks below place in phase 1.
    const long phase1 = 8L * 16777216 + 129L * 65536 + 128L * 256 + 128;
    many.status =
        many.Run(ReadFullProfFile, testing::Image(FixedLayout(5000, phase1)));
    ASSERT_TRUE(many.status.IsOk()) << many.status.detail << " line " << many.status.line;
    // Only the first 4096 of the 5000 reflections enter the list.
    EXPECT_EQ(many.reflectionCount, 4096);
    EXPECT_EQ(many.state->reflections.PhaseRefCount(1), 4096);
    EXPECT_TRUE(many.Reports("     1 exluded regions"));  // read after all 5000 positions
    // The list is cut without a warning; the phase line gives the count of the file.
    EXPECT_FALSE(many.Reports(" Warning: only  4096 reflections can be read in"));
    EXPECT_TRUE(many.Reports(" Phase #1 : 5000 reflections"));
}

TEST(FullProfReader, ColumnLayoutWithBackgroundAndExcludedRegions) {
    Reading r;
    const std::string image = Fixture("generated/columns.prf");
    ASSERT_EQ(RecogniseFullProfFile(image), FullProfLayout::Columns);
    r.status = r.Run(ReadFullProfFile, testing::Image(image));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail << " line " << r.status.line;
    const ViewerState& s = *r.state;
    EXPECT_EQ(s.scan.lastPoint, 120);
    EXPECT_FLOAT_EQ(s.scan.twoThetaMin, 10.0F);
    EXPECT_NEAR(s.scan.stepWidth, 0.02F, 1e-6);
    EXPECT_EQ(r.reflectionCount, 10);
    // Code 33 is phase 2 with line code 1; that entry has l = −1.
    EXPECT_EQ(s.reflections.RefCode(2), 33);
    EXPECT_EQ(r.state->reflections.RefL(2), -1);
    EXPECT_EQ(s.main.hasRefinedBackground, RefinedBackground::InPattern);
    EXPECT_EQ(s.pattern.yBack[3], 50.0F);
    // At step 0.02 from 10, point 25 is 10.50, the top of 0–10.5, and point 26 (10.52) is outside
    // it; point 110 is 12.20, the start of 12.2–40, and point 109 (12.18) is outside.
    EXPECT_EQ(s.pattern.yDiff[25], 0.0F);  // 0-10.5
    EXPECT_NE(s.pattern.yDiff[26], 0.0F);
    EXPECT_NE(s.pattern.yDiff[109], 0.0F);
    EXPECT_EQ(s.pattern.yDiff[110], 0.0F);  // 12.2-40
    EXPECT_TRUE(r.Reports("     2 exluded regions"));
}

TEST(FullProfReader, RefusesTimeOfFlightClearlyAndKeepsTheState) {
    Reading r;
    // These values would be overwritten by a read that succeeds; they must survive the refused
    // read, since Run applies data only on an OK status.
    r.state->main.plotCount = 0;
    r.state->scan.lastPoint = 77;
    const std::string image = Fixture("real/FullProf620_cecual_POLARIS_TOF_head.prf");
    EXPECT_EQ(RecogniseFullProfFile(image), FullProfLayout::TimeOfFlight);
    r.status = r.Run(ReadFullProfFile, testing::Image(image));
    // The layout is recognised as time-of-flight, yet the reader refuses it and gives the reason
    // as a report line.
    EXPECT_EQ(r.status.code, fixedio::ReadCode::NotRecognised);
    EXPECT_TRUE(r.Reports(" Time-of-flight data (T.O.F.) are not shown"));
    EXPECT_EQ(r.state->scan.lastPoint, 77);
    EXPECT_EQ(r.state->main.plotCount, 0);
}

}  // namespace
}  // namespace viewer
