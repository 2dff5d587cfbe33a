// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/bruker_raw_reader.h"

#include <charconv>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_input/bruker_raw_images.h"
#include "tests/viewer_input/reader_test_support.h"

namespace viewer {
namespace {

using fixedio::ReadCode;
using testing::Fixture;
using testing::RawRange;
using testing::RawV1;
using testing::RawV2;
using testing::RawV3;
using testing::Reading;

// What the UXD conversion of a RAW file says, read here with nothing of the reader: the keys
// by name, then the 2-theta and count lines after _2THETACOUNTS.
struct UxdText {
    double start = 0.0;
    double step = 0.0;
    double alpha1 = 0.0;
    double alpha2 = 0.0;
    std::vector<double> counts;
};

// Parses with std::from_chars, which reads only the longest leading number and ignores what
// follows, so a trailing '\r' or blank passes. A text with no number at all fails the expectation
// and returns the starting -1.0.
double Number(std::string_view text) {
    double value = -1.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(ec, std::errc()) << text;
    return value;
}

// Reads the UXD text without the reader under test, so a fault in the reader cannot also bend the
// values it is checked against.
UxdText ReadUxdByHand(const std::string& text) {
    UxdText out;
    const auto key = [&text](const std::string& name) {
        // The key must follow a newline, so a key on the very first line of the text is not found.
        const std::size_t at = text.find("\n" + name + "=");
        EXPECT_NE(at, std::string::npos) << name;
        // Skips the leading newline and the '='. For "\n_START=22.0\n" found at `at`, the name is
        // 6 characters, so `from` is at + 8, the '2'.
        const std::size_t from = at + name.size() + 2;
        // The value runs to the next newline. If none follows, substr stops at the end of the
        // text.
        return Number(std::string_view(text).substr(from, text.find('\n', from) - from));
    };
    out.start = key("_START");
    out.step = key("_STEPSIZE");
    out.alpha1 = key("_WL1");
    out.alpha2 = key("_WL2");
    // 14 is the length of "_2THETACOUNTS\n", so `at` is the first byte of the first
    // "angle<TAB>count" line.
    std::size_t at = text.find("_2THETACOUNTS\n") + 14;
    while (at < text.size()) {
        const std::size_t tab = text.find('\t', at);
        const std::size_t end = text.find('\n', at);
        // Only the count after the tab is kept. The angles are not read, because the grid comes
        // from _START and _STEPSIZE.
        out.counts.push_back(Number(std::string_view(text).substr(tab + 1, end - tab - 1)));
        at = end + 1;
    }
    return out;
}

// Both readers of BT86 against the UXD text: the grid and wavelengths to the UXD's six
// decimals, every count exactly.
TEST(BrukerRawReader, Version3FileAndItsUxdConversionHoldTheSameValues) {
    // The reference values come first, and both readers below are held to the same ones.
    const UxdText uxd = ReadUxdByHand(Fixture("real/BT86_.UXD"));
    ASSERT_EQ(uxd.counts.size(), 2374U);
    // Each reader is given a pointer to its function, so one loop body checks both files.
    const struct {
        const char* file;
        ReadFunction read;
    } kFiles[] = {{"real/BT86.raw", ReadBrukerRawFile}, {"real/BT86_.UXD", ReadUxdFile}};
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.file);
        const std::string image = Fixture(f.file);
        Reading r;
        r.status = r.Run(f.read, testing::Image(image, ' '));
        ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
        EXPECT_EQ(r.kind, DataKind::RawPattern);
        const ViewerState& s = *r.state;
        // 5e-7 is half a unit in the sixth decimal that the UXD text prints.
        EXPECT_NEAR(s.plots.PlotStart(1), uxd.start, 5e-7);
        EXPECT_NEAR(s.plots.PlotStep(1), uxd.step, 5e-7);
        // PlotLastPoint is the 0-based index of the last point, so adding 1 gives the number of
        // points.
        ASSERT_EQ(s.plots.PlotLastPoint(1) + 1, static_cast<int>(uxd.counts.size()));
        for (std::size_t i = 0; i < uxd.counts.size(); ++i) {
            ASSERT_EQ(s.pattern.RawPlot(1)[i], uxd.counts[i]) << "step " << i;
        }
        // Wavelength(2) and Wavelength(3) hold K-alpha1 and K-alpha2, as the next test checks
        // against the values written into the file.
        EXPECT_NEAR(s.scan.Wavelength(2), uxd.alpha1, 5e-7);
        EXPECT_NEAR(s.scan.Wavelength(3), uxd.alpha2, 5e-7);
        EXPECT_TRUE(s.input.anodeSymbol.IsBlank());
        // Each file holds a single range and fewer points than are kept, so nothing is reported.
        EXPECT_TRUE(r.report.empty());
    }
}

