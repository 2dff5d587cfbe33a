// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/pdcif_reader.h"

#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/viewer_input/reader_test_support.h"

namespace viewer {
namespace {

using fixedio::ReadCode;
using testing::Fixture;
using testing::Reading;

// pdcif/two_phases.cif: a GSAS2CIF-like file of two phases in blocks of their own and a pattern
// block that lists them, with K-alpha1 and K-alpha2 and one reflection loop for both phases.
std::string TwoPhases() {
    return Fixture("pdcif/two_phases.cif");
}

// Values read by hand from the file: Zn2(dobdc) at 10 K on NIST BT-1, neutrons of 2.0785 A,
// the corrected grid 1.518 + 0.05 * (0..3295); points 1-107 weigh 0 without a calculated value,
// point 108 is the first refined one, points 3071-3296 carry the observed value alone.
TEST(PdCifReader, RealGsas2CifFileOfTheArchiveShowsItsRefinedRange) {
    const std::string image = Fixture("real/COD_1517474.cif");
    Reading r;
    ASSERT_TRUE(
        r.Run(ReadPdCifFile, testing::Image(image, 'i', std::nullopt, "1517474.cif")).IsOk())
        << r.status.detail;
    const ViewerState& s = *r.state;
    EXPECT_EQ(r.kind, DataKind::RefinementPlot);
    EXPECT_EQ(s.scan.lastPoint, 3295);
    EXPECT_FLOAT_EQ(s.scan.twoThetaMin, 1.518F);
    EXPECT_FLOAT_EQ(s.scan.stepWidth, 0.05F);
    EXPECT_NEAR(s.full.fullEnd, 166.268F, 1.0e-3F);
    // Point 1: 5540(160) 0.0 833. .
    EXPECT_EQ(s.pattern.yObs[0], 5540.0F);
    EXPECT_EQ(s.pattern.yCalc[0], 5540.0F);
    EXPECT_EQ(s.pattern.yDiff[0], 0.0F);
    EXPECT_EQ(s.pattern.yBack[0], 833.0F);
    // Point 108: 576(34) 0.000865 554.4 562.0
    EXPECT_EQ(s.pattern.yObs[107], 576.0F);
    EXPECT_EQ(s.pattern.yCalc[107], 562.0F);
    EXPECT_FLOAT_EQ(s.pattern.yDiff[107], 14.0F);
    EXPECT_FLOAT_EQ(s.pattern.yBack[107], 554.4F);
    // Point 3296: 797(37) . . . ; the background holds its last value, 369.8 at point 3070.
    EXPECT_EQ(s.pattern.yObs[3295], 797.0F);
    EXPECT_EQ(s.pattern.yCalc[3295], 797.0F);
    EXPECT_EQ(s.pattern.yDiff[3295], 0.0F);
    EXPECT_FLOAT_EQ(s.pattern.yBack[3295], 369.8F);
    EXPECT_EQ(s.main.hasRefinedBackground, RefinedBackground::InPattern);
    for (int line = 1; line <= kWavelengthCount; ++line) {
        EXPECT_FLOAT_EQ(s.scan.Wavelength(line), 2.0785F);
    }
    EXPECT_EQ(s.input.anodeSymbol.View(), "  ");
    EXPECT_EQ(s.scan.plotTitle.View().substr(0, 19), "C4 H O3 Zn  R -3 :H");
    // The archive's copy keeps no reflection loop.
    EXPECT_EQ(s.reflections.phaseCount, 0);
    EXPECT_EQ(s.main.hasHkl, 0);
    EXPECT_TRUE(r.Reports("  3296 data points"));
    EXPECT_TRUE(
        r.Reports(" 333 points not refined (weight 0 or no calculated value): no difference"));
}

// 2-theta = 2 asin(lambda / 2d), computed apart for K-alpha1 1.540560 and K-alpha2 1.544390 A.
TEST(PdCifReader, PhasesOfTheirOwnBlocksGiveMarkersAtBothKAlphaLines) {
    Reading r;
    const std::string image = TwoPhases();
    ASSERT_TRUE(r.Run(ReadPdCifFile, testing::Image(image, 'i')).IsOk()) << r.status.detail;
    const ViewerState& s = *r.state;
    EXPECT_EQ(s.scan.plotTitle.View().substr(0, 36), "lead sulfate  P n m a; Si  F d -3 m ");
    EXPECT_FLOAT_EQ(s.scan.Wavelength(1), 1.5418367F);  // (1.54056 + 0.5 x 1.54439) / 1.5
    EXPECT_FLOAT_EQ(s.scan.Wavelength(2), 1.54056F);
    EXPECT_FLOAT_EQ(s.scan.Wavelength(3), 1.54439F);
    EXPECT_EQ(s.main.hasHkl, 1);
    EXPECT_EQ(s.main.hasIntensities, 1);
    EXPECT_EQ(s.reflections.phaseCount, 2);
    // (400) lies past 30 degrees and (101) has no d-spacing: PbSO4 keeps two reflections at
    // both lines, Si one.
    EXPECT_EQ(s.reflections.PhaseRefCount(1), 4);
    EXPECT_EQ(s.reflections.PhaseRefCount(2), 2);
    EXPECT_EQ(r.reflectionCount, 6);
    EXPECT_TRUE(r.Reports(" Phase #1 :    4 reflections"));
    EXPECT_TRUE(r.Reports(" Reflections without a 2-theta (not shown): 1"));
    // clang-format off
    const struct { float twoTheta; int code; int h, k, l; int intensity; } kMarkers[] = {
        {20.934073F, 17, 2, 0, 0, 200},  // I100 20 of 100
        {20.986707F, 18, 2, 0, 0, 100},  // K-alpha2 at half
        {23.390400F, 17, 1, 1, 1, 500},
        {23.449376F, 18, 1, 1, 1, 250},
        {28.442175F, 33, 1, 1, 1, 999},
        {28.514380F, 34, 1, 1, 1, 500},
    };
    // clang-format on
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const auto& m = kMarkers[n - 1];
        const auto i = s.reflections.RefIndex(n);
        EXPECT_NEAR(s.reflections.RefPos(n), m.twoTheta, 1.0e-4F);
        EXPECT_EQ(s.reflections.RefCode(n), m.code);
        EXPECT_EQ(s.reflections.refH[i], m.h);
        EXPECT_EQ(s.reflections.refK[i], m.k);
        EXPECT_EQ(s.reflections.refL[i], m.l);
        EXPECT_EQ(s.refIntensity.Normalized(n), m.intensity);
    }
    // Points: an observed "?" takes the calculated value, a missing background the nearest
    // given one, weight 0 and points without a calculated value draw no difference.
    // clang-format off
    const struct { int i; float obs, calc, diff, back; } kPoints[] = {
        {0,  120.0F, 120.0F,  0.0F, 50.0F},
        {1,  130.0F, 125.5F,  4.5F, 51.0F},
        {2,  140.0F, 140.0F,  0.0F, 52.0F},
        {4,  150.0F, 160.0F, -10.0F, 53.0F},  // nearest of 53 and 55: the one before
        {8,  700.0F, 710.0F, -10.0F, 58.0F},
        {10, 131.0F, 131.0F,  0.0F, 58.0F},
    };
    // clang-format on
    for (const auto& p : kPoints) {
        SCOPED_TRACE(p.i);
        const auto i = static_cast<std::size_t>(p.i);
        EXPECT_EQ(s.pattern.yObs[i], p.obs);
        EXPECT_EQ(s.pattern.yCalc[i], p.calc);
        EXPECT_EQ(s.pattern.yDiff[i], p.diff);
        EXPECT_EQ(s.pattern.yBack[i], p.back);
    }
    EXPECT_EQ(s.scan.lastPoint, 10);
    EXPECT_FLOAT_EQ(s.scan.twoThetaMin, 20.0F);
    EXPECT_FLOAT_EQ(s.scan.stepWidth, 1.0F);
}

// One block for phase and pattern, as an archive keeps it: each reflection row names its
// wavelength, positions come from sin(theta)/lambda, intensities from F squared times the
// Lorentz-polarisation factor (1 + cos^2 2theta) / (2 sin^2 theta cos theta), computed apart,
// and a K-alpha2 row at half (its weight). The net pattern draws no background under it.
TEST(PdCifReader, ReflectionRowsAtTheWavelengthTheyNameWithIntensitiesFromFSquared) {
    const std::string image = R"(data_quartz
_chemical_name_mineral     quartz
_space_group_name_H-M_alt  'P 32 2 1'
_cell_length_a             4.913
loop_
 _diffrn_radiation_wavelength_id
 _diffrn_radiation_wavelength
 _diffrn_radiation_wavelength_wt
 a 1.5406 1.0
 b 1.5444 0.5
_pd_meas_2theta_range_min 20
_pd_meas_2theta_range_inc 1
_pd_meas_2theta_range_max 26
loop_
 _pd_proc_intensity_net _pd_calc_intensity_net _pd_proc_intensity_bkg_calc
 1 2 10  3 3 10  300 280 10  4 4 10  5 5 10  200 210 10  6 6 10
loop_
 _refln_index_h _refln_index_k _refln_index_l _refln_sint/lambda _pd_refln_wavelength_id
 _refln_F_squared_meas
 1 0 0 0.125 a 100
 1 0 0 0.125 b 100
 1 0 1 0.142857142857 a 80
)";
    Reading r;
    ASSERT_TRUE(r.Run(ReadPdCifFile, testing::Image(image, 'i')).IsOk()) << r.status.detail;
    const ViewerState& s = *r.state;
    EXPECT_EQ(s.scan.plotTitle.View().substr(0, 17), "quartz  P 32 2 1 ");
    EXPECT_EQ(s.main.hasRefinedBackground, RefinedBackground::None);
    EXPECT_EQ(s.pattern.yDiff[2], 20.0F);
    EXPECT_EQ(s.main.hasIntensities, 1);
    ASSERT_EQ(r.reflectionCount, 3);
    // clang-format off
    const struct { float twoTheta; int code; int l; int intensity; } kMarkers[] = {
        {22.206193F, 17, 0, 999},
        {22.261665F, 18, 0, 497},
        {25.428135F, 17, 1, 602},
    };
    // clang-format on
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const auto& m = kMarkers[n - 1];
        EXPECT_NEAR(s.reflections.RefPos(n), m.twoTheta, 1.0e-4F);
        EXPECT_EQ(s.reflections.RefCode(n), m.code);
        EXPECT_EQ(s.reflections.refL[s.reflections.RefIndex(n)], m.l);
        EXPECT_EQ(s.refIntensity.Normalized(n), m.intensity);
    }
}

