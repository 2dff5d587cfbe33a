// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/dbws_plot_reader.h"

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/viewer_input/cu_state.h"
#include "tests/viewer_input/reader_test_support.h"
#include "tools/plotfile/plotfile_gen.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

using testing::CuState;

using Loaded = testing::Reading;

// The cut-off is set before the read so the reader applies it. The file name is "plotinfo", there
// is no second file, and `companion` says whether the companion file is taken as present. With
// `companion` false, the report gives " plotinfo.bin not found" and no phase curves are set.
Loaded Load(std::string_view image, bool companion = true, float cutOff = 0.0F) {
    Loaded out;
    out.state->extensions.intensityCutOff = cutOff;
    out.status = out.Run(ReadDbwsPlotFile, testing::Image(image, ' ', std::nullopt, "plotinfo", companion));
    return out;
}

// Only the plot text is kept. The generated companion bytes are discarded.
std::string Generate(const plotfile::Options& options) {
    return plotfile::GeneratePlotFile(options).plot;
}

// A hand-written file: two phases, the second ending with a zero 2-theta line.
constexpr std::string_view kSmall =
    "Small test file\n"
    " NO. OF PHASESZ     2\n"
    " NUMBER OF REFLECTIONS IN EACH PHASE:   3   2\n"
    " header 1\n"
    " header 2\n"
    " PHASE 1\n"
    "   30.000  1   1   1   1 100.0    \n"
    "   20.000  2   1   0   0 50.00    \n"
    "   30.000  1  -2   1   3 25.00    \n"
    "\n"
    " PHASE 2\n"
    "   25.000  1   2   2   0 400.0    \n"
    "   25.5    1   3   1   1 10.00    \n"
    "    0.000  0   0   0   0 0.000    \n"
    " NPTSZ    5\n"
    " THMINZ  20.000\n"
    " STEPZ   0.500\n"
    "     YOBS    YCALC\n"
    "     100.     90.\n"
    "     200.    210.\n"
    "     300.    300.\n"
    "      40.      0.\n"
    "      50.     60.\n";

TEST(DbwsPlotReader, ReadsReflectionsAndDataOfASmallFile) {
    const Loaded r = Load(kSmall);
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    const ViewerState& s = *r.state;
    EXPECT_EQ(s.scan.plotTitle.Trimmed(), "Small test file");
    EXPECT_EQ(s.main.plotCount, 0);
    EXPECT_EQ(s.reflections.phaseCount, 2);
    EXPECT_EQ(r.reflectionCount, 5);
    EXPECT_EQ(s.main.hasHkl, 1);
    EXPECT_EQ(s.main.hasIntensities, 1);
    // Sorted by 2-theta; codes carry the phase; equal positions both kept.
    const float pos[] = {20.0F, 25.0F, 25.5F, 30.0F, 30.0F};
    const std::int16_t code[] = {18, 33, 33, 17, 17};
    // The largest intensity, 400, becomes 999, and the others scale by 999/400. For example, 100
    // gives 249.75, rounded to 250, and 25 gives 62.4, rounded to 62. The two reflections at 30.0
    // keep their file order.
    const std::int32_t intensity[] = {125, 999, 25, 250, 62};
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.reflections.RefPos(i), pos[i - 1]);
        EXPECT_EQ(s.reflections.RefCode(i), code[i - 1]);
        EXPECT_EQ(s.refIntensity.Normalized(i), intensity[i - 1]);
    }
    // Five points give `lastPoint` 4. The full range ends at 20 + 4 × 0.5 = 22.
    EXPECT_EQ(s.scan.lastPoint, 4);
    EXPECT_EQ(s.scan.twoThetaMin, 20.0F);
    EXPECT_EQ(s.scan.stepWidth, 0.5F);
    EXPECT_EQ(s.full.fullStart, 20.0F);
    EXPECT_EQ(s.full.fullEnd, 22.0F);
    // Arrays are 0-based and the difference is observed minus calculated, so point 1 is 200 - 210
    // = -10.
    EXPECT_EQ(s.pattern.yDiff[1], -10.0F);
    EXPECT_EQ(s.pattern.yObs[3], 40.0F);
    EXPECT_EQ(s.main.hasPhaseCurves, 1);
    EXPECT_EQ(s.main.hasRefinedBackground, RefinedBackground::InCompanionFile);
    const ReportLines want = {" Phase #1 :    3 reflections", " Phase #2 :    2 reflections",
                              "     5 data points", "."};
    EXPECT_EQ(r.report, want);
}

