// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/raw_data_reader.h"

// The header and the two count layouts (columns 1-based):
//
//          1         2         3         4
// 1234567890123456789012345678901234567890
//    10.00    0.02   20.00 title            BZ,3F8.2,A56 (right-aligned: blanks are zeros)
//     123     456     789                   "x": BZ,8(F7.0,1X)
//  1   220 1   214 1   219                  "n": 10(2X,F6.0)

#include <algorithm>
#include <cmath>
#include <vector>

#include "fixedio/fixedio.h"
#include "fixedio/rounding.h"
#include "viewer/input/plot_data.h"

namespace viewer {

namespace {

using fixedio::F;
using fixedio::FieldCursor;
using fixedio::LineCursor;
using fixedio::ReadCode;
using fixedio::ReadStatus;
using fixedio::X;

struct Header {
    float start = 0.0F;
    float step = 0.0F;
    float end = 0.0F;
};

ReadStatus ReadHeader(LineCursor& lines, Header& out) {
    std::string_view line;
    if (!lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, 1, "the file is empty");
    }
    FieldCursor in(line, 1, fixedio::Blanks::AsZero);
    in.Read(F(8, 2), out.start);
    in.Read(F(8, 2), out.step);
    in.Read(F(8, 2), out.end);
    if (!in.IsOk()) {
        return in.Status();
    }
    if (!GridIsUsable(out.start, out.step, 0) || !GridIsUsable(out.end, out.step, 0)) {
        return ReadFailure(ReadCode::BadField, 1, "the step is not a positive number");
    }
    if (out.end < out.start) {
        return ReadFailure(ReadCode::BadField, 1, "the last 2-theta lies below the first");
    }
    return {};
}

}  // namespace

std::string RawTruncationReportLine(int capacity) {
    const std::string digits = std::to_string(capacity);
    return " Warning: Input points are truncated to" +
           (digits.size() < 5 ? fixedio::FormatInt(fixedio::I(5), capacity) : " " + digits) +
           " points";
}

bool RecogniseRawDataFile(std::string_view image) {
    LineCursor lines(image);
    Header header;
    return ReadHeader(lines, header).IsOk();
}

namespace {

// The first count line of a raw data file whose header reads, or false.
bool FirstCountLine(std::string_view image, std::string_view& line) {
    LineCursor lines(image);
    Header header;
    return ReadHeader(lines, header).IsOk() && lines.Next(line);
}

// The multi-counter layout puts a counter number before every count: columns 1-2 of a count
// line hold a digit, where the X-ray layout's right-aligned counts leave blanks.
bool HasCounterNumber(std::string_view line) {
    const std::string_view head = line.substr(0, std::min<std::size_t>(line.size(), 2));
    return head.find_first_of("0123456789") != std::string_view::npos;
}

bool CountLineReads(std::string_view line, bool isXray) {
    FieldCursor in(line, 2, isXray ? fixedio::Blanks::AsZero : fixedio::Blanks::Ignore);
    const int values = isXray ? 8 : 10;
    for (int n = 0; n < values && in.IsOk(); ++n) {
        float value = 0.0F;
        if (!isXray) {
            in.Skip(X(2));
        }
        in.Read(F(isXray ? 7 : 6, 0), value);
        if (isXray) {
            in.Skip(X(1));
        }
    }
    return in.IsOk();
}

}  // namespace

bool RecogniseXrayRawFile(std::string_view image) {
    std::string_view line;
    return FirstCountLine(image, line) && !HasCounterNumber(line) && CountLineReads(line, true);
}

bool RecogniseNeutronRawFile(std::string_view image) {
    std::string_view line;
    return FirstCountLine(image, line) && HasCounterNumber(line) && CountLineReads(line, false);
}

// Keeps a measured pattern of `count` values from out.pattern.yObs as a raw pattern.
void SetRawPattern(float start, float step, float end, std::size_t count, PlotData& out) {
    out.kind = DataKind::RawPattern;
    out.raw = {start, step, end, static_cast<std::int32_t>(count == 0 ? 0 : count - 1)};
}

ReadStatus ReadRawPattern(const InputFile& file, PlotData& out, ReportLines& report) {
    LineCursor lines(file.image);
    Header header;
    if (ReadStatus status = ReadHeader(lines, header); !status.IsOk()) {
        return status;
    }
    const double span = (static_cast<double>(header.end) - header.start) / header.step;
    const long points = span > 1.0e9 ? 1000000001L : fixedio::Nint32(span) + 1L;
    // Ten counts to a record at most, and a record takes at least its line end.
    const long bound = 10 * (static_cast<long>(file.image.size()) + 1);
    int lastPoint = KeepPoints(points, bound, file, out) - 1;
    float end = header.end;
    if (out.pointsInFile > 0) {
        // The plot keeps the end its header gives: the axis shows the scan's whole range, and
        // where the kept points stop shows the cut the warning names.
        report.push_back(RawTruncationReportLine(file.settings.maxPoints));
    }
    const bool isXray = file.code == 'x';
    const fixedio::Format format = isXray ? fixedio::Format{}.Repeat(8, {F(7, 0), X(1)})
                                          : fixedio::Format{}.Repeat(10, {X(2), F(6, 0)});
    fixedio::ListReader in(lines, format,
                           isXray ? fixedio::Blanks::AsZero : fixedio::Blanks::Ignore);
    std::size_t count = 0;
    for (int i = 0; i <= lastPoint; ++i) {
        float value = 0.0F;
        in.Read(value);
        if (!in.IsOk()) {
            break;
        }
        out.pattern.yObs[count++] = value;
    }
    const ReadStatus status = in.Status();
    if (!status.IsOk() && status.code != ReadCode::TooShort) {
        return status;
    }
    if (count == 0) {
        return ReadFailure(ReadCode::TooShort, 2, "the file holds no counts");
    }
    if (static_cast<int>(count) <= lastPoint) {
        // A pattern cut short is shown as far as it goes rather than padded with old counts.
        report.push_back(" Warning: the file ends after " + std::to_string(count) + " of " +
                         std::to_string(lastPoint + 1) + " points");
        end = header.start + static_cast<float>(count - 1) * header.step;
    }
    SetRawPattern(header.start, header.step, end, count, out);
    return {};
}

}  // namespace viewer
