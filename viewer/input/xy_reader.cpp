#include "viewer/input/xy_reader.h"

// A pattern in columns, in any of these spellings:
//
// # 2theta  counts  esd
//   10.00   1234    35.1
//   10.02,  1250,   35.4
//   10.04<TAB>1301

#include <algorithm>
#include <cmath>
#include <vector>

#include "fixedio/fixedio.h"
#include "viewer/input/gsas_raw_reader.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/raw_data_reader.h"

namespace viewer {

namespace {

using fixedio::LineCursor;
using fixedio::ReadCode;
using fixedio::ReadStatus;

bool IsCommentOrBlank(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == '#';
}

struct Point {
    double twoTheta = 0.0;
    double halfUnit = 0.0;
    float intensity = 0.0F;
    int lineNo = 0;
};

}  // namespace

bool RecogniseXyFile(std::string_view image) {
    // The first number lines: each of the same two or three numbers, the angles rising in one
    // step. A header of another format (three numbers, then a line of counts) is not this,
    // nor GSAS FXY data, whose title and BANK line would pass for column titles.
    if (HasGsasBankLine(image)) {
        return false;
    }
    constexpr int kLinesLooked = 8;
    constexpr int kLinesNeeded = 3;
    constexpr int kTitlesAllowed = 2;
    int titles = 0;
    LineCursor lines(image);
    std::string_view line;
    std::vector<std::string_view> items;
    std::size_t columns = 0;
    std::vector<double> angles;
    while (lines.Next(line) && static_cast<int>(angles.size()) < kLinesLooked) {
        if (IsCommentOrBlank(line)) {
            continue;
        }
        SplitItems(line, items);
        double value = 0.0;
        const bool isNumberLine =
            (items.size() == 2 || items.size() == 3) &&
            std::all_of(items.begin(), items.end(),
                        [&value](std::string_view item) { return ItemValue(item, value); });
        if (!isNumberLine && angles.empty() && titles < kTitlesAllowed) {
            ++titles;  // column titles above the numbers
            continue;
        }
        if (!isNumberLine || (columns != 0 && items.size() != columns)) {
            break;
        }
        columns = items.size();
        (void)ItemValue(items[0], value);
        angles.push_back(value);
    }
    if (static_cast<int>(angles.size()) < kLinesNeeded) {
        return false;
    }
    const double step = angles[1] - angles[0];
    for (std::size_t i = 1; i < angles.size(); ++i) {
        if (!(std::abs(angles[i] - angles[i - 1] - step) <= 0.01 * step)) {
            return false;
        }
    }
    return step > 0.0;
}

ReadStatus ReadXyPattern(const InputFile& file, PlotData& out, ReportLines& report) {
    LineCursor lines(file.image);
    std::string_view line;
    std::vector<std::string_view> items;
    std::vector<Point> points;
    // Room for all the points at once, so that a long pattern never holds the list and its
    // doubled copy together: one point a line at most, and a point line takes at least four
    // bytes ("1 2" and its end), so that blank lines cannot ask for more.
    const auto lineCount =
        static_cast<std::size_t>(std::count(file.image.begin(), file.image.end(), '\n')) + 1;
    points.reserve(std::min(lineCount, file.image.size() / 4 + 1));
    while (lines.Next(line)) {
        if (IsCommentOrBlank(line)) {
            continue;
        }
        SplitItems(line, items);
        Point p;
        double intensity = 0.0;
        const bool isNumberLine =
            items.size() >= 2 && ItemValue(items[0], p.twoTheta) && ItemValue(items[1], intensity);
        if (!isNumberLine) {
            if (points.empty()) {
                continue;  // column titles above the data
            }
            return ReadFailure(ReadCode::BadField, lines.LineNo(),
                               "a data line needs 2-theta and intensity");
        }
        double esd = 0.0;
        if (items.size() >= 3 && !ItemValue(items[2], esd)) {
            return ReadFailure(ReadCode::BadField, lines.LineNo(), "the third item is no number");
        }
        p.halfUnit = HalfLastDecimal(items[0]);
        p.intensity = static_cast<float>(std::clamp(intensity, -3.0e38, 3.0e38));
        p.lineNo = lines.LineNo();
        points.push_back(p);
    }
    if (points.size() < 2) {
        return ReadFailure(ReadCode::TooShort, lines.LineNo(), "fewer than two data points");
    }
    const double first = points.front().twoTheta;
    const double step = (points.back().twoTheta - first) / static_cast<double>(points.size() - 1);
    if (!GridIsUsable(
            first, step,
            static_cast<int>(points.size() - 1))) {
        return ReadFailure(ReadCode::BadField, points.back().lineNo,
                           "the 2-theta values do not rise");
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point& p = points[i];
        const double offGrid = std::abs(p.twoTheta - (first + static_cast<double>(i) * step));
        if (offGrid > 0.001 * step + p.halfUnit) {
            report.push_back(" Uneven 2-theta steps: point " + std::to_string(i + 1) + " (line " +
                             std::to_string(p.lineNo) + ") lies off the mean step");
            return ReadFailure(ReadCode::BadField, p.lineNo, "uneven 2-theta steps");
        }
    }
    const auto count = static_cast<std::size_t>(KeepPoints(static_cast<long>(points.size()),
                                                           static_cast<long>(points.size()), file,
                                                           out, PointRoom::ObservedOnly));
    if (out.pointsInFile > 0) {
        report.push_back(RawTruncationReportLine(file.settings.maxPoints));
    }
    for (std::size_t i = 0; i < count; ++i) {
        out.pattern.yObs[i] = points[i].intensity;
    }
    const float start = static_cast<float>(first);
    const float fstep = static_cast<float>(step);
    SetRawPattern(start, fstep, start + static_cast<float>(count - 1) * fstep, count, out);
    return {};
}

}  // namespace viewer
