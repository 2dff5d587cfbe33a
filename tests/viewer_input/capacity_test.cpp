// SPDX-License-Identifier: GPL-3.0-or-later
// Every reader keeps as many points as the capacity in force asks and says what the file held:
// the real files of the fixtures, read whole with a large capacity and cut with a small one;
// the refinement readers do the same with reflections, on generated files of more than 4096.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_input/reader_test_support.h"
#include "tools/readerfiles/reader_files_gen.h"
#include "viewer/input/file_formats.h"
#include "viewer/input/fullprof_reader.h"
#include "viewer/input/gsas_reader.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/raw_data_reader.h"
#include "viewer/input/riet7_plot_reader.h"
#include "viewer/input/sr4_reader.h"

namespace viewer {
namespace {

struct RealFile {
    const char* name;
    char code;
    long points;  // as the file's header or its source says
};

// The counts are those of the files' own headers (BANK lines, NPTSZ, the fixtures' README).
const RealFile kRealFiles[] = {
    {"FullProf620_pbso4_D1A_2019-10-22.prf", 'p', 2910},
    {"PBSO4_CWN_noBANK_DBWS_neutron.dat", 'n', 2919},
    {"PBSO4.XRA", 'e', 6001},
    {"PBSO4.CWN", 'e', 2919},
    {"garnet.raw", 'e', 2679},
    {"NIST660CBI.gsas", 'e', 8378},
    {"LaMnO3_50k.gsas", 'e', 3296},
    {"Er2Ge2O7_op2112_Ge113_2K.gss", 'e', 2459},
    {"Tl2223E_RIETAN_BT1.int", 'e', 3300},
    {"BT86.raw", 'b', 2374},
    {"Cu3Au-1.raw", 'b', 3901},
    {"D1A5.dat", 'f', 1680},
    {"examples.xrdml", 'm', 3998},
};

long PointsKept(const PlotData& data) {
    return (data.kind == DataKind::RawPattern ? data.raw.lastPoint : data.scan.lastPoint) + 1L;
}

TEST(Capacity, EveryReaderKeepsWhatTheCapacityAsksAndSaysWhatTheFileHeld) {
    for (const RealFile& real : kRealFiles) {
        SCOPED_TRACE(real.name);
        const std::string bytes = testing::Fixture(std::string("real/") + real.name);
        ASSERT_FALSE(bytes.empty());
        const FileFormat* format = FormatOfCode(real.code);
        ASSERT_NE(format, nullptr);
        for (const int capacity : {100, 1000000}) {
            SCOPED_TRACE(capacity);
            InputFile file = testing::Image(bytes, real.code, std::nullopt, real.name);
            file.settings.maxPoints = capacity;
            const auto data = std::make_unique<PlotData>();
            ReportLines report;
            ASSERT_TRUE(format->read(file, *data, report).IsOk());
            const bool cut = real.points > capacity;
            EXPECT_EQ(PointsKept(*data), cut ? capacity : real.points);
            EXPECT_EQ(data->pointsInFile, cut ? real.points : 0);
        }
    }
}

// A pattern longer than the classic capacity goes into the viewer's state whole, and a later
// short one leaves nothing of it to be drawn.
TEST(Capacity, AWidePatternIsPutInPlaceWhole) {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += std::to_string(10.0 + i * 0.005) + " " + std::to_string(i % 7) + "\n";
    }
    testing::Reading r;
    r.state->reading.maxPoints = 20000;
    ASSERT_TRUE(r.Run(FormatOfCode('c')->read, testing::Image(text, 'c', std::nullopt, "a.xy")).IsOk());
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 19999);
    ASSERT_GE(r.state->pattern.yObs.size(), 20000U);
    EXPECT_FLOAT_EQ(r.state->pattern.yObs[19999], 19999 % 7);
    EXPECT_FLOAT_EQ(r.state->full.fullEnd, 10.0F + 19999 * 0.005F);
}

