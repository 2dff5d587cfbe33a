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
#include "viewer/core/state.h"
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

// Reads `count` values of a list into array[first...], storing only indices 0..9599.
template <typename Target>
void ReadInto(ListReader& in, int first, int count, Target&& store) {
    for (int n = 0; n < count && in.IsOk(); ++n) {
        float value = 0.0F;
        in.Read(value);
        const int index = first + n;
        if (in.IsOk() && index >= 0 && index < kMaxPatternPoints) {
            store(static_cast<std::size_t>(index), value);
        }
    }
}

ReadStatus ReadData(
    std::string_view image, char code, ViewerState& state, float& tMax, ReportLines& report) {
    LineCursor lines(image);
    Grid grid;
    if (ReadStatus status = ReadGrid(lines, grid); !status.IsOk()) {
        return status;
    }
    const double span = (static_cast<double>(grid.end) - grid.start) / grid.step;
    int lastPoint = GridIndex(span);
    report.push_back(PointsReportLine(lastPoint + 1L));
    if (lastPoint > kMaxPatternPoints - 1) {
        report.push_back(PointLimitReportLine());
        lastPoint = kMaxPatternPoints - 1;
    }
    PatternArrays& pattern = state.pattern;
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
        if (in.IsOk() && i < kMaxPatternPoints) {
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
    state.scan.twoThetaMin = grid.start;
    state.scan.stepWidth = grid.step;
    state.scan.lastPoint = static_cast<std::int16_t>(lastPoint);
    state.full.fullStart = grid.start;
    state.full.fullEnd = grid.end;
    state.main.plotCount = 1;
    PlotSettings& plots = state.plots;
    plots.PlotLastPoint(1) = static_cast<std::int16_t>(lastPoint);
    plots.PlotStart(1) = grid.start;
    plots.PlotStep(1) = grid.step;
    plots.PlotEnd(1) = grid.end;
    plots.PlotScale(1) = 1.0F;
    return {};
}

ReadStatus ReadPlot(std::string_view image,
                    char code,
                    float tMax,
                    ViewerState& state,
                    std::int16_t& reflectionCount,
                    ReportLines& report) {
    LineCursor lines(image);
    std::string_view line;
    if (ReadStatus status = ReadTitleLine(lines, "plot file", state, line); !status.IsOk()) {
        return status;
    }
    float calcStart = 0.0F;
    float step = 0.0F;
    float calcEnd = 0.0F;
    std::int32_t phases = 0;
    {
        fixedio::FreeReader in(line, 2);
        std::int32_t unusedInt = 0;
        float unusedReal = 0.0F;
        in.Read(calcStart);
        in.Read(step);
        in.Read(calcEnd);
        in.Read(unusedInt);
        in.Read(unusedReal);
        in.Read(phases);
        in.Read(unusedInt);
        if (ReadStatus status = in.Finish(); !status.IsOk()) {
            return status;
        }
    }
    if (!GridIsUsable(state.full.fullStart, step, state.scan.lastPoint) ||
        !std::isfinite(calcStart) || !std::isfinite(calcEnd) || phases < 0) {
        return ReadFailure(ReadCode::BadField, 2, "the calculated range cannot be used");
    }
    state.scan.stepWidth = step;
    if (phases > kMaxPhases) {
        report.push_back(" Warning: only " + fixedio::FormatInt(I(5), kMaxPhases) +
                         " phases can be read in");
    }

    ReflectionList& list = state.reflections;
    list.phaseRefCount.fill(0);
    const float cutOff = state.extensions.intensityCutOff;
    int kept = 0;
    long declaredTotal = 0;
    for (int p = 1; p <= phases; ++p) {
        for (int n = 0; n < 2; ++n) {
            if (!lines.Next(line)) {
                return ReadFailure(
                    ReadCode::TooShort, lines.LineNo() + 1,
                    "the plot file ends in the header of phase " + std::to_string(p));
            }
        }
        if (!lines.Next(line)) {
            return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1,
                               "the plot file ends in the header of phase " + std::to_string(p));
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
        const long before = declaredTotal;
        declaredTotal += declared;
        if (declaredTotal > kMaxReflections && before <= kMaxReflections && p <= kMaxPhases) {
            report.push_back(ReflectionLimitReportLine());
        }
        int appended = 0;
        for (std::int32_t n = 0; n < declared; ++n) {
            if (!lines.Next(line)) {
                return ReadFailure(
                    ReadCode::TooShort, lines.LineNo() + 1,
                    "the plot file ends in the reflections of phase " + std::to_string(p));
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
            if (intensity < cutOff || p > kMaxPhases || kept >= kMaxReflections) {
                continue;
            }
            ++kept;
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
    state.main.hasHkl = 1;
    state.main.hasIntensities = 0;
    state.refIntensity.raw.fill(1.0F);
    SortReflections(state, reflectionCount);
    NormalizeIntensities(state);
    if (list.phaseCount > 1) {
        report.push_back(TotalReportLine(reflectionCount));
    }

    const double fullStart = state.full.fullStart;
    const int i1 = GridIndex((static_cast<double>(calcStart) - fullStart) / step);
    const int i2 = GridIndex((static_cast<double>(calcEnd) - fullStart) / step);
    state.main.hasPhaseCurves = 0;
    state.main.hasRefinedBackground = 2;
    PatternArrays& pattern = state.pattern;
    // Each curve is read in whole lines of eight, like the writer wrote them.
    const int count = i2 >= i1 ? ((i2 - i1) / 8 + 1) * 8 : 0;
    const fixedio::Format curve = fixedio::Format{}.Repeat(8, {F(9, 0), X(1)});
    {
        ListReader in(lines, curve);
        ReadInto(in, i1, count, [&](std::size_t i, float v) { pattern.yCalc[i] = v; });
        if (ReadStatus status = in.Finish(); !status.IsOk()) {
            return status;
        }
    }
    {
        ListReader in(lines, curve);
        ReadInto(in, i1, count, [&](std::size_t i, float v) { pattern.yBack[i] = v; });
        if (ReadStatus status = in.Finish(); !status.IsOk()) {
            return status;
        }
    }
    const int lastPoint = state.scan.lastPoint;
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
    state.main.plotCount = 0;
    return {};
}

}  // namespace

bool RecogniseSr4DataFile(std::string_view image) {
    LineCursor lines(image);
    Grid grid;
    return ReadGrid(lines, grid).IsOk();
}

ReadStatus ReadSr4Files(std::string_view dataImage,
                        std::optional<std::string_view> plotImage,
                        char formatCode,
                        ViewerState& state,
                        std::int16_t& reflectionCount,
                        ReportLines& report) {
    float tMax = 1.0F;
    state.main.hasHkl = 0;
    state.main.hasIntensities = 0;
    state.main.hasRefinedBackground = 0;
    state.main.hasPhaseCurves = 0;
    state.reflections.phaseCount = 0;
    state.reflections.phaseRefCount.fill(0);
    reflectionCount = 0;
    ReadStatus status = ReadData(dataImage, formatCode, state, tMax, report);
    if (status.IsOk() && plotImage.has_value()) {
        status = ReadPlot(*plotImage, formatCode, tMax, state, reflectionCount, report);
        if (!status.IsOk()) {
            status.detail = "plot file: " + status.detail;
        }
    }
    if (!status.IsOk()) {
        DiscardPlotData(state, reflectionCount);
    }
    return status;
}

}  // namespace viewer