// Values read by hand from the hex dumps of the files.
TEST(BrukerRawReader, RealVersion3Files) {
    // clang-format off
    const struct {
        // `points` is the number of steps, `first` and `last` are the 2-theta of the ends, and
        // `counts` are the first three counts.
        const char* file; int points; float first; float step; float last;
        // A null `report` means the report is not checked.
        float counts[3]; float lastCount; const char* report;
    } kCases[] = {
        {"real/Cu3Au-1.raw", 3901, 22.0F, 0.02F, 100.0F, {48, 24, 38}, 11,
         nullptr},
        {"real/format1.raw",  101, 10.0F, 0.1F,   20.0F, {10,  1,  3},  9,
         " Range 1 of 3 shown; the others: 30.000-35.000, 40.000-45.000"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        const std::string image = Fixture(c.file);
        // The recogniser is given the plain bytes before the read, as a file of unknown type would
        // be.
        ASSERT_TRUE(RecogniseBrukerRawFile(image));
        Reading r;
        r.status = r.Run(ReadBrukerRawFile, testing::Image(image, 'b'));
        ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
        const ViewerState& s = *r.state;
        ASSERT_EQ(s.plots.PlotLastPoint(1), c.points - 1);
        EXPECT_FLOAT_EQ(s.plots.PlotStart(1), c.first);
        EXPECT_FLOAT_EQ(s.plots.PlotStep(1), c.step);
        // The end is derived as start + step × (points − 1): 22 + 0.02 × 3900 = 100 for Cu3Au-1
        // and 10 + 0.1 × 100 = 20 for format1. The 1e-3 tolerance covers float rounding.
        EXPECT_NEAR(s.plots.PlotEnd(1), c.last, 1e-3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.pattern.RawPlot(1)[static_cast<std::size_t>(i)], c.counts[i]);
        }
        EXPECT_EQ(s.pattern.RawPlot(1)[static_cast<std::size_t>(c.points - 1)], c.lastCount);
        if (c.report != nullptr) {
            EXPECT_TRUE(r.Reports(c.report)) << (r.report.empty() ? "" : r.report.front());
        }
    }
}