TEST(DbwsPlotReader, ReadsTheExampleWithoutCompanion) {
    const Loaded r = Load(Generate(plotfile::ExampleOptions()), false);
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_EQ(r.state->scan.lastPoint, 3999);
    // 4000 points at a 0.03 step from 10 end at 10 + 3999 × 0.03. The report has phase 1, phase 2,
    // the point count, the missing companion and ".".
    EXPECT_NEAR(r.state->full.fullEnd, 10.0F + 3999 * 0.03F, 1e-3);
    EXPECT_EQ(r.state->main.hasPhaseCurves, 0);
    ASSERT_EQ(r.report.size(), 5U);
    EXPECT_EQ(r.report[0], " Phase #1 :   22 reflections");
    EXPECT_EQ(r.report[2], "  4000 data points");
    EXPECT_EQ(r.report[3], " plotinfo.bin not found");
    for (int i = 2; i <= r.reflectionCount; ++i) {
        EXPECT_LE(r.state->reflections.RefPos(i - 1), r.state->reflections.RefPos(i));
    }
}

TEST(DbwsPlotReader, ThMinVariantLoadsOnlyThePattern) {
    plotfile::Options o = plotfile::ExampleOptions();
    o.withReflections = false;
    o.points = 100;
    auto r = Load(Generate(o));
    // Reflections of an earlier file must not survive.
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_EQ(r.state->reflections.phaseCount, 0);
    EXPECT_EQ(r.reflectionCount, 0);
    EXPECT_EQ(r.state->main.hasHkl, 0);
    EXPECT_EQ(r.state->main.hasIntensities, 0);
    const ReportLines want = {"   100 data points", "."};
    EXPECT_EQ(r.report, want);
}

TEST(DbwsPlotReader, CutOffKeepsEqualAndDropsBelow) {
    const Loaded r = Load(kSmall, true, 50.0F);
    ASSERT_TRUE(r.status.IsOk());
    // Phase 2's zero-position line is not counted, so only its 10 is dropped.
    EXPECT_EQ(r.report[0], " Phase #1 :    2 reflections");  // 25 dropped, 50 kept
    EXPECT_EQ(r.report[1], " Phase #2 :    1 reflections");  // 10 dropped
    EXPECT_EQ(r.reflectionCount, 3);
}

TEST(DbwsPlotReader, KeepsFirst9600PointsAndSaysSo) {
    plotfile::Options o = plotfile::ExampleOptions();
    o.points = 9601;
    o.step = 0.01;
    const Loaded r = Load(Generate(o));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    // 9601 points are read but only 9600 are kept, so `lastPoint` is 9599 and the range ends at 10
    // + 9599 × 0.01.
    EXPECT_EQ(r.state->scan.lastPoint, 9599);
    EXPECT_EQ(r.state->full.fullEnd, 10.0F + 9599.0F * 0.01F);
    EXPECT_EQ(r.report[2], "  9601 data points");
    EXPECT_EQ(r.report[3], " Warning: only  9600 data points can be read in");
}

TEST(DbwsPlotReader, KeepsFirst4096ReflectionsAndSaysSo) {
    plotfile::Options o = plotfile::ExampleOptions();
    o.phases = plotfile::ManyPhases(3);
    o.reflectionsPerPhase = 2049;  // the second phase fills the list with one left over
    o.points = 200;
    const Loaded r = Load(Generate(o));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_EQ(r.reflectionCount, 4096);
    const std::string warning = " Warning: only  4096 reflections can be read in";
    // The first phase fits whole, and the second fits 4096 - 2049 = 2047. A warning comes before
    // each phase line whose reflections overflowed. That is phase 2, with one left over, and phase
    // 3, with all dropped.
    const ReportLines want = {" Phase #1 : 2049 reflections",
                              warning,
                              " Phase #2 : 2047 reflections",
                              warning,
                              " Phase #3 :    0 reflections",
                              "   200 data points",
                              "."};
    EXPECT_EQ(r.report, want);
}

