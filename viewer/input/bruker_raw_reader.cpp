// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/bruker_raw_reader.h"

// RAW files are little-endian; each version keeps its ranges differently (offsets in bytes):
//
//   version 1 "RAW "     ranges from 4: n (u32) at 0, step (R4) at 8, start 2-theta (R4) at 20,
//                        K-alpha1, K-alpha2 (R4) at 68, 72, "another range follows" (u32) at
//                        148, the n counts (R4) from 152
//   version 2 "RAW2"     number of ranges (u16) at 4, K-alpha1, K-alpha2 (R4) at 190, 194, ratio
//                        at 198; ranges from 256: header length h (u16) at 0, n (u16) at 2,
//                        step (R4) at 12, start (R4) at 16, the counts from h
//   version 3 "RAW1.01"  a 712-byte header: status (u32) at 8, number of ranges (u32) at 12,
//                        K-alpha average, 1, 2, K-beta, ratio (R8) from 616; each range a header
//                        of its length (u32 at 0, 304) with n (u32) at 4, start 2-theta (R8) at
//                        16, step (R8) at 176, a supplementary size (u32) at 256, then that
//                        many bytes and the counts
//
// The UXD file, the same data as text:
//
// ; (Data for Range number 1)
// _STEPSIZE=0.015592
// _2THETA=3.000000
// _2THETACOUNTS
// 3.000   187
// 3.016   183

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fixedio/byte_cursor.h"
#include "fixedio/fixedio.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/raw_data_reader.h"