// Versions 1 and 2 built from their layouts: the first range shown, the others listed, the
// K-alpha lines of the file.
TEST(BrukerRawReader, Versions1And2ShowTheFirstRangeAndListTheOthers) {
    // The ranges end at 5 + 0.05 × 3 = 5.15, 20 + 0.5 × 2 = 21 and 40 + 1 × 1 = 41, which is where
    // the ranges in the report lines below come from.
    const std::vector<RawRange> ranges = {
        {5.0F, 0.05F, {7, 8, 9, 10}}, {20.0F, 0.5F, {1, 2, 3}}, {40.0F, 1.0F, {4, 5}}};
    // clang-format off
    const struct { const char* name; std::string image; float alpha1; float alpha2; } kCases[] = {
        {"version 1", RawV1(ranges), 1.5406F, 1.54439F},
        {"version 1, mark repeated", RawV1(ranges, 0.70932F, 0.71361F, true), 0.70932F, 0.71361F},
        {"version 2", RawV2(ranges), 1.78897F, 1.79285F},
        {"version 2, longer headers", RawV2(ranges, 64), 1.78897F, 1.79285F},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RecogniseBrukerRawFile(c.image));
        Reading r;
        r.status = r.Run(ReadBrukerRawFile, testing::Image(c.image, 'b'));
        ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
        const ViewerState& s = *r.state;
        // The first range has four counts, so its last index is 3.
        EXPECT_EQ(s.plots.PlotLastPoint(1), 3);
        EXPECT_FLOAT_EQ(s.plots.PlotStart(1), 5.0F);
        EXPECT_FLOAT_EQ(s.plots.PlotStep(1), 0.05F);
        EXPECT_EQ(s.pattern.RawPlot(1)[0], 7.0F);
        EXPECT_EQ(s.pattern.RawPlot(1)[3], 10.0F);
        // Version 1 writes the wavelengths it is given, while version 2 always writes its fixed Co
        // pair, hence the per-case expectations.
        EXPECT_EQ(s.scan.Wavelength(2), c.alpha1);
        EXPECT_EQ(s.scan.Wavelength(3), c.alpha2);
        // Without an average in the file: K-alpha1 and K-alpha2 weighted 2:1.
        EXPECT_NEAR(s.scan.Wavelength(1), (2.0 * c.alpha1 + c.alpha2) / 3.0, 1e-6);
        // For Cu the weighted average is (2 × 1.5406 + 1.54439) / 3 ≈ 1.54186.
        EXPECT_TRUE(r.Reports(" Range 1 of 3 shown; the others: 20.000-21.000, 40.000-41.000"));

        // --scan 3 shows the last range; the others are listed in file order.
        Reading third;
        // The range to show is chosen on the state before the read. It counts from 1, so 3 is the
        // last range.
        third.state->reading.scanNo = 3;
        ASSERT_TRUE(third.Run(ReadBrukerRawFile, testing::Image(c.image, 'b')).IsOk());
        // Range 3 holds two counts, so its last index is 1 and its second count is 5.
        EXPECT_EQ(third.state->plots.PlotLastPoint(1), 1);
        EXPECT_FLOAT_EQ(third.state->plots.PlotStart(1), 40.0F);
        EXPECT_EQ(third.state->pattern.RawPlot(1)[1], 5.0F);
        EXPECT_TRUE(third.Reports(" Range 3 of 3 shown; the others: 5.000-5.150, 20.000-21.000"));
        Reading fourth;
        // One past the last range is refused, and the detail names how many ranges the file holds.
        fourth.state->reading.scanNo = 4;
        EXPECT_EQ(fourth.Run(ReadBrukerRawFile, testing::Image(c.image, 'b')).detail,
                  "the file has no range 4 (it holds 3 ranges)");
    }
}

TEST(BrukerRawReader, WavelengthsOnlyWhenPlausibleAndOnlyFromPlotOne) {
    const std::vector<RawRange> one = {{5.0F, 0.05F, {7, 8}}};
    {
        SCOPED_TRACE("no wavelengths");
        Reading r;
        // Zero wavelengths are not taken: K-alpha1 stays at 1.54056 and the anode stays Cu.
        ASSERT_TRUE(r.Run(ReadBrukerRawFile, testing::Image(RawV1(one, 0.0F, 0.0F))).IsOk());
        EXPECT_EQ(r.state->scan.Wavelength(2), 1.54056F);
        EXPECT_EQ(r.state->input.anodeSymbol.View(), "Cu");
    }
    {
        SCOPED_TRACE("K-alpha2 missing: a monochromator");
        Reading r;
        // A zero K-alpha2 is read as a single line, so K-alpha2 and the average both take
        // K-alpha1.
        ASSERT_TRUE(r.Run(ReadBrukerRawFile, testing::Image(RawV1(one, 1.5406F, 0.0F))).IsOk());
        EXPECT_EQ(r.state->scan.Wavelength(3), 1.5406F);
        EXPECT_EQ(r.state->scan.Wavelength(1), 1.5406F);
    }
    {
        SCOPED_TRACE("as raw plot 2");
        Reading r;
        ASSERT_TRUE(
            r.Run(ReadBrukerRawFile, testing::Image(RawV2({{5.0F, 0.05F, {7, 8}}})), 2).IsOk());
        EXPECT_EQ(r.state->scan.Wavelength(2), 1.54056F);
        EXPECT_EQ(r.state->plots.PlotStart(2), 5.0F);
    }
}