TEST(DbwsPlotReader, OneReflectionOverCapacityInOnePhase) {
    plotfile::Options o = plotfile::ExampleOptions();
    o.phases = plotfile::ManyPhases(1);
    o.reflectionsPerPhase = 4097;
    o.points = 100;
    const Loaded r = Load(Generate(o));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_EQ(r.reflectionCount, 4096);
    // Here too the warning precedes the phase line. Sorting must still hold up to the last kept
    // reflection.
    EXPECT_EQ(r.report[0], " Warning: only  4096 reflections can be read in");
    EXPECT_EQ(r.report[1], " Phase #1 : 4096 reflections");
    EXPECT_LE(r.state->reflections.RefPos(4095), r.state->reflections.RefPos(4096));
}

TEST(DbwsPlotReader, PositionOnlyReflectionsGetLineCodesAndNoIntensities) {
    plotfile::Options o = plotfile::ExampleOptions();
    o.style = plotfile::ReflectionStyle::PositionOnly;
    const Loaded r = Load(Generate(o));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_EQ(r.state->main.hasHkl, 0);
    EXPECT_EQ(r.state->main.hasIntensities, 0);
    int alpha1 = 0;
    int alpha2 = 0;
    for (int i = 1; i <= r.reflectionCount; ++i) {
        // With positions only, there are no hkl or intensities. The line is read from the low four
        // bits of the code: 1 for K-alpha1 and 2 for K-alpha2.
        const int line = r.state->reflections.RefCode(i) % 16;
        alpha1 += line == 1 ? 1 : 0;
        alpha2 += line == 2 ? 1 : 0;
        EXPECT_EQ(r.state->refIntensity.Normalized(i), 0);
    }
    // Every simulated K-alpha1 line has its K-alpha2 line in the file, but the pairing takes the
    // first uncoded reflection of two coincident ones, so a few are left as they are.
    EXPECT_GE(alpha1, 15);
    EXPECT_EQ(alpha1, alpha2);
}

TEST(DbwsPlotReader, AllZeroIntensitiesStayZero) {
    std::string file(kSmall);
    for (const char* value : {"100.0", "50.00", "25.00", "400.0", "10.00"}) {
        // All five intensities become zero. No intensity flag is set and the normalised values
        // stay 0.
        file.replace(file.find(value), 5, "0.000");
    }
    const Loaded r = Load(file);
    ASSERT_TRUE(r.status.IsOk());
    EXPECT_EQ(r.state->main.hasIntensities, 0);
    for (int i = 1; i <= r.reflectionCount; ++i) {
        EXPECT_EQ(r.state->refIntensity.Normalized(i), 0);
    }
}

TEST(DbwsPlotReader, ForeignFileChangesNothing) {
    Loaded r = Load(kSmall);
    ASSERT_TRUE(r.status.IsOk());
    const ViewerState before = *r.state;
    // Four images: the keyword without its Z, an empty image, a title with no newline, and a count
    // that is not a number. Each must give NotRecognised and leave the earlier state and the
    // report untouched.
    for (std::string_view image :
         {std::string_view("title\n NO. OF PHASES    3\n"), std::string_view(""),
          std::string_view("only a title"), std::string_view("t\n NO. OF PHASESZ   x\n")}) {
        SCOPED_TRACE(image);
        r.report.clear();
        const auto status = r.Run(ReadDbwsPlotFile, testing::Image(image, ' ', std::nullopt, "x"));
        EXPECT_EQ(status.code, fixedio::ReadCode::NotRecognised);
        EXPECT_EQ(r.state->reflections.phaseCount, before.reflections.phaseCount);
        EXPECT_EQ(r.state->scan.plotTitle, before.scan.plotTitle);
        EXPECT_EQ(r.state->main.plotCount, 0);
        EXPECT_EQ(r.state->reading.reflectionCount, before.reading.reflectionCount);
        EXPECT_TRUE(r.report.empty());
    }
    EXPECT_TRUE(RecogniseDbwsPlotFile(kSmall));
    EXPECT_FALSE(RecogniseDbwsPlotFile("a\nb\n"));
}

struct DamageCase {
    const char* name;
    std::string image;
    fixedio::ReadCode code;
};

