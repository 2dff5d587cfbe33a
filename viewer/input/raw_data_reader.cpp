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
#include "viewer/core/state.h"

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

std::array<float, kMaxPatternPoints>& SlotArray(PatternArrays& pattern, int plotNo) {
    switch (plotNo) {
        case 1:
            return pattern.yObs;
        case 2:
            return pattern.yCalc;
        case 3:
            return pattern.yDiff;
        default:
            return pattern.yBack;
    }
}

}  // namespace

std::string RawTruncationReportLine() {
    return " Warning: Input points are truncated to" +
           fixedio::FormatInt(fixedio::I(5), kMaxPatternPoints) + " points";
}

bool RecogniseRawDataFile(std::string_view image) {
    LineCursor lines(image);
    Header header;
    return ReadHeader(lines, header).IsOk();
}

void StoreRawPlot(ViewerState& state,
                  int plotNo,
                  float start,
                  float step,
                  float end,
                  std::span<const float> values) {
    PlotSettings& plots = state.plots;
    const std::size_t count = std::min<std::size_t>(values.size(), kMaxPatternPoints);
    plots.PlotStart(plotNo) = start;
    plots.PlotStep(plotNo) = step;
    plots.PlotEnd(plotNo) = end;
    plots.PlotLastPoint(plotNo) = static_cast<std::int16_t>(count == 0 ? 0 : count - 1);
    plots.PlotScale(plotNo) = 1.0F;
    std::copy_n(values.begin(), count, SlotArray(state.pattern, plotNo).begin());
    if (plotNo == 1) {
        state.scan.lastPoint = plots.PlotLastPoint(1);
        state.scan.twoThetaMin = start;
        state.scan.stepWidth = step;
        state.full.fullStart = start;
        state.full.fullEnd = end;
    } else {
        state.full.fullEnd = std::max(state.full.fullEnd, end);
        state.full.fullStart = std::min(state.full.fullStart, start);
    }
}

ReadStatus ReadRawPattern(
    std::string_view image, char formatCode, int plotNo, ViewerState& state, ReportLines& report) {
    LineCursor lines(image);
    Header header;
    if (ReadStatus status = ReadHeader(lines, header); !status.IsOk()) {
        return status;
    }
    const double span = (static_cast<double>(header.end) - header.start) / header.step;
    int lastPoint = span > 1.0e9 ? 1000000000 : fixedio::Nint32(span);
    float end = header.end;
    if (lastPoint >= kMaxPatternPoints) {
        lastPoint = kMaxPatternPoints - 1;
        report.push_back(RawTruncationReportLine());
        // The plot ends at its last kept point, so that the full range holds only drawn data.
        end = header.start + static_cast<float>(lastPoint) * header.step;
    }
    const bool isXray = formatCode == 'x';
    const fixedio::Format format = isXray ? fixedio::Format{}.Repeat(8, {F(7, 0), X(1)})
                                          : fixedio::Format{}.Repeat(10, {X(2), F(6, 0)});
    fixedio::ListReader in(lines, format,
                           isXray ? fixedio::Blanks::AsZero : fixedio::Blanks::Ignore);
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(lastPoint) + 1);
    for (int i = 0; i <= lastPoint; ++i) {
        float value = 0.0F;
        in.Read(value);
        if (!in.IsOk()) {
            break;
        }
        values.push_back(value);
    }
    const ReadStatus status = in.Status();
    if (!status.IsOk() && status.code != ReadCode::TooShort) {
        return status;
    }
    if (values.empty()) {
        return ReadFailure(ReadCode::TooShort, 2, "the file holds no counts");
    }
    if (static_cast<int>(values.size()) <= lastPoint) {
        // A pattern cut short is shown as far as it goes rather than padded with old counts.
        report.push_back(" Warning: the file ends after " + std::to_string(values.size()) + " of " +
                         std::to_string(lastPoint + 1) + " points");
        end = header.start + static_cast<float>(values.size() - 1) * header.step;
    }
    StoreRawPlot(state, plotNo, header.start, header.step, end, values);
    return {};
}

}  // namespace viewer