// 5000 reflections of three phases taking turns, rising from 10 to 14 degrees, in each
// refinement layout: all of them when the capacity allows (as --export asks), the classic 4096
// otherwise.
TEST(Capacity, EveryRefinementReaderKeepsEveryReflectionWhenAsked) {
    readerfiles::Pattern p;
    p.points = 201;
    p.phases = 3;
    p.reflections = 5000;
    const std::vector<readerfiles::Peak> peaks = readerfiles::Peaks(p);
    const std::string riet7 = readerfiles::Riet7PlotFile(p);
    const std::string sr4Data = readerfiles::Sr4DataFile(p, 'f');
    const std::string sr4Plot = readerfiles::Sr4PlotFile(p, 0, p.points - 1);
    const std::string gsasPlot = readerfiles::GsasPlotFile(p);
    const std::string gsasReflections =
        readerfiles::GsasReflectionFile(readerfiles::GsasReflections(p));
    // The column layout carries a reflection beside each point: as many points as that, on
    // the same range.
    readerfiles::Pattern dense = p;
    dense.points = 5001;
    dense.step = 0.0008;
    const std::string columns = readerfiles::FullProfColumns(dense);
    const std::string fixed = readerfiles::FullProfFixed(p);
    const struct {
        const char* layout;
        ReadFunction read;
        InputFile file;
    } kFiles[] = {
        {"RIET7 plot file", ReadRiet7PlotFile, testing::Image(riet7)},
        {"SR4 data and plot files", ReadSr4Files, testing::Image(sr4Data, 'f', sr4Plot)},
        {"GSAS plot and reflection files", ReadGsasFiles,
         testing::Image(gsasPlot, 'g', gsasReflections)},
        {"FullProf columns", ReadFullProfFile, testing::Image(columns)},
        {"FullProf fixed layout", ReadFullProfFile, testing::Image(fixed)},
    };
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.layout);
        for (const int capacity : {kMaxReflections, 10000000}) {
            SCOPED_TRACE(capacity);
            testing::Reading r;
            r.state->reading.maxReflections = capacity;
            ASSERT_TRUE(r.Run(f.read, f.file).IsOk()) << r.status.detail;
            const ReflectionList& list = r.state->reflections;
            if (capacity == kMaxReflections) {
                EXPECT_EQ(list.TotalCount(), kMaxReflections);
                continue;
            }
            EXPECT_EQ(r.reflectionCount, 5000);
            ASSERT_EQ(list.TotalCount(), 5000);
            EXPECT_EQ(list.PhaseRefCount(1), 1667);
            EXPECT_EQ(list.PhaseRefCount(3), 1666);
            // The highest reflection, the last of phase 2, wherever a reader puts it.
            const float highest = *std::max_element(list.refPos.begin(), list.refPos.begin() + 5000);
            EXPECT_NEAR(highest, peaks.back().twoTheta, 0.001);
        }
    }
}

