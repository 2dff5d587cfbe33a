// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/sr4_reader.h"

// The data file (code "f"; "v" holds 5 x (F6.2 time, F10.0 counts), "s" 10 x (I2, F6.0)):
//
//          1         2         3
// 123456789012345678901234567890
// four header lines, not read
//   10.0000    0.0200   90.0000          start, step, end: free format, rest ignored
//    316.    325.    330.  ...           10F8.0 per line
//
// The plot file:
//
// Corundum                               title, A70
//   20.0 0.02 80.0 1 0.0 1 0             free: start, step, end of the calculated range, ...,
//                                        phases, ...
// Al2O3                                  per phase: name, a skipped line, I10 count n,
// ...                                    then n lines F8.3,1X,4I5,G13.0 (2-theta, h, k, l,
//         12                             line code, intensity)
//   25.578    0    1    2    1   123.4
//      316.      325. ...                calculated, then background: 8(F9.0,1X) per line

#include <algorithm>
#include <cmath>
#include <vector>

#include "fixedio/fixedio.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/reader_support.h"
#include "viewer/input/reflection_processing.h"

namespace viewer {

namespace {

using fixedio::A;
using fixedio::F;
using fixedio::FieldCursor;
using fixedio::G;
using fixedio::I;
using fixedio::LineCursor;
using fixedio::ListReader;
using fixedio::ReadCode;
using fixedio::ReadStatus;
using fixedio::X;

struct Grid {
    float start = 0.0F;
    float step = 0.0F;
    float end = 0.0F;
};

ReadStatus ReadGrid(LineCursor& lines, Grid& grid) {
    std::string_view line;
    for (int n = 0; n < 5; ++n) {
        if (!lines.Next(line)) {
            return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1,
                               "the file ends before its grid line");
        }
    }
    fixedio::FreeReader in(line, 5);
    in.Read(grid.start);
    in.Read(grid.step);
    in.Read(grid.end);
    if (ReadStatus status = in.Finish(); !status.IsOk()) {
        return status;
    }
    if (!GridIsUsable(grid.start, grid.step, 0) || !GridIsUsable(grid.end, grid.step, 0)) {
        return ReadFailure(ReadCode::BadField, 5, "the step is not positive");
    }
    if (grid.end < grid.start) {
        return ReadFailure(ReadCode::BadField, 5, "the end lies below the start");
    }
    return {};
}

// Reads `count` values of a list into array[first...], storing only indices 0..limit - 1.
template <typename Target>
void ReadInto(ListReader& in, int first, int count, int limit, Target&& store) {
    for (int n = 0; n < count && in.IsOk(); ++n) {
        float value = 0.0F;
        in.Read(value);
        const int index = first + n;
        if (in.IsOk() && index >= 0 && index < limit) {
            store(static_cast<std::size_t>(index), value);
        }
    }
}

ReadStatus ReadData(const InputFile& file, PlotData& out, float& tMax, ReportLines& report) {
    const char code = file.code;
    LineCursor lines(file.image);
    Grid grid;
    if (ReadStatus status = ReadGrid(lines, grid); !status.IsOk()) {
        return status;
    }
    const double span = (static_cast<double>(grid.end) - grid.start) / grid.step;
    const long points = GridIndex(span) + 1L;
    report.push_back(PointsReportLine(points));
    // Ten values to a line at most.
    const int lastPoint =
        KeepPoints(points, 10 * (static_cast<long>(file.image.size()) + 1), file, out) - 1;
    if (out.pointsInFile > 0) {
        report.push_back(PointLimitReportLine(file.settings.maxPoints));
    }
    PatternArrays& pattern = out.pattern;
    fixedio::Format format;
    int perLine = 10;
    switch (code) {
        case 'v':
            report.push_back(" Variable Count Time Data Collection (SR4)");
            format = fixedio::Format{}.Repeat(5, {F(6, 2), F(10, 0)});
            perLine = 5;
            break;
        case 's':
            report.push_back(" Netron Data Collection (SR4)");
            format = fixedio::Format{}.Repeat(10, {I(2), F(6, 0)});
            break;
        default:
            report.push_back(" Fixed Count Time Data Collection (SR4)");
            format = fixedio::Format{}.Repeat(10, {F(8, 0)});
            break;
    }
    // Whole lines are read, so the last line's surplus values land after the last point.
    const int values = (lastPoint / perLine + 1) * perLine;
    ListReader in(lines, format);
    for (int i = 0; i < values && in.IsOk(); ++i) {
        float time = 0.0F;
        std::int32_t unused = 0;
        float counts = 0.0F;
        if (code == 'v') {
            in.Read(time);
        } else if (code == 's') {
            in.Read(unused);
        }
        in.Read(counts);
        if (in.IsOk() && static_cast<std::size_t>(i) < pattern.yObs.size()) {
            const auto index = static_cast<std::size_t>(i);
            pattern.yObs[index] = counts;
            if (code == 'v') {
                pattern.yDiff[index] = time;  // kept for the scaling of the calculated curves
            }
        }
    }
    if (ReadStatus status = in.Finish(); !status.IsOk()) {
        return status;
    }
    tMax = 1.0F;
    if (code == 'v') {
        for (int i = 0; i <= lastPoint; ++i) {
            tMax = std::max(tMax, pattern.yDiff[static_cast<std::size_t>(i)]);
        }
    }
    out.scan.twoThetaMin = grid.start;
    out.scan.stepWidth = grid.step;
    out.scan.lastPoint = lastPoint;
    out.full.fullStart = grid.start;
    out.full.fullEnd = grid.end;
    out.kind = DataKind::MeasuredSet;
    out.raw = {grid.start, grid.step, grid.end, lastPoint};
    return {};
}

// Line 2 of the plot file: the calculated range, the step that replaces the data file's, and
// the number of phases.
struct PlotHead {
    float calcStart = 0.0F;
    float step = 0.0F;
    float calcEnd = 0.0F;
    std::int32_t phases = 0;
};

ReadStatus ReadPlotHead(std::string_view line, const PlotData& out, PlotHead& head) {
    fixedio::FreeReader in(line, 2);
    std::int32_t unusedInt = 0;
    float unusedReal = 0.0F;
    in.Read(head.calcStart);
    in.Read(head.step);
    in.Read(head.calcEnd);
    in.Read(unusedInt);
    in.Read(unusedReal);
    in.Read(head.phases);
    in.Read(unusedInt);
    if (ReadStatus status = in.Finish(); !status.IsOk()) {
        return status;
    }
    if (!GridIsUsable(out.full.fullStart, head.step, out.scan.lastPoint) ||
        !std::isfinite(head.calcStart) || !std::isfinite(head.calcEnd) || head.phases < 0) {
        return ReadFailure(ReadCode::BadField, 2, "the calculated range cannot be used");
    }
    return {};
}

ReadStatus EndsInPhase(const LineCursor& lines, std::string_view where, int phaseNo) {
    return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1,
                       "the plot file ends in the " + std::string(where) + " of phase " +
                           std::to_string(phaseNo));
}

