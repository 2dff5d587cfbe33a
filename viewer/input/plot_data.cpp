#include "viewer/input/plot_data.h"

#include <algorithm>
#include <memory>

namespace viewer {

namespace {

void StoreRawGrid(const RawGrid& grid, int plotNo, ViewerState& state) {
    PlotSettings& plots = state.plots;
    plots.PlotStart(plotNo) = grid.start;
    plots.PlotStep(plotNo) = grid.step;
    plots.PlotEnd(plotNo) = grid.end;
    plots.PlotLastPoint(plotNo) = grid.lastPoint;
    plots.PlotScale(plotNo) = 1.0F;
}

void ReplaceDataSet(const PlotData& data, ViewerState& state) {
    state.pattern = data.pattern;
    state.scan.twoThetaMin = data.scan.twoThetaMin;
    state.scan.stepWidth = data.scan.stepWidth;
    state.scan.lastPoint = data.scan.lastPoint;
    if (data.hasTitle) {
        state.scan.plotTitle = data.scan.plotTitle;
    }
    if (data.hasWavelengths) {
        state.scan.wavelength = data.scan.wavelength;
        state.input.anodeSymbol.Assign("  ");
    }
    state.reflections = data.reflections;
    state.refIntensity = data.refIntensity;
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

ReaderSettings SettingsOf(const ViewerState& state) {
    ReaderSettings settings;
    settings.intensityCutOff = state.extensions.intensityCutOff;
    settings.wavelength = state.scan.wavelength;
    return settings;
}

void StoreRawPlot(const RawGrid& grid,
                  const std::array<float, kMaxPatternPoints>& values,
                  int plotNo,
                  ViewerState& state) {
    StoreRawGrid(grid, plotNo, state);
    const auto count = static_cast<std::size_t>(std::clamp<int>(grid.lastPoint, 0, kMaxPatternPoints - 1)) + 1;
    std::copy_n(values.begin(), count, state.pattern.RawPlot(plotNo).begin());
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

void ApplyPlotData(const PlotData& data, int plotNo, ViewerState& state) {
    switch (data.kind) {
        case DataKind::RefinementPlot:
            ReplaceDataSet(data, state);
            state.main.plotCount = kRefinementPlot;
            return;
        case DataKind::MeasuredSet:
            ReplaceDataSet(data, state);
            StoreRawGrid(data.raw, 1, state);
            state.main.plotCount = 1;
            return;
        case DataKind::RawPattern:
            StoreRawPlot(data.raw, data.pattern.yObs, plotNo, state);
            return;
    }
}

fixedio::ReadStatus ReadIntoState(ReadFunction read,
                                  InputFile file,
                                  ViewerState& state,
                                  ReportLines& report,
                                  int plotNo) {
    file.settings = SettingsOf(state);
    const auto data = std::make_unique<PlotData>();
    const fixedio::ReadStatus status = read(file, *data, report);
    if (status.IsOk()) {
        ApplyPlotData(*data, plotNo, state);
    }
    return status;
}

}  // namespace viewer