// A FullProf file of 40 000 points has long blocks of counts: the values are the ones printed,
// and a damaged block gives the error of its first damaged line (the observed block's first).
// Lines 6 to 5005 hold the observed counts, 5006 to 10005 the calculated ones.
TEST(Capacity, LongBlocksOfCountsReadWholeAndTheirDamageNamed) {
    readerfiles::Pattern p;
    p.points = 40000;
    p.step = 0.0025;
    p.reflections = 300;
    const std::vector<readerfiles::Peak> peaks = readerfiles::Peaks(p);
    const std::string whole = readerfiles::FullProfFixed(p);
    // The offset of a line's first byte, 1-based.
    const auto lineAt = [&whole](int lineNo) {
        std::size_t at = 0;
        for (int n = 1; n < lineNo; ++n) {
            at = whole.find('\n', at) + 1;
        }
        return at;
    };
    const auto read = [](const std::string& image, testing::Reading& r) {
        r.state->reading.maxPoints = 100000;
        return r.Run(ReadFullProfFile, testing::Image(image));
    };
    {
        testing::Reading r;
        ASSERT_TRUE(read(whole, r).IsOk()) << r.status.detail;
        const PatternArrays& pattern = r.state->pattern;
        for (const int i : {0, 1, 7, 8, 19999, 20000, 39992, 39999}) {
            SCOPED_TRACE(i);
            const auto k = static_cast<std::size_t>(i);
            EXPECT_EQ(
                pattern.yObs[k],
                std::strtof(readerfiles::Format("%7.0f", readerfiles::Obs(p, peaks, i)).c_str(),
                            nullptr));
            EXPECT_EQ(
                pattern.yCalc[k],
                std::strtof(readerfiles::Format("%7.0f", readerfiles::Calc(p, peaks, i)).c_str(),
                            nullptr));
        }
    }
    const auto damaged = [&](std::initializer_list<int> lines, char with) {
        std::string image = whole;
        for (const int lineNo : lines) {
            image[lineAt(lineNo) + 3] = with;
        }
        return image;
    };
    struct Case {
        const char* what;
        std::string image;
        fixedio::ReadCode code;
        int line;
    };
    const Case cases[] = {
        {"a letter in the calculated block", damaged({7000}, 'x'), fixedio::ReadCode::BadField,
         7000},
        {"letters in both blocks", damaged({9000, 4000}, 'x'), fixedio::ReadCode::BadField, 4000},
        {"cut inside the calculated block", whole.substr(0, lineAt(8000)),
         fixedio::ReadCode::TooShort, 8000},
        {"cut inside the observed block", whole.substr(0, lineAt(300)), fixedio::ReadCode::TooShort,
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::Reading r;
        const fixedio::ReadStatus status = read(c.image, r);
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(status.line, c.line) << status.detail;
    }
    // A short line in the observed block reads as blanks for its missing fields: zeros, and the
    // calculated block where it was.
    std::string shortLine = whole;
    const std::size_t at = lineAt(100);
    shortLine.erase(at + 5 * 8, 3 * 8);  // fields 6 to 8 of the line
    testing::Reading r;
    ASSERT_TRUE(read(shortLine, r).IsOk()) << r.status.detail;
    EXPECT_EQ(r.state->pattern.yObs[94 * 8 + 5], 0.0F);
    EXPECT_EQ(
        r.state->pattern.yObs[94 * 8 + 4],
        std::strtof(readerfiles::Format("%7.0f", readerfiles::Obs(p, peaks, 94 * 8 + 4)).c_str(),
                    nullptr));
    EXPECT_EQ(
        r.state->pattern.yCalc[5],
        std::strtof(readerfiles::Format("%7.0f", readerfiles::Calc(p, peaks, 5)).c_str(), nullptr));
}

// A FullProf file that declares 12900 points and ends on its second line of counts, read
// with the export's capacity (found by the fuzzer): it is refused, and the last point it
// leaves stays within the arrays the read made room for.
TEST(Capacity, AFileEndingBeforeItsDeclaredPointsLeavesNoPointPastItsArrays) {
    const std::string bytes(
        "\000R:   P mna          .00\n31~11$05\n 155.455  10.000 0.05000           0\n"
        "   1  290000\n 00 0\n  220.00  1",
        101);
    InputFile file = testing::Image(bytes, 'p', std::nullopt, "cut.prf");
    file.settings.maxPoints = kLargestPattern;
    file.settings.maxReflections = kLargestPattern;
    const auto data = std::make_unique<PlotData>();
    ReportLines report;
    const fixedio::ReadStatus status = FormatOfCode('p')->read(file, *data, report);
    EXPECT_EQ(status.code, fixedio::ReadCode::TooShort);
    EXPECT_LT(data->scan.lastPoint, static_cast<int>(data->pattern.yObs.size()));
    EXPECT_LT(data->scan.lastPoint, static_cast<int>(data->pattern.yCalc.size()));
}

// A coded reflection of ten digits after a plain one on its line (found by the fuzzer: the
// fast path for whole numbers overflowed on it before it counted its digits): refused, its
// number too large, as the full rules read it.
TEST(Capacity, AReflectionCodeOfTenDigitsIsOutOfRange) {
    std::string bytes = testing::Fixture("real/FullProf620_pbso4_D1A_2019-10-22.prf");
    const std::size_t at = bytes.find(" 159416705 ");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 10, "2222222222");
    testing::Reading r;
    EXPECT_EQ(r.Run(ReadFullProfFile, testing::Image(bytes)).code, fixedio::ReadCode::BadField);
    EXPECT_NE(r.status.detail.find("number too large"), std::string::npos) << r.status.detail;
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// The report lines keep their columns for the classic counts and widen, with a blank before
// the number, for counts their fields cannot hold.
TEST(Capacity, ReportLinesNameLargeCountsWhole) {
    EXPECT_EQ(RawTruncationReportLine(9600), " Warning: Input points are truncated to 9600 points");
    EXPECT_EQ(RawTruncationReportLine(20000), " Warning: Input points are truncated to 20000 points");
    EXPECT_EQ(RawTruncationReportLine(1000000),
              " Warning: Input points are truncated to 1000000 points");
    EXPECT_EQ(PointLimitReportLine(9600), " Warning: only  9600 data points can be read in");
    EXPECT_EQ(PointLimitReportLine(100000), " Warning: only 100000 data points can be read in");
    EXPECT_EQ(ReflectionLimitReportLine(4096), " Warning: only  4096 reflections can be read in");
    EXPECT_EQ(PointsReportLine(2910), "  2910 data points");
    EXPECT_EQ(PointsReportLine(999999), "999999 data points");
    EXPECT_EQ(PointsReportLine(1234567), " 1234567 data points");
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// A file's radiation replaces the one in use only when the preferences can keep it (F8.5,
// below 100 angstrom): otherwise the next start would find asterisks and lose them all.
TEST(ApplyPlotData, FileWavelengthsTheSettingsCannotHoldAreNotTaken) {
    const struct {
        float lambda;
        float kept;
        const char* anode;
    } kCases[] = {{1.5F, 1.5F, "  "}, {99.99F, 99.99F, "  "}, {150.0F, 1.54051F, "Cu"},
                  {0.0F, 1.54051F, "Cu"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.lambda);
        testing::Reading r;
        r.state->scan.Wavelength(2) = 1.54051F;
        r.state->input.anodeSymbol.Assign("Cu");
        const auto data = std::make_unique<PlotData>();
        data->kind = DataKind::RawPattern;
        data->raw = {10.0F, 0.5F, 11.0F, 2};
        data->hasWavelengths = true;
        data->scan.wavelength.fill(c.lambda);
        ApplyPlotData(std::move(*data), 1, *r.state);
        EXPECT_FLOAT_EQ(r.state->scan.Wavelength(2), c.kept);
        EXPECT_EQ(std::string(r.state->input.anodeSymbol.View()), c.anode);
    }
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// Numbers of free-format files read as the C library reads them (correctly rounded), plain
// decimals and the rest alike, and what is no number refused.
TEST(ItemValue, ReadsEveryNumberAsTheLibraryRoundsIt) {
    for (const char* text :
         {"0", "-0", "1234", "-0.0125", "10.", ".5", "+7.25", "0.001", "00042.50",
          "123456789012345", "1234567890123456789", "0.1", "0.3", "2.675", "9.999999999999999",
          "1e3", "-2.5E-4", "3.14159265358979323846", "0.0000000000000000000000123",
          "4503599627370497.5"}) {
        SCOPED_TRACE(text);
        double value = -1.0;
        ASSERT_TRUE(ItemValue(text, value));
        const double expected = std::strtod(text, nullptr);
        EXPECT_EQ(value, expected);
        EXPECT_EQ(std::signbit(value), std::signbit(expected));
    }
    for (const char* text : {"", ".", "-", "1.2.3", "12a", "--1", "nan", "inf"}) {
        SCOPED_TRACE(text);
        double value = -1.0;
        EXPECT_FALSE(ItemValue(text, value));
    }
}

}  // namespace
}  // namespace viewer