// The reflections of every phase: three header lines (name, a skipped line, the count), then
// one line per reflection. Reflections below the cut-off, of phases past the ninth and past the
// capacity are read and dropped.
ReadStatus ReadPhaseReflections(LineCursor& lines,
                                int phases,
                                const ReaderSettings& settings,
                                PlotData& out,
                                ReportLines& report) {
    std::string_view line;
    ReflectionList& list = out.reflections;
    const float cutOff = settings.intensityCutOff;
    const int maxReflections = settings.maxReflections;
    int kept = 0;
    long declaredTotal = 0;
    for (int p = 1; p <= phases; ++p) {
        for (int n = 0; n < 3; ++n) {
            if (!lines.Next(line)) {
                return EndsInPhase(lines, "header", p);
            }
        }
        std::int32_t declared = 0;
        {
            FieldCursor in(line, lines.LineNo());
            in.Read(I(10), declared);
            if (!in.IsOk()) {
                return in.Status();
            }
        }
        declared = std::max(declared, 0);
        declaredTotal += declared;
        // Said for every phase that reaches past the list, not only for the first.
        if (declaredTotal > maxReflections && p <= kMaxPhases) {
            out.reflectionsInFile = declaredTotal;
            report.push_back(ReflectionLimitReportLine(maxReflections));
        }
        int appended = 0;
        for (std::int32_t n = 0; n < declared; ++n) {
            if (!lines.Next(line)) {
                return EndsInPhase(lines, "reflections", p);
            }
            FieldCursor in(line, lines.LineNo());
            float twoTheta = 0.0F;
            std::int16_t h = 0;
            std::int16_t k = 0;
            std::int16_t l = 0;
            std::int16_t lineCode = 0;
            float intensity = 0.0F;
            in.Read(F(8, 3), twoTheta);
            in.Skip(X(1));
            in.Read(I(5), h);
            in.Read(I(5), k);
            in.Read(I(5), l);
            in.Read(I(5), lineCode);
            in.Read(G(13, 0), intensity);
            if (!in.IsOk()) {
                return in.Status();
            }
            if (intensity < cutOff || p > kMaxPhases || kept >= maxReflections) {
                continue;
            }
            ++kept;
            RoomForReflection(kept, out);
            ++appended;
            list.RefPos(kept) = twoTheta;
            list.RefH(kept) = h;
            list.RefK(kept) = k;
            list.RefL(kept) = l;
            // Only the low four bits carry a line code; the phase goes above them when sorted.
            list.RefCode(kept) = static_cast<std::int16_t>(lineCode & 15);
        }
        if (p <= kMaxPhases) {
            report.push_back(PhaseReportLine(p, declared));
            list.PhaseRefCount(p) = static_cast<std::int16_t>(appended);
        }
    }
    list.phaseCount = static_cast<std::int16_t>(std::min(phases, kMaxPhases));
    return {};
}

