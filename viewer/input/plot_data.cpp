// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/plot_data.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <utility>
#include <vector>

namespace viewer {

namespace {

// Copies the grid into the settings of raw plot `plotNo` and resets that plot's scale to 1, so a
// newly stored pattern is never drawn at an earlier plot's scale.
void StoreRawGrid(const RawGrid& grid, int plotNo, ViewerState& state) {
    PlotSettings& plots = state.plots;
    plots.PlotStart(plotNo) = grid.start;
    plots.PlotStep(plotNo) = grid.step;
    plots.PlotEnd(plotNo) = grid.end;
    plots.PlotLastPoint(plotNo) = grid.lastPoint;
    plots.PlotScale(plotNo) = 1.0F;
}

// The first `count` entries of a list that a read filled (nothing reads beyond the counts):
// the read's list itself when it is no shorter than the target, which spares the copy and
// touching the pages of a long pattern twice; else a copy into the target, which is longer.
// The target never shrinks.
template <typename T>
void TakeFirst(std::vector<T>& from, std::size_t count, std::vector<T>& to) {
    // When the read's list is at least as long as the target, the two buffers are swapped. The
    // target then also holds whatever the read left past `count`, and the read gets the old
    // buffer, which is why `data` counts as spent.
    if (from.size() >= to.size()) {
        to.swap(from);
        return;
    }
    // A shorter read list is copied into the front of the target; the entries after it keep their
    // earlier values.
    std::copy_n(from.begin(), std::min(count, from.size()), to.begin());
}

void CopyReflections(PlotData& data, ViewerState& state) {
    ReflectionList& from = data.reflections;
    ReflectionList& to = state.reflections;
    // The larger of the list's own total and the reader's reflectionCount, bounded by the list's
    // capacity. For example, totals of 40 and 55 with a capacity of 50 copy 50 entries.
    const auto count = static_cast<std::size_t>(
        std::clamp<int>(std::max<int>(from.TotalCount(), data.reflectionCount), 0, from.Capacity()));
    // The phase counts and names are assigned outright; only the per-reflection arrays go through
    // TakeFirst.
    to.phaseRefCount = from.phaseRefCount;
    to.phaseCount = from.phaseCount;
    to.phaseName = from.phaseName;
    TakeFirst(from.refPos, count, to.refPos);
    TakeFirst(from.refCode, count, to.refCode);
    TakeFirst(from.refH, count, to.refH);
    TakeFirst(from.refK, count, to.refK);
    TakeFirst(from.refL, count, to.refL);
    TakeFirst(data.refIntensity.raw, count, state.refIntensity.raw);
    TakeFirst(data.refIntensity.normalized, count, state.refIntensity.normalized);
}

// The preferences keep a wavelength in F8.5: a file that names one of 100 angstrom or more (or
// none above 0) would have the next start lose every preference, so its radiation is not taken.
bool WavelengthsCanBeKept(const ScanInfo& scan) {
    for (const float lambda : scan.wavelength) {
        // The negated test also rejects NaN. Every slot of the array is checked, so a slot left at
        // 0 refuses all of them. The upper bound stays below the value that five decimals would
        // round to 100.00000, which needs nine columns.
        if (!(lambda > 0.0F && lambda < 99.999995F)) {
            return false;
        }
    }
    return true;
}

void SetFileWavelengths(const PlotData& data, ViewerState& state) {
    // The radiation changes only as a whole. The anode symbol is blanked because the wavelengths
    // no longer come from a named anode.
    if (data.hasWavelengths && WavelengthsCanBeKept(data.scan)) {
        state.scan.wavelength = data.scan.wavelength;
        state.input.anodeSymbol.Assign("  ");
    }
}

void ReplaceDataSet(PlotData& data, ViewerState& state) {
    // lastPoint + 1 values, but no more than yObs holds. For example, lastPoint 999 with 800
    // observed values moves 800.
    const auto points = static_cast<std::size_t>(std::clamp<int>(
                            data.scan.lastPoint, 0, static_cast<int>(data.pattern.yObs.size()) - 1)) +
                        1;
    TakeFirst(data.pattern.yObs, points, state.pattern.yObs);
    TakeFirst(data.pattern.yCalc, points, state.pattern.yCalc);
    TakeFirst(data.pattern.yDiff, points, state.pattern.yDiff);
    TakeFirst(data.pattern.yBack, points, state.pattern.yBack);
    state.scan.twoThetaMin = data.scan.twoThetaMin;
    state.scan.stepWidth = data.scan.stepWidth;
    state.scan.lastPoint = data.scan.lastPoint;
    // A file without a title leaves the title that is already shown.
    if (data.hasTitle) {
        state.scan.plotTitle = data.scan.plotTitle;
    }
    SetFileWavelengths(data, state);
    // Reflections are moved after the curves; the flags below tell the plot which of the moved
    // data it may use.
    CopyReflections(data, state);
    state.reading.reflectionCount = data.reflectionCount;
    state.full.fullStart = data.full.fullStart;
    state.full.fullEnd = data.full.fullEnd;
    MainState& main = state.main;
    main.hasHkl = data.hasHkl;
    main.hasIntensities = data.hasIntensities;
    main.hasRefinedBackground = data.hasRefinedBackground;
    main.hasPhaseCurves = data.hasPhaseCurves;
}

}  // namespace

void SetRefinementGrid(float start, float step, int lastPoint, PlotData& out) {
    out.kind = DataKind::RefinementPlot;
    out.scan.twoThetaMin = start;
    out.scan.stepWidth = step;
    out.scan.lastPoint = lastPoint;
    out.full.fullStart = start;
    // For example, a start of 10, a step of 0.02 and lastPoint 3999 give a full end of 10 + 3999 ×
    // 0.02 = 89.98.
    out.full.fullEnd = start + static_cast<float>(lastPoint) * step;
}

void PlotData::ResizePoints(int points) {
    assert(points >= 0);
    pattern.Resize(points);
}

void PlotData::ResizeReflections(int count) {
    assert(count >= 0);
    reflections.Resize(count);
    refIntensity.Resize(count);
}

int KeepPoints(long points, long bound, const InputFile& file, PlotData& out, PointRoom room) {
    // The capacity is at least 1, even when the settings hold 0 or a negative maximum.
    const long capacity = std::max(1, file.settings.maxPoints);
    const long kept = std::clamp(points, 0L, capacity);
    if (points > kept) {
        out.pointsInFile = points;
    }
    // Memory follows `bound`, but the return value follows `kept`. For example, 12000 points with
    // maxPoints 10000 and bound 5000 set pointsInFile to 12000, make room for 5000 and return
    // 10000.
    const auto values = static_cast<int>(std::clamp(bound, 0L, kept));
    if (room == PointRoom::ObservedOnly) {
        // Only yObs is resized; the other curves keep their size.
        out.pattern.ResizeObserved(values);
    } else {
        out.ResizePoints(values);
    }
    return static_cast<int>(kept);
}

int KeepReflections(long count, long bound, const InputFile& file, PlotData& out) {
    const long capacity = std::max(1, file.settings.maxReflections);
    const long kept = std::clamp(count, 0L, capacity);
    if (count > kept) {
        out.reflectionsInFile = count;
    }
    out.ResizeReflections(static_cast<int>(std::clamp(bound, 0L, kept)));
    return static_cast<int>(kept);
}

void RoomForReflection(int refNo, PlotData& out) {
    // refNo counts from 1, so a capacity equal to refNo is enough. For example, capacity 100 and
    // refNo 101 grow the list to 200; from empty, refNo 1 grows it to 1.
    if (refNo > out.reflections.Capacity()) {
        out.ResizeReflections(std::max(refNo, 2 * out.reflections.Capacity()));
    }
}

void RoomForPoint(int index, PlotData& out) {
    const auto size = static_cast<int>(out.pattern.yObs.size());
    // index counts from 0, so room for index + 1 values is needed. An empty pattern grows to
    // exactly that.
    if (index >= size) {
        out.ResizePoints(std::max(index + 1, 2 * size));
    }
}

ReaderSettings SettingsOf(const ViewerState& state) {
    ReaderSettings settings;
    settings.intensityCutOff = state.extensions.intensityCutOff;
    settings.wavelength = state.scan.wavelength;
    settings.maxPoints = state.reading.maxPoints;
    settings.maxReflections = state.reading.maxReflections;
    settings.scanNo = state.reading.scanNo;
    settings.bankNo = state.reading.bankNo;
    return settings;
}

void StoreRawPlot(const RawGrid& grid,
                  Curve& values,
                  int plotNo,
                  ViewerState& state) {
    StoreRawGrid(grid, plotNo, state);
    const auto count = static_cast<std::size_t>(
                           std::clamp<int>(grid.lastPoint, 0, static_cast<int>(values.size()) - 1)) +
                       1;
    TakeFirst(values, count, state.pattern.RawPlot(plotNo));
    // Plot 1 defines the data set's grid and resets the full range. Plots 2-4 only widen it, so
    // the full range covers every raw plot shown.
    if (plotNo == 1) {
        state.scan.lastPoint = grid.lastPoint;
        state.scan.twoThetaMin = grid.start;
        state.scan.stepWidth = grid.step;
        state.full.fullStart = grid.start;
        state.full.fullEnd = grid.end;
    } else {
        state.full.fullEnd = std::max(state.full.fullEnd, grid.end);
        state.full.fullStart = std::min(state.full.fullStart, grid.start);
    }
}

void ApplyPlotData(PlotData&& data, int plotNo, ViewerState& state) {
    switch (data.kind) {
        case DataKind::RefinementPlot:
            ReplaceDataSet(data, state);
            state.main.plotCount = kRefinementPlot;
            return;
        case DataKind::MeasuredSet:
            ReplaceDataSet(data, state);
            // A measured set also becomes raw plot 1 with its grid, whatever `plotNo` the caller
            // passed.
            StoreRawGrid(data.raw, 1, state);
            state.main.plotCount = 1;
            return;
        case DataKind::RawPattern:
            StoreRawPlot(data.raw, data.pattern.yObs, plotNo, state);
            // The first pattern sets the radiation its file names; the patterns shown with it
            // are read at the radiation in use.
            if (plotNo == 1) {
                SetFileWavelengths(data, state);
            }
            return;
    }
}

fixedio::ReadStatus ReadIntoState(ReadFunction read,
                                  InputFile file,
                                  ViewerState& state,
                                  ReportLines& report,
                                  int plotNo) {
    // Any settings the caller put in `file` are replaced by those of `state`.
    file.settings = SettingsOf(state);
    const auto data = std::make_unique<PlotData>();
    const fixedio::ReadStatus status = read(file, *data, report);
    // On failure the half-filled PlotData is freed with the unique_ptr, and the state is left
    // untouched.
    if (status.IsOk()) {
        ApplyPlotData(std::move(*data), plotNo, state);
    }
    return status;
}

}  // namespace viewer