// One block, angles listed per point; `angles` and `values` are the loop's two columns.
std::string ListedAngles(const std::string& angles,
                         const std::string& observed,
                         const std::string& extra = "") {
    std::string text = "data_scan\n_diffrn_radiation_wavelength 1.5406\n" + extra +
                       "loop_\n_pd_meas_2theta_scan\n_pd_meas_counts_total\n"
                       "_pd_calc_intensity_total\n";
    std::size_t a = 0;
    std::size_t v = 0;
    while (a < angles.size() && v < observed.size()) {
        const std::size_t aEnd = angles.find(' ', a);
        const std::size_t vEnd = observed.find(' ', v);
        const std::string value = observed.substr(v, vEnd - v);
        text += angles.substr(a, aEnd - a) + " " + value + " " + value + "\n";
        a = aEnd == std::string::npos ? angles.size() : aEnd + 1;
        v = vEnd == std::string::npos ? observed.size() : vEnd + 1;
    }
    return text;
}

TEST(PdCifReader, UnevenAnglesAreInterpolatedOntoTheirFinestStep) {
    // clang-format off
    const struct {
        const char* name; std::string angles; int maxPoints;
        float start, step; std::vector<float> values; const char* report;
    } kCases[] = {
        // Steps of 0.1, 0.05 and 0.15: the finest, 0.05, makes seven points.
        {"uneven", "10.00 10.10 10.15 10.30", 9600, 10.0F, 0.05F,
         {100, 150, 200, 300, 400, 500, 600},
         " Uneven 2-theta steps: 4 points interpolated onto a step of 0.05000"},
        // Seven points do not fit in four: the step widens to 0.1 over the same range.
        {"capped", "10.00 10.10 10.15 10.30", 4, 10.0F, 0.1F, {100, 200, 400, 600},
         " Uneven 2-theta steps: 4 points interpolated onto a step of 0.10000"},
        // Even steps of 0.0123 written with three decimals are the even grid.
        {"rounded", "10.000 10.012 10.025 10.037", 9600, 10.0F, 0.037F / 3.0F,
         {100, 200, 300, 600}, nullptr},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string image = ListedAngles(c.angles, "100 200 300 600");
        InputFile file = testing::Image(image, 'i');
        file.settings.maxPoints = c.maxPoints;
        const auto out = std::make_unique<PlotData>();
        ReportLines report;
        ASSERT_TRUE(ReadPdCifFile(file, *out, report).IsOk());
        EXPECT_FLOAT_EQ(out->scan.twoThetaMin, c.start);
        EXPECT_FLOAT_EQ(out->scan.stepWidth, c.step);
        ASSERT_EQ(out->scan.lastPoint + 1, static_cast<int>(c.values.size()));
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_FLOAT_EQ(out->pattern.yObs[i], c.values[i]) << i;
            EXPECT_FLOAT_EQ(out->pattern.yCalc[i], c.values[i]) << i;
        }
        const bool said = std::find(report.begin(), report.end(),
                                    c.report == nullptr ? "" : c.report) != report.end();
        EXPECT_EQ(said, c.report != nullptr);
        EXPECT_EQ(out->pointsInFile, 0);
    }
}