// The calculated curve, then the background, over points i1..i2 of the data grid; both are
// read in whole lines of eight, as they were written. With code 'v' both are scaled by each
// point's counting time (kept in yDiff) over the longest; outside the range the curves and the
// difference are 0.
ReadStatus ReadCalculatedCurves(
    LineCursor& lines, int i1, int i2, char code, float tMax, PlotData& out) {
    PatternArrays& pattern = out.pattern;
    const int count = i2 >= i1 ? ((i2 - i1) / 8 + 1) * 8 : 0;
    const fixedio::Format curve = fixedio::Format{}.Repeat(8, {F(9, 0), X(1)});
    for (auto* target : {&pattern.yCalc, &pattern.yBack}) {
        ListReader in(lines, curve);
        ReadInto(in, i1, count, static_cast<int>(target->size()),
                 [target](std::size_t i, float v) { (*target)[i] = v; });
        if (ReadStatus status = in.Finish(); !status.IsOk()) {
            return status;
        }
    }
    const int lastPoint = out.scan.lastPoint;
    const int first = std::max(i1, 0);
    const int last = std::min(i2, lastPoint);
    if (code == 'v') {
        for (int i = first; i <= last; ++i) {
            const auto index = static_cast<std::size_t>(i);
            const float share = pattern.yDiff[index] / tMax;
            pattern.yCalc[index] *= share;
            pattern.yBack[index] *= share;
        }
    }
    for (int i = 0; i <= lastPoint; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (i < first || i > last) {
            pattern.yCalc[index] = 0.0F;
            pattern.yBack[index] = 0.0F;
            pattern.yDiff[index] = 0.0F;
        } else {
            pattern.yDiff[index] = pattern.yObs[index] - pattern.yCalc[index];
        }
    }
    return {};
}