TEST(BrukerRawReader, KeepsFirst9600PointsAndSaysSo) {
    const std::vector<float> counts(9700, 3.0F);
    Reading r;
    ASSERT_TRUE(
        r.Run(ReadBrukerRawFile, testing::Image(RawV3({{10.0F, 0.01F, counts}}, 8))).IsOk());
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 9599);
    // 10 + 0.01 × 9599 = 105.99, the end of the points that are kept rather than of the 9700
    // written.
    EXPECT_NEAR(r.state->plots.PlotEnd(1), 105.99F, 1e-3);
    EXPECT_TRUE(r.Reports(" Warning: Input points are truncated to 9600 points"));
}

// A damaged later range leaves the first one shown; damage up to the first one fails.
TEST(BrukerRawReader, DamagedFilesGiveAStatusThatSaysWhy) {
    const std::vector<RawRange> two = {{10.0F, 0.1F, {1, 2, 3}}, {30.0F, 0.2F, {4, 5, 6}}};
    // Two ranges: the range headers start at 712 and 1028, and the file ends at 1344, right after
    // range 2's three counts.
    const std::string v3 = RawV3(two);
    // Returns a copy with four little-endian bytes replaced at `at`, so each case damages exactly
    // one field of the intact image.
    const auto withU32 = [](std::string image, std::size_t at, std::uint32_t v) {
        testing::RawImage patch;
        patch.U32(0, v);
        image.replace(at, 4, patch.Bytes());
        return image;
    };
    const auto withF64 = [](std::string image, std::size_t at, double v) {
        testing::RawImage patch;
        patch.F64(0, v);
        image.replace(at, 8, patch.Bytes());
        return image;
    };
    // A version-4 mark followed by zeros. In v3 the table's offsets name fields that RawV3 writes:
    // 12 is the range count, 712 the first range's header length, +4 its count of steps, +176 its
    // step and +256 its supplementary length.
    const std::string v4 = "RAW4.00" + std::string(2000, '\0');
    const std::vector<float> counts20(20, 1.0F);
    // clang-format off
    const struct { const char* name; std::string image; ReadCode code; const char* detail; } kCases[] = {
        {"version 4",               v4,                                  ReadCode::BadField,  "version 4"},
        {"no mark",                 "RAW3" + v3.substr(4),               ReadCode::NotRecognised, ""},
        {"no ranges",               withU32(v3, 12, 0),                  ReadCode::BadField,  "no ranges"},
        {"absurd number of ranges", withU32(v3, 12, 0xFFFFFFFF),         ReadCode::BadField,  "ranges, more than"},
        {"header too short",        withU32(v3, 712, 100),               ReadCode::BadField,  "header of 100 bytes"},
        {"absurd header length",    withU32(v3, 712, 0x7FFFFFFF),        ReadCode::BadField,  "header of 2147483647"},
        {"absurd supplement",       withU32(v3, 712 + 256, 0xFFFFFFF0),  ReadCode::BadField,  "supplementary"},
        {"absurd count",            withU32(v3, 712 + 4, 0x40000000),    ReadCode::Truncated, "1073741824 counts"},
        {"one step",                withU32(v3, 712 + 4, 1),             ReadCode::BadField,  "two"},
        {"header cut",              v3.substr(0, 700),                   ReadCode::Truncated, "header"},
        {"version 1 cut",           RawV1(two).substr(0, 160),           ReadCode::Truncated, "range 1"},
        {"version 2 header length", RawV2({{1, 1, counts20}}, 20),       ReadCode::BadField,  "header of 20"},
        {"step not positive",       RawV2({{10.0F, 0.0F, {1, 2}}}),      ReadCode::BadField,  "grid"},
        // A step of a double that is 0 as a single, or too small to move 2-theta in one.
        {"step below singles",      withF64(v3, 712 + 176, 5e-324),      ReadCode::BadField,  "grid"},
        {"step lost beside start",  withF64(v3, 712 + 176, 1e-9),        ReadCode::BadField,  "grid"},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Reading r;
        r.status = r.Run(ReadBrukerRawFile, testing::Image(c.image, 'b'));
        EXPECT_EQ(r.status.code, c.code);
        EXPECT_NE(r.status.detail.find(c.detail), std::string::npos) << r.status.detail;
        // Every refused file leaves plot 1 with last index 0.
        EXPECT_EQ(r.state->plots.PlotLastPoint(1), 0);
    }
    // Range 2 cut inside its counts.
    Reading r;
    // Dropping the last two bytes cuts range 2's final count. Range 1 is still shown with its
    // three points, and a single warning names range 2.
    ASSERT_TRUE(r.Run(ReadBrukerRawFile, testing::Image(v3.substr(0, v3.size() - 2))).IsOk());
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 2);
    ASSERT_EQ(r.report.size(), 1U);
    // rfind at position 0 is a prefix test: the reason after the colon is not fixed here.
    EXPECT_EQ(r.report[0].rfind(" Warning: range 2 cannot be read:", 0), 0U) << r.report[0];
}