TEST(PdCifReader, KeepsWhatTheCapacitiesAllowAndSaysWhatTheFileHeld) {
    const std::string image = TwoPhases();
    InputFile file = testing::Image(image, 'i');
    file.settings.maxPoints = 3;
    file.settings.maxReflections = 5;
    const auto out = std::make_unique<PlotData>();
    ReportLines report;
    ASSERT_TRUE(ReadPdCifFile(file, *out, report).IsOk());
    EXPECT_EQ(out->scan.lastPoint, 2);
    EXPECT_EQ(out->pointsInFile, 11);
    EXPECT_FLOAT_EQ(out->full.fullEnd, 22.0F);
    EXPECT_EQ(out->pattern.yCalc[1], 125.5F);
    // Within 20-22 degrees only the two markers of (200) remain: nothing to cut.
    EXPECT_EQ(out->reflectionsInFile, 0);
    EXPECT_EQ(out->reflectionCount, 2);
    EXPECT_NE(std::find(report.begin(), report.end(),
                        " Warning: only     3 data points can be read in"),
              report.end());

    file.settings.maxPoints = 9600;
    const auto all = std::make_unique<PlotData>();
    report.clear();
    ASSERT_TRUE(ReadPdCifFile(file, *all, report).IsOk());
    EXPECT_EQ(all->reflectionsInFile, 6);
    EXPECT_EQ(all->reflectionCount, 5);
    EXPECT_EQ(all->reflections.PhaseRefCount(1), 4);
    EXPECT_EQ(all->reflections.PhaseRefCount(2), 1);
    EXPECT_NE(std::find(report.begin(), report.end(),
                        " Warning: only     5 reflections can be read in"),
              report.end());
}