TEST(DbwsPlotReader, DamagedFilesAreReportedAndDiscardTheData) {
    const std::string good(kSmall);
    // Cuts the good file just before the first occurrence of `marker`.
    const auto cut = [&good](std::string_view marker) { return good.substr(0, good.find(marker)); };
    std::string badData = good;
    badData.replace(badData.find("     300."), 9, "     3x0.");
    std::string badStep = good;
    badStep.replace(badStep.find("0.500"), 5, "0.000");
    std::string badCount = good;
    // The point count "    5" becomes "   1a", a letter inside the count field.
    badCount.replace(badCount.find("    5\n"), 5, "   1a");
    // A cut gives TooShort. A letter or a zero step gives BadField.
    const DamageCase cases[] = {
        {"before NPTSZ", cut(" NPTSZ"), fixedio::ReadCode::TooShort},
        {"in the data", cut("      40."), fixedio::ReadCode::TooShort},
        {"in the reflections", cut(" PHASE 2"), fixedio::ReadCode::TooShort},
        {"letter in data", badData, fixedio::ReadCode::BadField},
        {"zero step", badStep, fixedio::ReadCode::BadField},
        {"letter in count", badCount, fixedio::ReadCode::BadField},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded r = Load(kSmall);
        ASSERT_TRUE(r.status.IsOk());
        r.report.clear();
        const ViewerState before = *r.state;
        // The read starts from a state holding the small file. A refused read must leave that
        // plot, its reflections, flags, title and data as they were.
        r.status = r.Run(ReadDbwsPlotFile, testing::Image(c.image, ' ', std::nullopt, "plotinfo", true));
        EXPECT_EQ(r.status.code, c.code) << r.status.detail;
        EXPECT_GT(r.status.line, 0);
        EXPECT_FALSE(r.status.detail.empty());
        // The plot that was shown stays, whole.
        EXPECT_EQ(r.state->main.plotCount, 0);
        EXPECT_EQ(r.state->reflections.phaseCount, before.reflections.phaseCount);
        EXPECT_EQ(r.state->reading.reflectionCount, before.reading.reflectionCount);
        EXPECT_EQ(r.state->main.hasHkl, before.main.hasHkl);
        EXPECT_EQ(r.state->scan.plotTitle, before.scan.plotTitle);
        EXPECT_TRUE(r.state->pattern.yObs == before.pattern.yObs);
    }
}

TEST(DbwsPlotReader, EveryCutOfAGoodFileGivesAStatusNeverACrash) {
    plotfile::Options o = plotfile::ExampleOptions();
    o.points = 30;
    const std::string good = Generate(o);
    // Every 7th length of a 30-point file is tried on a fresh state. A refused read leaves
    // `plotCount` at -1, and only cuts within the last 20 bytes may read.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        SCOPED_TRACE(n);
        Loaded r = Load(std::string_view(good).substr(0, n));
        if (r.status.IsOk()) {
            // Only the cut inside the last data line leaves a whole file.
            EXPECT_GT(n, good.size() - 20);
        } else {
            EXPECT_EQ(r.state->main.plotCount, -1);
        }
    }
}