ReadStatus ReadPlot(const InputFile& file, float tMax, PlotData& out, ReportLines& report) {
    const char code = file.code;
    LineCursor lines(*file.companion);
    std::string_view line;
    if (ReadStatus status = ReadTitleLine(lines, "plot file", out, line); !status.IsOk()) {
        return status;
    }
    PlotHead head;
    if (ReadStatus status = ReadPlotHead(line, out, head); !status.IsOk()) {
        return status;
    }
    out.scan.stepWidth = head.step;
    if (head.phases > kMaxPhases) {
        report.push_back(" Warning: only " + fixedio::FormatInt(I(5), kMaxPhases) +
                         " phases can be read in");
    }
    if (ReadStatus status = ReadPhaseReflections(lines, head.phases, file.settings, out, report);
        !status.IsOk()) {
        return status;
    }
    out.hasHkl = 1;
    out.hasIntensities = 0;
    std::fill(out.refIntensity.raw.begin(), out.refIntensity.raw.end(), 1.0F);
    SortReflections(out.reflections, out.refIntensity, out.reflectionCount);
    NormalizeIntensities(out.reflections, out.refIntensity);
    if (out.reflections.phaseCount > 1) {
        report.push_back(TotalReportLine(out.reflectionCount));
    }
    const double fullStart = out.full.fullStart;
    const int i1 = GridIndex((static_cast<double>(head.calcStart) - fullStart) / head.step);
    const int i2 = GridIndex((static_cast<double>(head.calcEnd) - fullStart) / head.step);
    out.hasPhaseCurves = 0;
    out.hasRefinedBackground = RefinedBackground::InPattern;
    if (ReadStatus status = ReadCalculatedCurves(lines, i1, i2, code, tMax, out);
        !status.IsOk()) {
        return status;
    }
    out.kind = DataKind::RefinementPlot;
    return {};
}

}  // namespace

bool RecogniseSr4DataFile(std::string_view image) {
    LineCursor lines(image);
    Grid grid;
    return ReadGrid(lines, grid).IsOk();
}

namespace {

// True when `line` is `widths` fields, repeated, each a number right-aligned in its columns
// (the counters of the neutron layout whole numbers), at least two values and nothing beyond
// 80 columns.
bool HoldsLayout(std::string_view line, char code) {
    const std::vector<int> widths = code == 'v' ? std::vector<int>{6, 10}
                                    : code == 's' ? std::vector<int>{2, 6}
                                                  : std::vector<int>{8};
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    if (line.size() > 80) {
        return false;
    }
    int values = 0;
    for (std::size_t at = 0, k = 0; at < line.size(); ++k) {
        const auto width = static_cast<std::size_t>(widths[k % widths.size()]);
        const std::string_view field = line.substr(at, width);
        at += width;
        if (!FieldsAreRightAligned(field, {static_cast<int>(width)})) {
            return false;
        }
        const std::size_t first = field.find_first_not_of(' ');
        double value = 0.0;
        if (first == std::string_view::npos || !ItemValue(field.substr(first), value)) {
            return false;
        }
        const bool isCounter = code == 's' && k % 2 == 0;
        if (isCounter && field.substr(first).find_first_not_of("0123456789") != std::string_view::npos) {
            return false;
        }
        values += isCounter || (code == 'v' && k % 2 == 0) ? 0 : 1;
    }
    return values >= 2;
}

// Four header lines and the grid line, none of them counts in the layout of `code` (where the
// counts begin earlier, as in raw data files with a BANK line or a grid in line 1, the file is
// of another kind), then up to three lines of counts in that layout.
bool RecogniseSr4Layout(std::string_view image, char code) {
    LineCursor lines(image);
    std::string_view line;
    for (int n = 1; n <= 5; ++n) {
        if (!lines.Next(line) || HoldsLayout(line, code)) {
            return false;
        }
    }
    lines.Rewind();
    Grid grid;
    if (!ReadGrid(lines, grid).IsOk()) {
        return false;
    }
    int checked = 0;
    while (checked < 3 && lines.Next(line)) {
        if (!HoldsLayout(line, code)) {
            // A short last line may hold fewer fields; anything else is another layout.
            return checked > 0 && lines.AtEnd();
        }
        ++checked;
    }
    return checked > 0;
}

}  // namespace

bool RecogniseSr4Fixed(std::string_view image) {
    return RecogniseSr4Layout(image, 'f');
}

bool RecogniseSr4Variable(std::string_view image) {
    return RecogniseSr4Layout(image, 'v');
}

bool RecogniseSr4Neutron(std::string_view image) {
    return RecogniseSr4Layout(image, 's');
}

ReadStatus ReadSr4Files(const InputFile& file, PlotData& out, ReportLines& report) {
    float tMax = 1.0F;
    ReadStatus status = ReadData(file, out, tMax, report);
    if (status.IsOk() && file.companion.has_value()) {
        status = ReadPlot(file, tMax, out, report);
        if (!status.IsOk()) {
            status.detail = "plot file: " + status.detail;
        }
    }
    return status;
}

}  // namespace viewer