TEST(PdCifReader, ObservedPatternAloneIsAMeasuredDataSet) {
    const std::string image =
        "data_x\n_pd_meas_2theta_range_min 5\n_pd_meas_2theta_range_inc 0.5\n"
        "_pd_meas_2theta_range_max 6\nloop_ _pd_meas_counts_total 7(3) 8 9\n";
    Reading r;
    ASSERT_TRUE(r.Run(ReadPdCifFile, testing::Image(image, 'i')).IsOk()) << r.status.detail;
    EXPECT_EQ(r.kind, DataKind::MeasuredSet);
    const ViewerState& s = *r.state;
    EXPECT_EQ(s.main.plotCount, 1);
    EXPECT_FLOAT_EQ(s.plots.PlotStart(1), 5.0F);
    EXPECT_FLOAT_EQ(s.plots.PlotStep(1), 0.5F);
    EXPECT_EQ(s.plots.PlotLastPoint(1), 2);
    EXPECT_EQ(s.pattern.yObs[0], 7.0F);
    EXPECT_EQ(s.pattern.yObs[2], 9.0F);
    EXPECT_EQ(s.scan.plotTitle.View().substr(0, 7), "data_x ");
    EXPECT_TRUE(r.Reports(" No calculated pattern: the observed pattern is shown alone"));
}

