// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/xrdml_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_input/reader_test_support.h"

namespace viewer {
namespace {

using fixedio::ReadCode;
using testing::Fixture;
using testing::Reading;

// A small XRDML document: the wavelengths, then `scans` (each the inside of a <dataPoints>).
std::string Xrdml(const std::string& wavelengths, const std::vector<std::string>& scans) {
    // The wavelength block goes into <usedWavelength> as given, so each case chooses which of
    // kAlpha1, kAlpha2, kBeta and the ratio appear.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/2.1\">\n"
        " <xrdMeasurement measurementType=\"Scan\">\n"
        "  <usedWavelength intended=\"K-Alpha 1\">" +
        wavelengths + "</usedWavelength>\n";
    // Each scan starts with an Omega positions block, so the reader must find the 2Theta axis
    // among others; in the "only other axes" case this Omega block is the only positions block.
    for (const std::string& scan : scans) {
        text +=
            "  <scan scanAxis=\"Gonio\"><dataPoints>\n"
            "   <positions axis=\"Omega\" unit=\"deg\"><startPosition>1</startPosition>"
            "<endPosition>2</endPosition></positions>\n" +
            scan + "\n  </dataPoints></scan>\n";
    }
    return text + " </xrdMeasurement>\n</xrdMeasurements>\n";
}

// The tests expect Wavelength slots 2, 3 and 4 to hold kAlpha1, kAlpha2 and kBeta in this order.
const char* const kCopper =
    "<kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1><kAlpha2 unit=\"Angstrom\">1.5444260</kAlpha2>"
    "<kBeta unit=\"Angstrom\">1.3922500</kBeta><ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>";

// Gives only the ends of the axis, so the step follows from the number of values: Grid("20", "21")
// with three intensities gives 0.5.
std::string Grid(const std::string& start, const std::string& end) {
    return "<positions axis=\"2Theta\" unit=\"deg\"><startPosition>" + start +
           "</startPosition><endPosition>" + end + "</endPosition></positions>";
}

// Values read by hand from the files; Cu K-alpha average (1.540598 + 0.5 * 1.544426) / 1.5.
TEST(XrdmlReader, RealFilesShowCountsPerSecondOnTheirGrid) {
    // clang-format off
    const struct {
        const char* file; int points; float first; float last; float time;
        float values[3]; float lastValue; const char* report;
    } kCases[] = {
        {"real/empyrean.xrdml", 196, 30.05F, 41.75F, 0.44F, {8, 11, 6}, 6,
         " Counts per second: the intensities divided by the counting time of 0.440 s"},
        {"real/examples.xrdml", 3998, 15.02343028F, 119.98691F, 106.59F,
         {10704, 10742, 10685}, 8826,
         " Counts per second: the counts divided by the counting time of 106.590 s"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        // The loop runs several files, so each failure is labelled with the file that caused it.
        SCOPED_TRACE(c.file);
        const std::string image = Fixture(c.file);
        ASSERT_TRUE(RecogniseXrdmlFile(image));
        Reading r;
        r.status = r.Run(ReadXrdmlFile, testing::Image(image, 'm'));
        ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
        EXPECT_EQ(r.kind, DataKind::RawPattern);
        const ViewerState& s = *r.state;
        // PlotLastPoint is zero-based: 196 points end at index 195.
        ASSERT_EQ(s.plots.PlotLastPoint(1), c.points - 1);
        EXPECT_NEAR(s.plots.PlotStart(1), c.first, 1e-5);
        // The expected step comes from the ends: (41.75 - 30.05) / 195 = 0.06.
        EXPECT_NEAR(s.plots.PlotStep(1), (c.last - c.first) / static_cast<float>(c.points - 1),
                    1e-6);
        EXPECT_NEAR(s.plots.PlotEnd(1), c.last, 1e-3);
        for (std::size_t i = 0; i < 3; ++i) {
            // Each value is the count divided by the common time: 8 / 0.44 is about 18.18 counts
            // per second.
            EXPECT_FLOAT_EQ(s.pattern.RawPlot(1)[i], c.values[i] / c.time);
        }
        EXPECT_FLOAT_EQ(s.pattern.RawPlot(1)[static_cast<std::size_t>(c.points - 1)],
                        c.lastValue / c.time);
        // Slot 1 holds the ratio-weighted average of the two K-alpha lines.
        EXPECT_NEAR(s.scan.Wavelength(1), 1.541874F, 1e-6);
        EXPECT_FLOAT_EQ(s.scan.Wavelength(2), 1.540598F);
        EXPECT_FLOAT_EQ(s.scan.Wavelength(3), 1.544426F);
        EXPECT_FLOAT_EQ(s.scan.Wavelength(4), 1.39225F);
        // The anode symbol stays blank; the reader fills in wavelengths only.
        EXPECT_TRUE(s.input.anodeSymbol.IsBlank());
        // The report must be exactly this one line.
        EXPECT_EQ(r.report, ReportLines{c.report});
    }
}

// The other ways a file gives its grid, times and radiation.
TEST(XrdmlReader, ListedPositionsTimesPerPointAndFurtherScans) {
    // With no ratio, a weight of 0.5 gives (1.789 + 0.5 * 1.793) / 1.5 = 1.790333, the first
    // expected wavelength of that case.
    const std::string cobaltNoRatio =
        "<kAlpha1>1.789</kAlpha1><kAlpha2>1.793</kAlpha2><kBeta>1.621</kBeta>";
    // clang-format off
    const struct {
        const char* name; std::string image; float start; float step; int points;
        // scan defaults to 0, and with 0 the first scan is shown. The listed positions 10.00,
        // 10.02, 10.04 yield start 10 and step 0.02, and per-point times of 2, 4 and 0.5 turn
        // intensities of 10 into 5, 2.5 and 20.
        float values[3]; float wavelengths[4]; ReportLines report; int scan = 0;
    } kCases[] = {
        {"listed positions, counts as they are",
         Xrdml(kCopper, {"<positions axis=\"2Theta\"><listPositions>10.00 10.02 10.04"
                         "</listPositions></positions><counts>5 7 9</counts>"}),
         10.0F, 0.02F, 3, {5, 7, 9}, {1.541874F, 1.540598F, 1.544426F, 1.39225F}, {}},
        {"a time per point; the ratio missing counts as 0.5",
         Xrdml(cobaltNoRatio, {Grid("20", "21") +
                               "<countingTimes>2 4 0.5</countingTimes>"
                               "<intensities>10 10 10</intensities>"}),
         20.0F, 0.5F, 3, {5, 2.5F, 20}, {1.790333F, 1.789F, 1.793F, 1.621F},
         {" Counts per second: the intensities divided by each point's counting time"}},
        {"three scans: the first shown",
         Xrdml(kCopper, {Grid("5", "6") + "<counts>1 2</counts>",
                         Grid("7", "8") + "<counts>3 4</counts>",
                         Grid("9", "10") + "<counts>5 6</counts>"}),
         5.0F, 1.0F, 2, {1, 2, 0}, {1.541874F, 1.540598F, 1.544426F, 1.39225F},
         {" Scan 1 of 3 shown; 2 others in the file"}},
        {"three scans, --scan 2",
         Xrdml(kCopper, {Grid("5", "6") + "<counts>1 2</counts>",
                         Grid("7", "8") + "<counts>3 4</counts>",
                         Grid("9", "10") + "<counts>5 6</counts>"}),
         7.0F, 1.0F, 2, {3, 4, 0}, {1.541874F, 1.540598F, 1.544426F, 1.39225F},
         {" Scan 2 of 3 shown; 2 others in the file"}, 2},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RecogniseXrdmlFile(c.image));
        Reading r;
        // The scan number has to be set in the state before Run, because the reader reads it from
        // there.
        r.state->reading.scanNo = c.scan;
        r.status = r.Run(ReadXrdmlFile, testing::Image(c.image, 'm'));
        ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
        const ViewerState& s = *r.state;
        ASSERT_EQ(s.plots.PlotLastPoint(1), c.points - 1);
        EXPECT_FLOAT_EQ(s.plots.PlotStart(1), c.start);
        EXPECT_NEAR(s.plots.PlotStep(1), c.step, 1e-6);
        // Only the first points values are compared; the unused third value of a two-point case is
        // never checked.
        for (std::size_t i = 0; i < static_cast<std::size_t>(c.points); ++i) {
            EXPECT_FLOAT_EQ(s.pattern.RawPlot(1)[i], c.values[i]) << i;
        }
        for (int n = 1; n <= 4; ++n) {
            EXPECT_NEAR(s.scan.Wavelength(n), c.wavelengths[n - 1], 1e-6) << n;
        }
        EXPECT_EQ(r.report, c.report);
    }
    // A scan number above the number of scans present fails, and the detail gives both numbers.
    Reading missing;
    missing.state->reading.scanNo = 3;
    const std::string two = Xrdml(kCopper, {Grid("5", "6") + "<counts>1 2</counts>",
                                            Grid("7", "8") + "<counts>3 4</counts>"});
    EXPECT_EQ(missing.Run(ReadXrdmlFile, testing::Image(two, 'm')).detail,
              "the file has no scan 3 (it holds 2 scans)");
}

TEST(XrdmlReader, KeepsTheFirst9600PointsAndSaysSo) {
    std::string counts;
    // Each count equals its own index, so value 9599 at index 9599 shows that the first points
    // were kept.
    for (int i = 0; i < 9700; ++i) {
        counts += std::to_string(i) + " ";
    }
    const std::string image =
        Xrdml(kCopper, {Grid("10", "106.99") + "<counts>" + counts + "</counts>"});
    Reading r;
    r.status = r.Run(ReadXrdmlFile, testing::Image(image, 'm'));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 9599);
    // The step is taken from all 9700 values before truncation: (106.99 - 10) / 9699 = 0.01.
    EXPECT_NEAR(r.state->plots.PlotStep(1), 0.01F, 1e-6);
    EXPECT_EQ(r.state->pattern.RawPlot(1)[9599], 9599.0F);
    EXPECT_TRUE(r.Reports(" Warning: Input points are truncated to 9600 points"));
}

TEST(XrdmlReader, RefusesWhatItCannotShowWithAReason) {
    // 300 nested elements, beyond the expected limit of 200.
    std::string deep;
    for (int i = 0; i < 300; ++i) {
        deep += "<a>";
    }
    // clang-format off
    const struct { const char* name; std::string image; ReadCode code; const char* detail; } kCases[] = {
        {"positions not equally spaced",
         Xrdml(kCopper, {"<positions axis=\"2Theta\"><listPositions>10.000 10.020 10.050 10.060"
                         "</listPositions></positions><counts>5 7 9 11</counts>"}),
         ReadCode::BadField, "not equally spaced (point 3 at 10.050)"},
        {"fewer positions than values",
         Xrdml(kCopper, {"<positions axis=\"2Theta\"><listPositions>10.00 10.02"
                         "</listPositions></positions><counts>5 7 9</counts>"}),
         ReadCode::BadField, "lists 2 2Theta positions for 3 values"},
        {"fewer counting times than values",
         Xrdml(kCopper, {Grid("10", "11") + "<countingTimes>1 1</countingTimes><counts>5 7 9</counts>"}),
         ReadCode::BadField, "2 countingTimes for 3 values"},
        {"a counting time of zero",
         Xrdml(kCopper, {Grid("10", "11") + "<commonCountingTime>0</commonCountingTime><counts>5 7</counts>"}),
         ReadCode::BadField, "counting time of 0.000 s"},
        {"a count that is no number",
         Xrdml(kCopper, {Grid("10", "11") + "<counts>5 x7 9</counts>"}),
         ReadCode::BadField, "\"x7\" in <counts> is no number"},
        {"a number of a million digits",
         Xrdml(kCopper, {Grid("10", "11") + "<counts>5 " + std::string(1000000, '7') + "</counts>"}),
         ReadCode::BadField, "...\" in <counts> is no number"},
        {"only other axes",
         Xrdml(kCopper, {"<counts>5 7</counts>"}),
         ReadCode::BadField, "no 2Theta startPosition"},
        {"one value", Xrdml(kCopper, {Grid("10", "11") + "<counts>5</counts>"}),
         ReadCode::TooShort, "fewer than two values"},
        {"no scan", Xrdml(kCopper, {}), ReadCode::BadField, "no scan"},
        {"falling 2-theta", Xrdml(kCopper, {Grid("11", "10") + "<counts>5 7</counts>"}),
         ReadCode::BadField, "no usable rising 2-theta grid"},
        {"another root", "<?xml version=\"1.0\"?><measurement/>", ReadCode::NotRecognised,
         "not <xrdMeasurements>"},
        {"entities declared",
         "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\">]><xrdMeasurements>&a;</xrdMeasurements>",
         ReadCode::BadField, "document type"},
        {"a mismatched tag", "<xrdMeasurements><scan></dataPoints></xrdMeasurements>",
         ReadCode::BadField, "XML: mismatched tag"},
        {"cut inside", "<xrdMeasurements><scan><dataPoints>", ReadCode::Truncated, "XML: "},
        {"nested 300 deep", "<xrdMeasurements>" + deep, ReadCode::BadField,
         "nested deeper than 200"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Reading r;
        r.status = r.Run(ReadXrdmlFile, testing::Image(c.image, 'm'));
        EXPECT_EQ(r.status.code, c.code);
        // Only a substring of the detail is matched, so the long million-digit token can be
        // checked by its shortened ending.
        EXPECT_NE(r.status.detail.find(c.detail), std::string::npos) << r.status.detail;
    }
}

TEST(XrdmlReader, RecognisesTheRootElementAfterCommentsOnly) {
    const std::string root = "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/1.0\">";
    EXPECT_TRUE(
        RecogniseXrdmlFile("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a note -->\n" + root));
    EXPECT_TRUE(RecogniseXrdmlFile(root));  // the start of a file is enough
    // A long comment before the root is enough to make recognition fail, even though the root
    // follows it.
    EXPECT_FALSE(RecogniseXrdmlFile("<!--" + std::string(5000, ' ') + "-->" + root));
    // Another element before the root makes the file unrecognised.
    EXPECT_FALSE(RecogniseXrdmlFile("<xrdMeasurement>" + root));
    EXPECT_FALSE(RecogniseXrdmlFile("xrdMeasurements 10 20\n"));
    // Empty input is not recognised.
    EXPECT_FALSE(RecogniseXrdmlFile(""));
}

}  // namespace
}  // namespace viewer