namespace viewer {

namespace {

using fixedio::ByteCursor;
using fixedio::LineCursor;
using fixedio::ReadCode;
using fixedio::ReadStatus;

// One range of a file: its grid, and where its counts are.
struct Range {
    double start = 0.0;  // 2-theta of the first step
    double step = 0.0;
    std::size_t count = 0;
    std::size_t countsOffset = 0;  // RAW: byte offset of the first count
};

// As the file gives them; 0 where it has none.
struct FileWavelengths {
    double average = 0.0;
    double alpha1 = 0.0;
    double alpha2 = 0.0;
    double beta = 0.0;
    double ratio = 0.0;  // K-alpha2 / K-alpha1 intensity
};

// X-ray tubes run from silver (0.56 A) to chromium (2.29 A); zeros, the "unknown" marks of the
// angles (-1e6) and garbage fall outside.
bool IsPlausibleWavelength(double lambda) {
    return lambda > 0.2 && lambda < 3.0;
}

// K-alpha1 and K-alpha2 of the file as the four lines of the radiation; nothing when K-alpha1
// is missing. A missing K-alpha2 (a monochromator) is K-alpha1, and lines the file lacks are
// made from those two: the average weighted by the intensity ratio (2:1 without one), K-beta
// as K-alpha1.
void SetWavelengths(const FileWavelengths& w, PlotData& out) {
    if (!IsPlausibleWavelength(w.alpha1)) {
        return;
    }
    const double alpha2 =
        IsPlausibleWavelength(w.alpha2) && std::abs(w.alpha2 - w.alpha1) < 0.02 * w.alpha1
            ? w.alpha2
            : w.alpha1;
    const double ratio = w.ratio > 0.0 && w.ratio <= 1.0 ? w.ratio : 0.5;
    double average = (w.alpha1 + ratio * alpha2) / (1.0 + ratio);
    if (w.average >= std::min(w.alpha1, alpha2) && w.average <= std::max(w.alpha1, alpha2)) {
        average = w.average;
    }
    const double beta = IsPlausibleWavelength(w.beta) && w.beta < w.alpha1 ? w.beta : w.alpha1;
    out.scan.Wavelength(1) = static_cast<float>(average);
    out.scan.Wavelength(2) = static_cast<float>(w.alpha1);
    out.scan.Wavelength(3) = static_cast<float>(alpha2);
    out.scan.Wavelength(4) = static_cast<float>(beta);
    out.hasWavelengths = true;
}

// The grid of the range shown: at least two steps, rising, within what the drawing maps. The
// plot keeps it in singles, where a step of a double may vanish or be lost beside the start.
ReadStatus CheckGrid(const Range& range, int rangeNo, int lineNo) {
    const std::string name = "range " + std::to_string(rangeNo);
    if (range.count < 2) {
        return ReadFailure(ReadCode::BadField, lineNo, name + " has fewer than two steps");
    }
    const int lastPoint = static_cast<int>(std::min<std::size_t>(range.count - 1, 100000000));
    const bool isFinite = std::isfinite(range.start) && std::isfinite(range.step) &&
                          std::abs(range.start) < 1.0e30 && std::abs(range.step) < 1.0e30;
    const auto start = static_cast<float>(isFinite ? range.start : 0.0);
    const auto step = static_cast<float>(isFinite ? range.step : 0.0);
    if (!isFinite || !GridIsUsable(start, step, lastPoint) ||
        !(start + step * static_cast<float>(lastPoint) > start)) {
        return ReadFailure(ReadCode::BadField, lineNo,
                           name + " has no usable 2-theta grid (start " +
                               std::to_string(range.start) + ", step " +
                               std::to_string(range.step) + ")");
    }
    return {};
}

// Keeps the first range as the raw pattern on its grid: `values` holds its first counts, at
// least two and as many as the capacity takes of range.count.
void SetFirstRange(const Range& range,
                   const std::vector<float>& values,
                   const InputFile& file,
                   PlotData& out,
                   ReportLines& report) {
    const long kept = KeepPoints(static_cast<long>(range.count), static_cast<long>(values.size()),
                                 file, out);
    const auto count = std::min(static_cast<std::size_t>(kept), values.size());
    if (out.pointsInFile > 0) {
        report.push_back(RawTruncationReportLine(file.settings.maxPoints));
    }
    std::copy_n(values.begin(), count, out.pattern.yObs.begin());
    const auto start = static_cast<float>(range.start);
    const auto step = static_cast<float>(range.step);
    SetRawPattern(start, step, start + static_cast<float>(count - 1) * step, count, out);
}

std::string Angle(double value) {
    if (!std::isfinite(value) || std::abs(value) > 1.0e6) {
        return "?";
    }
    std::string text = fixedio::FormatReal(fixedio::F(12, 3), value);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// " Range 1 of 3 shown; the others: 30.000-35.000, 40.000-50.000": the ranges not shown, so
// that the user knows what --scan may ask for.
void ReportOtherRanges(const std::vector<Range>& ranges, std::size_t shown, ReportLines& report) {
    if (ranges.size() < 2) {
        return;
    }
    constexpr std::size_t kListed = 4;  // what fits a line of the text screen
    std::string line = " Range " + std::to_string(shown + 1) + " of " +
                       std::to_string(ranges.size()) + " shown; the others:";
    std::size_t listed = 0;
    for (std::size_t i = 0; i < ranges.size() && listed < kListed; ++i) {
        if (i == shown) {
            continue;
        }
        const Range& r = ranges[i];
        const double last = r.start + static_cast<double>(r.count == 0 ? 0 : r.count - 1) * r.step;
        line += (listed == 0 ? " " : ", ") + Angle(r.start) + "-" + Angle(last);
        ++listed;
    }
    if (ranges.size() > kListed + 1) {
        line += ", ...";
    }
    report.push_back(line);
}

// The index of the range --scan asks for (the first when none), or a failure naming what the
// file holds.
ReadStatus ChooseRange(const InputFile& file, std::size_t count, std::size_t& chosen) {
    chosen = file.settings.scanNo > 0 ? static_cast<std::size_t>(file.settings.scanNo - 1) : 0;
    if (chosen < count) {
        return {};
    }
    return ReadFailure(ReadCode::BadField, 0,
                       "the file has no range " + std::to_string(chosen + 1) + " (it holds " +
                           std::to_string(count) + (count == 1 ? " range)" : " ranges)"));
}

// ---- RAW ----

enum class RawVersion { None, V1, V2, V3, V4 };

RawVersion VersionOf(std::string_view image) {
    if (image.starts_with("RAW1.01")) {
        return RawVersion::V3;
    }
    if (image.starts_with("RAW4.00")) {
        return RawVersion::V4;
    }
    if (image.starts_with("RAW2")) {
        return RawVersion::V2;
    }
    if (image.starts_with("RAW ")) {
        return RawVersion::V1;
    }
    return RawVersion::None;
}

constexpr std::size_t kCountBytes = 4;
// "RAW " as a little-endian word: some version 1 files repeat the mark before later ranges.
constexpr std::uint32_t kRawMarkWord = 0x20574152U;
constexpr std::size_t kV1RangeHeaderBytes = 152;
constexpr std::size_t kV2FileHeaderBytes = 256;
constexpr std::size_t kV2RangeFieldBytes = 48;  // the range header fields end here
constexpr std::size_t kV3FileHeaderBytes = 712;
constexpr std::size_t kV3RangeHeaderBytes = 304;

ReadStatus BadAt(std::size_t offset, std::string detail) {
    ReadStatus status = ReadFailure(ReadCode::BadField, 0, std::move(detail));
    status.offset = static_cast<long>(offset);
    return status;
}

ReadStatus TruncatedAt(std::size_t offset, std::string detail) {
    ReadStatus status = ReadFailure(ReadCode::Truncated, 0, std::move(detail));
    status.offset = static_cast<long>(offset);
    return status;
}

// Takes the n counts of a range after its header, checked against the bytes left.
ReadStatus TakeCounts(ByteCursor& in, int rangeNo, Range& range) {
    const std::size_t bytes = range.count * kCountBytes;
    if (bytes > in.Remaining()) {
        return TruncatedAt(in.Offset(), "range " + std::to_string(rangeNo) + " holds " +
                                            std::to_string(range.count) +
                                            " counts, but the file ends " +
                                            std::to_string(in.Remaining()) + " bytes on");
    }
    range.countsOffset = in.Offset();
    (void)in.Skip(bytes);
    return {};
}

// A range walker: reads range `rangeNo` at the cursor and leaves the cursor after it; `more`
// says whether another range follows (version 1 marks it in each range).
struct RawLayout {
    RawVersion version = RawVersion::None;
    std::size_t declaredRanges = 0;  // 0: the ranges say themselves (version 1)
    FileWavelengths wavelengths;
};

ReadStatus ReadV1Range(ByteCursor& in, int rangeNo, Range& range, bool& more, RawLayout& layout) {
    const std::size_t at = in.Offset();
    std::uint32_t steps = 0;
    if (!in.ReadU32(steps)) {
        return in.PastEnd("range " + std::to_string(rangeNo));
    }
    if (rangeNo > 1 && steps == kRawMarkWord && !in.ReadU32(steps)) {
        return in.PastEnd("range " + std::to_string(rangeNo));
    }
    if (in.Remaining() < kV1RangeHeaderBytes - 4) {
        return TruncatedAt(at,
                           "the file ends inside the header of range " + std::to_string(rangeNo));
    }
    float step = 0.0F;
    float start = 0.0F;
    float alpha1 = 0.0F;
    float alpha2 = 0.0F;
    std::uint32_t follows = 0;
    (void)(in.Skip(4) && in.ReadF32(step) && in.Skip(8) && in.ReadF32(start) && in.Skip(44) &&
           in.ReadF32(alpha1) && in.ReadF32(alpha2) && in.Skip(72) && in.ReadU32(follows));
    if (rangeNo == 1) {
        layout.wavelengths.alpha1 = alpha1;
        layout.wavelengths.alpha2 = alpha2;
    }
    range.start = start;
    range.step = step;
    range.count = steps;
    if (follows > 1) {
        return BadAt(at + 148, "range " + std::to_string(rangeNo) + " has no valid end mark (" +
                                   std::to_string(follows) + ")");
    }
    more = follows == 1;
    return TakeCounts(in, rangeNo, range);
}

ReadStatus ReadV2Range(ByteCursor& in, int rangeNo, Range& range, bool& more) {
    const std::size_t at = in.Offset();
    const std::size_t left = in.Remaining();
    std::uint16_t headerLength = 0;
    std::uint16_t steps = 0;
    float step = 0.0F;
    float start = 0.0F;
    if (left < kV2RangeFieldBytes) {
        return TruncatedAt(at,
                           "the file ends inside the header of range " + std::to_string(rangeNo));
    }
    (void)(in.ReadU16(headerLength) && in.ReadU16(steps) && in.Skip(8) && in.ReadF32(step) &&
           in.ReadF32(start));
    if (headerLength < kV2RangeFieldBytes || headerLength > left) {
        return BadAt(at, "range " + std::to_string(rangeNo) + " names a header of " +
                             std::to_string(headerLength) + " bytes");
    }
    (void)in.Seek(at + headerLength);
    range.start = start;
    range.step = step;
    range.count = steps;
    more = true;
    return TakeCounts(in, rangeNo, range);
}

ReadStatus ReadV3Range(ByteCursor& in, int rangeNo, Range& range, bool& more) {
    const std::size_t at = in.Offset();
    const std::size_t left = in.Remaining();
    if (left < kV3RangeHeaderBytes) {
        return TruncatedAt(at,
                           "the file ends inside the header of range " + std::to_string(rangeNo));
    }
    std::uint32_t headerLength = 0;
    std::uint32_t steps = 0;
    std::uint32_t supplementary = 0;
    (void)(in.ReadU32(headerLength) && in.ReadU32(steps) && in.Skip(8) && in.ReadF64(range.start) &&
           in.Skip(152) && in.ReadF64(range.step) && in.Skip(72) && in.ReadU32(supplementary));
    if (headerLength < kV3RangeHeaderBytes || headerLength > left) {
        return BadAt(at, "range " + std::to_string(rangeNo) + " names a header of " +
                             std::to_string(headerLength) + " bytes");
    }
    if (supplementary > left - headerLength) {
        return BadAt(at + 256, "range " + std::to_string(rangeNo) +
                                   " names supplementary headers of " +
                                   std::to_string(supplementary) + " bytes, past the end");
    }
    (void)in.Seek(at + headerLength + supplementary);
    range.count = steps;
    more = true;
    return TakeCounts(in, rangeNo, range);
}

// The file header of versions 2 and 3: the number of ranges and the wavelengths; the cursor
// is left at the first range.
ReadStatus ReadFileHeader(ByteCursor& in, RawLayout& layout, ReportLines& report) {
    const bool isV2 = layout.version == RawVersion::V2;
    const std::size_t headerBytes = isV2 ? kV2FileHeaderBytes : kV3FileHeaderBytes;
    if (in.Remaining() < headerBytes) {
        return TruncatedAt(
            0, "the file ends inside its " + std::to_string(headerBytes) + "-byte header");
    }
    std::size_t minRangeBytes = 0;
    if (isV2) {
        std::uint16_t ranges = 0;
        float alpha1 = 0.0F;
        float alpha2 = 0.0F;
        float ratio = 0.0F;
        (void)(in.Seek(4) && in.ReadU16(ranges) && in.Seek(190) && in.ReadF32(alpha1) &&
               in.ReadF32(alpha2) && in.ReadF32(ratio));
        layout.declaredRanges = ranges;
        layout.wavelengths = {0.0, alpha1, alpha2, 0.0, ratio};
        minRangeBytes = kV2RangeFieldBytes;
    } else {
        std::uint32_t status = 0;
        std::uint32_t ranges = 0;
        FileWavelengths& w = layout.wavelengths;
        (void)(in.Seek(8) && in.ReadU32(status) && in.ReadU32(ranges) && in.Seek(616) &&
               in.ReadF64(w.average) && in.ReadF64(w.alpha1) && in.ReadF64(w.alpha2) &&
               in.ReadF64(w.beta) && in.ReadF64(w.ratio));
        layout.declaredRanges = ranges;
        minRangeBytes = kV3RangeHeaderBytes;
        // clang-format off
        constexpr std::array<std::string_view, 3> kUnfinished = {
            "was still running", "was aborted", "was interrupted"};
        // clang-format on
        if (status >= 2 && status <= 4) {
            report.push_back(" Warning: the measurement " + std::string(kUnfinished[status - 2]) +
                             " when the file was written");
        }
    }
    (void)in.Seek(headerBytes);
    if (layout.declaredRanges == 0) {
        return BadAt(isV2 ? 4 : 12, "the file holds no ranges");
    }
    if (layout.declaredRanges > in.Remaining() / minRangeBytes) {
        return BadAt(isV2 ? 4 : 12, "the file names " + std::to_string(layout.declaredRanges) +
                                        " ranges, more than its " + std::to_string(in.Remaining()) +
                                        " bytes can hold");
    }
    return {};
}

}  // namespace

bool RecogniseBrukerRawFile(std::string_view image) {
    switch (VersionOf(image)) {
        case RawVersion::None:
            return false;
        case RawVersion::V1: {
            // "RAW " may begin a line of text; a version 1 file goes on with a range header
            // whose end mark is 0 or 1 and whose step is a positive number.
            ByteCursor in(image);
            float step = 0.0F;
            std::uint32_t follows = 0;
            return in.Seek(4 + 8) && in.ReadF32(step) && in.Seek(4 + 148) && in.ReadU32(follows) &&
                   follows <= 1 && step > 0.0F && step < 1000.0F;
        }
        case RawVersion::V2:
        case RawVersion::V3:
        case RawVersion::V4:
            return true;
    }
    return false;
}

ReadStatus ReadBrukerRawFile(const InputFile& file, PlotData& out, ReportLines& report) {
    RawLayout layout;
    layout.version = VersionOf(file.image);
    switch (layout.version) {
        case RawVersion::None:
            return ReadFailure(ReadCode::NotRecognised, 0, "no RAW mark at the start");
        case RawVersion::V4:
            return BadAt(0, "a Bruker RAW file of version 4 (RAW4.00), which torvik does not read");
        default:
            break;
    }
    ByteCursor in(file.image);
    if (layout.version == RawVersion::V1) {
        (void)in.Seek(4);
    } else if (ReadStatus status = ReadFileHeader(in, layout, report); !status.IsOk()) {
        return status;
    }
    std::vector<Range> ranges;
    bool more = true;
    // Versions 2 and 3 say how many ranges there are; version 1 marks each range's end, and
    // some files end after a range that says another follows.
    while (more &&
           (layout.declaredRanges != 0 ? ranges.size() < layout.declaredRanges : !in.AtEnd())) {
        const int rangeNo = static_cast<int>(ranges.size()) + 1;
        Range range;
        ReadStatus status;
        switch (layout.version) {
            case RawVersion::V1:
                status = ReadV1Range(in, rangeNo, range, more, layout);
                break;
            case RawVersion::V2:
                status = ReadV2Range(in, rangeNo, range, more);
                break;
            default:
                status = ReadV3Range(in, rangeNo, range, more);
                break;
        }
        if (!status.IsOk()) {
            if (rangeNo == 1) {
                return status;
            }
            // The first range is whole and is shown; what follows it is only listed.
            report.push_back(" Warning: range " + std::to_string(rangeNo) +
                             " cannot be read: " + status.detail);
            break;
        }
        ranges.push_back(range);
    }
    if (ranges.empty()) {
        return TruncatedAt(in.Offset(), "the file ends before its first range");
    }
    std::size_t chosen = 0;
    if (ReadStatus status = ChooseRange(file, ranges.size(), chosen); !status.IsOk()) {
        return status;
    }
    const Range& first = ranges[chosen];
    if (ReadStatus status = CheckGrid(first, static_cast<int>(chosen) + 1, 0); !status.IsOk()) {
        status.offset = static_cast<long>(first.countsOffset);
        return status;
    }
    std::vector<float> counts(
        std::min<std::size_t>(first.count, static_cast<std::size_t>(std::max(file.settings.maxPoints, 1))));
    ByteCursor at(file.image);
    (void)at.Seek(first.countsOffset);
    for (float& value : counts) {
        (void)at.ReadF32(value);
        value = FiniteOrZero(value);
    }
    SetFirstRange(first, counts, file, out, report);
    ReportOtherRanges(ranges, chosen, report);
    SetWavelengths(layout.wavelengths, out);
    return {};
}

// ---- UXD ----

namespace {

enum class Block { None, Counts, AnglesAndCounts };

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The kind of values a block marker ("_COUNTS" ...) announces; None for any other word.
Block BlockOf(std::string_view marker) {
    if (marker == "_COUNTS" || marker == "_CPS") {
        return Block::Counts;
    }
    if (marker == "_2THETACOUNTS" || marker == "_2THETACPS") {
        return Block::AnglesAndCounts;
    }
    return Block::None;
}

struct UxdRange {
    std::optional<double> twoTheta;  // _2THETA
    std::optional<double> start;     // _START
    std::optional<double> step;      // _STEPSIZE
    std::optional<double> stepCount;
    Block block = Block::None;
    std::vector<float> values;
    std::vector<double> angles;  // beside the values, when the block has them
    std::vector<int> lineNos;    // of the angles
    int markerLine = 0;
};

// The grid of a range: _2THETA or _START and _STEPSIZE, or the angles written beside the values.
bool GridOf(const UxdRange& r, Range& grid) {
    grid.count = r.values.size();
    if (r.twoTheta.has_value()) {
        grid.start = *r.twoTheta;
    } else if (r.start.has_value()) {
        grid.start = *r.start;
    } else if (!r.angles.empty()) {
        grid.start = r.angles.front();
    } else {
        return false;
    }
    if (r.step.has_value()) {
        grid.step = *r.step;
    } else if (r.angles.size() >= 2) {
        grid.step = (r.angles.back() - r.angles.front()) / static_cast<double>(r.angles.size() - 1);
    } else {
        return false;
    }
    return true;
}

bool ReadKeyValue(std::string_view value, int lineNo, double& out, ReadStatus& status) {
    if (!ItemValue(Trimmed(value), out)) {
        status = ReadFailure(ReadCode::BadField, lineNo, "the value is no number");
        return false;
    }
    return true;
}

}  // namespace

bool RecogniseUxdFile(std::string_view image) {
    constexpr int kLinesLooked = 2000;
    LineCursor lines(image);
    std::string_view line;
    int keys = 0;
    while (lines.Next(line) && lines.LineNo() <= kLinesLooked) {
        line = Trimmed(line);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() != '_') {
            return false;
        }
        if (line.find('=') != std::string_view::npos) {
            ++keys;
            continue;
        }
        return keys > 0 && BlockOf(line) != Block::None;
    }
    return false;
}

ReadStatus ReadUxdFile(const InputFile& file, PlotData& out, ReportLines& report) {
    LineCursor lines(file.image);
    std::string_view line;
    std::vector<std::string_view> items;
    std::vector<UxdRange> ranges(1);
    FileWavelengths wavelengths;
    ReadStatus status;
    while (lines.Next(line)) {
        const int lineNo = lines.LineNo();
        line = Trimmed(line);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        UxdRange* range = &ranges.back();
        if (line.front() == '_') {
            const std::size_t equals = line.find('=');
            // A key after the values of a range opens the next range.
            if (range->block != Block::None) {
                ranges.emplace_back();
                range = &ranges.back();
            }
            if (equals == std::string_view::npos) {
                range->block = BlockOf(line);
                range->markerLine = lineNo;
                if (range->block == Block::None) {
                    return ReadFailure(ReadCode::BadField, lineNo,
                                       "values of an unknown kind (" + std::string(line) + ")");
                }
                continue;
            }
            const std::string_view key = Trimmed(line.substr(0, equals));
            const std::string_view value = line.substr(equals + 1);
            // clang-format off
            const struct { std::string_view key; std::optional<double>* range; double* file; } kKeys[] = {
                {"_2THETA",    &range->twoTheta,  nullptr},
                {"_START",     &range->start,     nullptr},
                {"_STEPSIZE",  &range->step,      nullptr},
                {"_STEPCOUNT", &range->stepCount, nullptr},
                {"_WL1",       nullptr,           &wavelengths.alpha1},
                {"_WL2",       nullptr,           &wavelengths.alpha2},
                {"_WL3",       nullptr,           &wavelengths.beta},
                {"_WLRATIO",   nullptr,           &wavelengths.ratio},
            };
            // clang-format on
            for (const auto& k : kKeys) {
                if (k.key != key) {
                    continue;
                }
                double number = 0.0;
                if (!ReadKeyValue(value, lineNo, number, status)) {
                    status.column = static_cast<int>(equals) + 2;
                    return status;
                }
                if (k.range != nullptr) {
                    *k.range = number;
                } else if (*k.file == 0.0) {
                    *k.file = number;  // the first of the file: that of the range shown
                }
            }
            continue;
        }
        if (range->block == Block::None) {
            return ReadFailure(ReadCode::BadField, lineNo,
                               "values before _COUNTS or _2THETACOUNTS, or a line that is none");
        }
        SplitItems(line, items);
        const bool hasAngle = range->block == Block::AnglesAndCounts;
        const std::size_t first = hasAngle ? 1 : 0;
        const std::size_t last = hasAngle ? std::min<std::size_t>(items.size(), 2) : items.size();
        if (items.size() < first + 1) {
            return ReadFailure(ReadCode::BadField, lineNo, "a line needs 2-theta and a value");
        }
        for (std::size_t i = 0; i < last; ++i) {
            double value = 0.0;
            if (!ItemValue(items[i], value)) {
                status = ReadFailure(ReadCode::BadField, lineNo,
                                     "\"" + std::string(items[i]) + "\" is no number");
                status.column = static_cast<int>(items[i].data() - line.data()) + 1;  // NOLINT
                return status;
            }
            if (i < first) {
                range->angles.push_back(value);
                range->lineNos.push_back(lineNo);
            } else {
                range->values.push_back(static_cast<float>(std::clamp(value, -3.0e38, 3.0e38)));
            }
        }
    }
    std::vector<const UxdRange*> held;  // the ranges with values; keys after the last are not one
    for (const UxdRange& r : ranges) {
        if (r.block != Block::None) {
            held.push_back(&r);
        }
    }
    if (held.empty()) {
        return ReadFailure(ReadCode::TooShort, lines.LineNo(),
                           "the file holds no _COUNTS or _2THETACOUNTS");
    }
    std::size_t chosen = 0;
    if (status = ChooseRange(file, held.size(), chosen); !status.IsOk()) {
        return status;
    }
    const UxdRange& shown = *held[chosen];
    const std::string name = "range " + std::to_string(chosen + 1);
    if (shown.values.size() < 2) {
        return ReadFailure(ReadCode::TooShort, shown.markerLine,
                           name + " holds fewer than two values");
    }
    Range grid;
    if (!GridOf(shown, grid)) {
        return ReadFailure(ReadCode::BadField, shown.markerLine,
                           name + " has no _2THETA or _START, or no _STEPSIZE");
    }
    if (status = CheckGrid(grid, static_cast<int>(chosen) + 1, shown.markerLine); !status.IsOk()) {
        return status;
    }
    for (std::size_t i = 0; i < shown.angles.size(); ++i) {
        // Angles are written to two or three decimals, the grid to six.
        const double onGrid = grid.start + static_cast<double>(i) * grid.step;
        if (!(std::abs(shown.angles[i] - onGrid) <= 0.5 * grid.step)) {
            return ReadFailure(ReadCode::BadField, shown.lineNos[i],
                               "2-theta lies off the grid of _2THETA and _STEPSIZE");
        }
    }
    if (shown.stepCount.has_value()) {
        const double expected = *shown.stepCount;
        const auto got = static_cast<double>(shown.values.size());
        if (got > expected) {
            return ReadFailure(ReadCode::BadField, shown.markerLine,
                               name + " holds more values than its _STEPCOUNT");
        }
        if (got < expected) {
            report.push_back(" Warning: the file ends after " +
                             std::to_string(shown.values.size()) + " of " +
                             std::to_string(ClampedTrunc(expected)) + " points");
        }
    }
    SetFirstRange(grid, shown.values, file, out, report);
    std::vector<Range> grids;
    for (const UxdRange* r : held) {
        Range g;
        if (!GridOf(*r, g)) {
            g.start = std::nan("");
        }
        grids.push_back(g);
    }
    ReportOtherRanges(grids, chosen, report);
    SetWavelengths(wavelengths, out);
    return {};
}

}  // namespace viewer