// Numbers as CIF writes them: an uncertainty in parentheses set aside, signs, a bare point,
// exponents, quotes, digits beyond what a double holds exactly; and forms that are no number.
TEST(PdCifReader, NumbersAsWrittenAndFormsThatAreNone) {
    const std::string head =
        "data_x\n_pd_meas_2theta_range_min 5\n_pd_meas_2theta_range_inc 0.5\n"
        "_pd_meas_2theta_range_max 9.5\nloop_ _pd_meas_counts_total\n";
    const std::string values =
        "7(3) +8 9. .5 1.25e1 '3.5' 0.0000000000000000000000125 12345678901234567(8) "
        "-0 1234.5678(12)\n";
    Reading r;
    ASSERT_TRUE(r.Run(ReadPdCifFile, testing::Image(head + values, 'i')).IsOk())
        << r.status.detail;
    const float expected[] = {7.0F, 8.0F, 9.0F, 0.5F, 12.5F, 3.5F, 1.25e-23F,
                              12345678901234567.0F, 0.0F, 1234.5678F};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(r.state->pattern.yObs[i], expected[i]) << "value " << i + 1;
    }
    for (const char* bad : {"1(2)3", "5()", "(3)", "1.2.3", "4(5", "-", "1 (2)"}) {
        SCOPED_TRACE(bad);
        Reading refused;
        const std::string image =
            head + "1 2 3 4 5 6 7 8 9 " + (std::string(bad) == "1 (2)" ? "'1 (2)'" : bad) + "\n";
        EXPECT_EQ(refused.Run(ReadPdCifFile, testing::Image(image, 'i')).code,
                  ReadCode::BadField);
        EXPECT_NE(refused.status.detail.find("is no number"), std::string::npos)
            << refused.status.detail;
    }
}