TEST(UxdReader, ReadsEitherKindOfCountBlockAndListsTheOtherRanges) {
    // Pairs layout with CRLF lines: an angle, a tab and a count on each line, and two ranges, each
    // opened by a "Data for Range number" comment.
    const std::string pairs =
        "; converted\r\n_WL1=0.709300\r\n_WL2=0.713590\r\n; (Data for Range number 1)\r\n"
        "_STEPSIZE=0.020000\r\n_2THETA=10.000000\r\n_2THETACOUNTS\r\n"
        "10.00\t5\r\n10.02\t6\r\n10.04\t7\r\n"
        "; (Data for Range number 2)\r\n_STEPSIZE=0.1\r\n_2THETA=50.0\r\n_2THETACOUNTS\r\n"
        "50.0\t1\r\n50.1\t2\r\n";
    // Counts layout: values separated by blanks and split across lines as they come, with no
    // angles.
    const std::string counts =
        "_FILEVERSION=1\n_START=10.0\n_STEPSIZE=0.02\n_STEPCOUNT=3\n_COUNTS\n5 6\n  7\n";
    for (const std::string& image : {pairs, counts}) {
        SCOPED_TRACE(image);
        ASSERT_TRUE(RecogniseUxdFile(image));
        Reading r;
        r.status = r.Run(ReadUxdFile, testing::Image(image, 'u'));
        ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
        const ViewerState& s = *r.state;
        EXPECT_EQ(s.plots.PlotLastPoint(1), 2);
        EXPECT_FLOAT_EQ(s.plots.PlotStart(1), 10.0F);
        EXPECT_FLOAT_EQ(s.plots.PlotStep(1), 0.02F);
        EXPECT_EQ(s.pattern.RawPlot(1)[0], 5.0F);
        EXPECT_EQ(s.pattern.RawPlot(1)[2], 7.0F);
        // Only the pairs text carries _WL1, and only it has a second range.
        if (image == pairs) {
            EXPECT_EQ(s.scan.Wavelength(2), 0.7093F);
            // Range 2 ends at 50.0 + 0.1 × 1 = 50.1.
            EXPECT_TRUE(r.Reports(" Range 1 of 2 shown; the others: 50.000-50.100"));
            Reading second;
            second.state->reading.scanNo = 2;
            ASSERT_TRUE(second.Run(ReadUxdFile, testing::Image(image, 'u')).IsOk());
            EXPECT_FLOAT_EQ(second.state->plots.PlotStart(1), 50.0F);
            EXPECT_EQ(second.state->pattern.RawPlot(1)[1], 2.0F);
            // Range 1 of the pairs text ends at 10 + 0.02 × 2 = 10.04.
            EXPECT_TRUE(second.Reports(" Range 2 of 2 shown; the others: 10.000-10.040"));
        } else {
            EXPECT_EQ(s.input.anodeSymbol.View(), "Cu");
            EXPECT_TRUE(r.report.empty());
        }
    }
}