TEST(DbwsPlotReader, AbsurdCountsAndLongLinesStayInBounds) {
    const std::string good(kSmall);
    std::string manyPoints = good;
    // 9999 points are declared but only 5 lines follow, so the read must be refused.
    manyPoints.replace(manyPoints.find("    5\n"), 5, " 9999");
    std::string manyPhases = good;
    // The first "  2\n" is the phase count, so it becomes 500.
    manyPhases.replace(manyPhases.find("  2\n"), 3, "500");
    std::string longLines = good;
    // A 10000-letter tail is added to the title, and a 10000-digit line is added before the data.
    // The file must still load.
    longLines.insert(longLines.find("\n"), std::string(10000, 'x'));
    longLines.insert(longLines.find("     100."), std::string(10000, '7') + "\n");
    std::string randomBytes;
    plotfile::Random random(7);
    for (int i = 0; i < 20000; ++i) {
        // 20000 bytes from the generator's uniform values, scaled to 0 to 255, with a fixed seed.
        randomBytes += static_cast<char>(static_cast<int>(random.Uniform() * 256.0));
    }
    std::string negativePhases = good;
    negativePhases.replace(negativePhases.find("  2\n"), 3, " -4");
    struct Case {
        const char* name;
        const std::string& image;
        bool loads;
    };
    const Case cases[] = {{"9999 points", manyPoints, false},
                          {"500 phases", manyPhases, false},
                          {"long lines", longLines, true},
                          {"random bytes", randomBytes, false},
                          {"negative phase count", negativePhases, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded r = Load(c.image);
        EXPECT_EQ(r.status.IsOk(), c.loads) << r.status.detail;
        // A loaded file gives `plotCount` 0 and a refused one -1. In both cases the phase count
        // stays within 0 to `kMaxPhases`.
        EXPECT_EQ(r.state->main.plotCount, c.loads ? 0 : -1);
        EXPECT_LE(r.state->reflections.phaseCount, kMaxPhases);
        EXPECT_GE(r.state->reflections.phaseCount, 0);
    }
}

TEST(DbwsPlotReader, NinePhasesAtMostAndTheRestSaid) {
    plotfile::Options o = plotfile::ExampleOptions();
    o.phases = plotfile::ManyPhases(11);
    o.reflectionsPerPhase = 3;
    o.points = 50;
    const Loaded r = Load(Generate(o));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    // 11 phases are capped at 9, leaving 9 × 3 = 27 reflections. The warning is the first report
    // line.
    EXPECT_EQ(r.state->reflections.phaseCount, 9);
    EXPECT_EQ(r.reflectionCount, 27);
    EXPECT_EQ(r.report[0], " Warning: only     9 phases can be read in");
}

TEST(DbwsPlotReader, CompanionNameFromTheFileName) {
    // Text from the first dot of the last path part onward becomes ".bin". Trailing spaces are
    // dropped, and dots in directory names are left alone.
    EXPECT_EQ(DbwsCompanionName("plotinfo"), "plotinfo.bin");
    EXPECT_EQ(DbwsCompanionName("run1.plt"), "run1.bin");
    EXPECT_EQ(DbwsCompanionName("a.b.c"), "a.bin");
    EXPECT_EQ(DbwsCompanionName("plotinfo    "), "plotinfo.bin");
    EXPECT_EQ(DbwsCompanionName("../data.v2/run1.plt"), "../data.v2/run1.bin");
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// The bundled example is the generator's default output, so it can be made again.
TEST(ExamplePlotFile, IsTheGeneratorsTwoPhaseExample) {
    const plotfile::Generated example = plotfile::GeneratePlotFile(plotfile::ExampleOptions());
    // The example files are compared byte for byte with fresh generator output, plot and
    // companion.
    EXPECT_TRUE(testsupport::ReadFileBytes(EXAMPLES_DIR "/plotinfo") == example.plot);
    EXPECT_TRUE(testsupport::ReadFileBytes(EXAMPLES_DIR "/plotinfo.bin") == example.bin);
    const Loaded r = Load(example.plot);
    ASSERT_TRUE(r.status.IsOk());
    EXPECT_EQ(r.state->reflections.phaseCount, 2);
    EXPECT_EQ(r.state->scan.lastPoint, 3999);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// Refinement programs write the count in the five columns right after the key word.
TEST(DbwsPlotReader, ReadsAFiveDigitPointCountAndKeepsThe9600ThatFit) {
    // The count "10000" follows NPTSZ with no space. The THMINZ lines differ before and after
    // NPTSZ.
    std::string image =
        "Ten thousand points\n THMINZ   0.000\n NPTSZ10000\n THMINZ  10.000\n STEPZ   0.010\n"
        "     YOBS    YCALC\n";
    // 10000 data lines with observed values 100 to 106 repeating. Only the first 9600 fit, so
    // `lastPoint` is 9599.
    for (int i = 0; i < 10000; ++i) {
        image += "     " + std::to_string(100 + i % 7) + ".    100.\n";
    }
    const Loaded r = Load(image);
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_EQ(r.state->scan.lastPoint, 9599);
    EXPECT_EQ(r.report[0], " 10000 data points");
    EXPECT_EQ(r.report[1], " Warning: only  9600 data points can be read in");
}

}  // namespace
}  // namespace viewer
