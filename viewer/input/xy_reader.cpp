// SPDX-License-Identifier: GPL-3.0-or-later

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
#include "viewer/input/column_reader.h"
#include "viewer/input/gsas_raw_reader.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/raw_data_reader.h"

namespace viewer {

namespace {

using fixedio::LineCursor;
using fixedio::ReadCode;
using fixedio::ReadStatus;

// As far as the recogniser of named columns looks for their header.
constexpr int kHeaderLinesLooked = 64;

bool IsCommentOrBlank(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == '#';
}

}  // namespace

bool RecogniseXyFile(std::string_view image) {
    // The first number lines: each of the same two or three numbers, the angles rising in one
    // step. A header of another format (three numbers, then a line of counts) is not this,
    // nor GSAS FXY data, whose title and BANK line would pass for column titles, nor a file
    // whose header names the curves of a refinement (column_reader.h).
    if (HasGsasBankLine(image) || FindNamedColumns(image, kHeaderLinesLooked).NamesRefinement()) {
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
    // A header that names the observed and calculated curves makes the file a refinement
    // plot, whichever switch or extension brought it here.
    if (FindNamedColumns(file.image, 0).NamesRefinement()) {
        return ReadNamedColumnFile(file, out, report);
    }
    LineCursor lines(file.image);
    std::string_view line;
    std::vector<std::string_view> items;
    std::vector<ColumnAngle> angles;
    std::vector<double> intensities;
    // Room for all the points at once, so that a long pattern never holds a list and its
    // doubled copy together: one point a line at most, and a point line takes at least four
    // bytes ("1 2" and its end), so that blank lines cannot ask for more.
    const auto lineCount =
        static_cast<std::size_t>(std::count(file.image.begin(), file.image.end(), '\n')) + 1;
    const std::size_t room = std::min(lineCount, file.image.size() / 4 + 1);
    angles.reserve(room);
    intensities.reserve(room);
    while (lines.Next(line)) {
        if (IsCommentOrBlank(line)) {
            continue;
        }
        SplitItems(line, items);
        ColumnAngle angle;
        double intensity = 0.0;
        const bool isNumberLine = items.size() >= 2 && ItemValue(items[0], angle.twoTheta) &&
                                  ItemValue(items[1], intensity);
        if (!isNumberLine) {
            if (angles.empty()) {
                continue;  // column titles above the data
            }
            return ReadFailure(ReadCode::BadField, lines.LineNo(),
                               "a data line needs 2-theta and intensity");
        }
        double esd = 0.0;
        if (items.size() >= 3 && !ItemValue(items[2], esd)) {
            return ReadFailure(ReadCode::BadField, lines.LineNo(), "the third item is no number");
        }
        angle.halfUnit = static_cast<float>(HalfLastDecimal(items[0]));
        angle.lineNo = lines.LineNo();
        angles.push_back(angle);
        intensities.push_back(intensity);
    }
    if (angles.size() < 2) {
        return ReadFailure(ReadCode::TooShort, lines.LineNo(), "fewer than two data points");
    }
    ColumnGrid grid;
    if (ReadStatus status = FitColumnGrid(angles, grid, report); !status.IsOk()) {
        return status;
    }
    const int count = KeptGridPoints(grid, file.settings.maxPoints);
    if (count < grid.points) {
        report.push_back(RawTruncationReportLine(file.settings.maxPoints));
        out.pointsInFile = grid.points;
    }
    // A measured pattern fills only the observed curve: the values become it, without a copy.
    std::vector<float> values = ValuesOnGrid(grid, angles, intensities, count);
    values.resize(std::max<std::size_t>(values.size(), kMaxPatternPoints));
    out.pattern.yObs = std::move(values);
    const float start = static_cast<float>(grid.start);
    const float step = static_cast<float>(grid.step);
    SetRawPattern(start, step, start + static_cast<float>(count - 1) * step,
                  static_cast<std::size_t>(count), out);
    return {};
}

}  // namespace viewer