TEST(UxdReader, DamagedFilesGiveAStatusThatSaysWhy) {
    const std::string head = "_START=10.0\n_STEPSIZE=0.02\n";
    // clang-format off
    const struct { const char* name; std::string image; ReadCode code; int line; const char* report; } kCases[] = {
        {"letter in a count",   head + "_COUNTS\n5 6x\n",                      ReadCode::BadField, 4, nullptr},
        {"letter in a key",     "_STEPSIZE=0.0x2\n_START=1\n_COUNTS\n1 2\n",   ReadCode::BadField, 1, nullptr},
        {"no count block",      head,                                           ReadCode::TooShort, 2, nullptr},
        {"one value",           head + "_COUNTS\n5\n",                          ReadCode::TooShort, 3, nullptr},
        {"unknown block",       head + "_IMAGE\n5 6\n",                         ReadCode::BadField, 3, nullptr},
        {"counts before block", head + "5 6\n",                                 ReadCode::BadField, 3, nullptr},
        {"no step",             "_START=10\n_COUNTS\n5 6\n",                    ReadCode::BadField, 2, nullptr},
        {"step not positive",   "_START=10\n_STEPSIZE=-0.1\n_COUNTS\n5 6\n",    ReadCode::BadField, 3, nullptr},
        {"angle off the grid",  head + "_2THETACOUNTS\n10.00 1\n10.02 1\n10.055 1\n", ReadCode::BadField, 6, nullptr},
        {"no value beside 2-theta", head + "_2THETACOUNTS\n10.00 1\n10.02\n",  ReadCode::BadField, 5, nullptr},
        {"more than _STEPCOUNT", head + "_STEPCOUNT=2\n_COUNTS\n5 6 7\n",      ReadCode::BadField, 4, nullptr},
        {"fewer than _STEPCOUNT", head + "_STEPCOUNT=4\n_COUNTS\n5 6 7\n",     ReadCode::Ok,       0,
         " Warning: the file ends after 3 of 4 points"},
        {"Ctrl-Z ends the file", head + "_COUNTS\n5 6\n\x1A" "7 x\n",          ReadCode::Ok,       0, nullptr},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Reading r;
        r.status = r.Run(ReadUxdFile, testing::Image(c.image, 'u'));
        EXPECT_EQ(r.status.code, c.code) << r.status.detail;
        EXPECT_EQ(r.status.line, c.line);
        if (c.report != nullptr) {
            EXPECT_TRUE(r.Reports(c.report));
        }
    }
}

TEST(UxdReader, KeepsFirst9600PointsAndSaysSo) {
    // The start is given by _2THETA rather than _START, as in the pairs text above.
    std::string image = "_2THETA=5\n_STEPSIZE=0.01\n_COUNTS\n";
    for (int i = 0; i < 9700; ++i) {
        image += "3\n";
    }
    Reading r;
    ASSERT_TRUE(r.Run(ReadUxdFile, testing::Image(image, 'u')).IsOk());
    // Of the 9700 lines only the first 9600 are kept, so the last index is 9599.
    EXPECT_EQ(r.state->plots.PlotLastPoint(1), 9599);
    EXPECT_TRUE(r.Reports(" Warning: Input points are truncated to 9600 points"));
}

}  // namespace
}  // namespace viewer