// Each file is refused with its status; the line is that of the CIF text when the fault has one.
TEST(PdCifReader, RefusesWhatItCannotShowWithTheReason) {
    const std::string range =
        "data_p\n_pd_meas_2theta_range_min 10\n_pd_meas_2theta_range_inc 1\n"
        "_pd_meas_2theta_range_max 12\n";
    const std::string loop = "loop_\n_pd_meas_counts_total\n_pd_calc_intensity_total\n";
    const std::string twoPhases = TwoPhases();
    // clang-format off
    const struct { const char* name; std::string image; ReadCode code; int line;
                   const char* detail; } kCases[] = {
        {"no CIF", "10 20 30\n", ReadCode::NotRecognised, 0, "no CIF data block"},
        {"no powder tag", "data_x\n_cell_length_a 5\n", ReadCode::NotRecognised, 0, "(_pd_)"},
        {"no pattern", "data_x\n_pd_block_id a|b\n", ReadCode::BadField, 0, "no data block holds"},
        {"syntax", range + loop + "1 1\n2 2\n3 3\n'x 4\n5 5\n", ReadCode::BadField, 11,
         "unterminated 'string'"},
        {"cut text field", range + "_pd_phase_name\n;\nlead", ReadCode::Truncated, 7,
         "unterminated text field"},
        {"no value", range + "_pd_phase_name\n" + loop + "1 1\n2 2\n3 3\n", ReadCode::BadField, 5,
         "_pd_phase_name has no value"},
        {"uneven loop", range + loop + "1 1\n2 2\n3\n", ReadCode::BadField, 5,
         "Wrong number of values"},
        {"letter", range + loop + "1 1\n2 2x\n3 3\n", ReadCode::BadField, 5,
         "_pd_calc_intensity_total of row 2, \"2x\", is no number"},
        {"bad esd", range + loop + "1 1\n2(x) 2\n3 3\n", ReadCode::BadField, 5,
         "_pd_meas_counts_total of row 2"},
        // Of two bad values, the first in the file is named.
        {"two bad, the later column first", range + loop + "1 1\n2 x\ny 3\n", ReadCode::BadField,
         5, "_pd_calc_intensity_total of row 2"},
        {"two bad in one row", range + loop + "1 1\nx y\n3 3\n", ReadCode::BadField, 5,
         "_pd_meas_counts_total of row 2"},
        {"range and count", range + loop + "1 1\n2 2\n", ReadCode::BadField, 5,
         "does not hold the 2 points"},
        {"declared count", range + "_pd_meas_number_of_points 4\n" + loop + "1 1\n2 2\n3 3\n",
         ReadCode::BadField, 5, "_pd_meas_number_of_points declares 4 points"},
        {"one point", "data_p\n_pd_meas_2theta_range_min 10\n_pd_meas_2theta_range_inc 1\n"
         "_pd_meas_2theta_range_max 10\n" + loop + "1 1\n", ReadCode::TooShort, 5, "fewer than two"},
        {"no 2-theta", "data_p\n" + loop + "1 1\n2 2\n", ReadCode::BadField, 2, "has no 2-theta"},
        {"time of flight", "data_p\nloop_ _pd_meas_time_of_flight _pd_meas_counts_total\n1000 1\n"
         "1010 2\n", ReadCode::BadField, 2, "time-of-flight axis"},
        {"not rising", ListedAngles("10 11 11 12", "1 2 3 4"), ReadCode::BadField, 3,
         "does not rise at point 3"},
        {"angle missing", ListedAngles("10 ? 12", "1 2 3"), ReadCode::BadField, 3,
         "point 2 has no _pd_meas_2theta_scan"},
        {"other loop", range + "loop_ _pd_meas_counts_total 1 2 3\n"
         "loop_ _pd_calc_intensity_total 1 2 3\n", ReadCode::BadField, 6,
         "_pd_calc_intensity_total is not in the loop of _pd_meas_counts_total"},
        {"no observed", range + loop + "? 1\n. 2\n? 3\n", ReadCode::BadField, 5,
         "no observed value"},
        {"huge grid", "data_p\n_pd_meas_2theta_range_min 1e30\n_pd_meas_2theta_range_inc 1e29\n"
         "_pd_meas_2theta_range_max 1.2e30\n" + loop + "1 1\n2 2\n3 3\n",
         ReadCode::BadField, 5, "cannot be drawn"},
        {"fractional index", std::string(twoPhases).replace(twoPhases.find("  2 0 0"), 7,
                                                            "  2 0.5 0"),
         ReadCode::BadField, 51, "_refln_index_k of row 2, \"0.5\", is no Miller index"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Reading r;
        r.state->scan.plotTitle.Assign("shown before");
        const fixedio::ReadStatus status = r.Run(ReadPdCifFile, testing::Image(c.image, 'i'));
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(status.line, c.line);
        EXPECT_NE(status.detail.find(c.detail), std::string::npos) << status.detail;
        EXPECT_EQ(r.state->scan.plotTitle.View().substr(0, 12), "shown before");
    }
}

TEST(PdCifReader, RecognisesADataBlockWithPowderTags) {
    // clang-format off
    const struct { const char* text; bool claimed; } kCases[] = {
        {"data_x\n_pd_meas_counts_total 1\n", true},
        {"\xEF\xBB\xBF" "DATA_X\r\n  _PD_block_id a\r\n", true},  // byte-order mark, any case
        {"data_x\n_cell_length_a 5\n", false},                    // a crystal structure
        {"# data_x\n_pd_x 1\n", false},                           // only in a comment's word
        {"data_x\nmy_pd_value 1\n", false},
        {"data_x\n\x1A_pd_x 1\n", false},                         // after the DOS end of file
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RecognisePdCifFile(c.text), c.claimed);
    }
}

}  // namespace
}  // namespace viewer
