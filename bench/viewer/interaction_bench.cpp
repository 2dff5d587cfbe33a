// SPDX-License-Identifier: GPL-3.0-or-later
// The plot as the user inspects it, at the viewer's capacity: 9600 points, 4096 reflections in
// nine phases.
//   MarkerLayout        the marker ticks and the stacked hkl labels computed as data
//   MarkersAndHklLabels the same drawn: every marker and every hkl label put on the screen
//   ZoomAndRedraw       a zoom box turned into new window limits, then the full redraw
// Report the medians (--benchmark_repetitions=9 --benchmark_report_aggregates_only=true).

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/platform/bench_pc.h"
#include "platform/pc.h"
#include "tools/plotfile/plotfile_gen.h"
#include "viewer/app/main_loop.h"
#include "viewer/core/marker_layout.h"
#include "viewer/core/state.h"
#include "viewer/display/layout.h"
#include "viewer/display/markers.h"
#include "viewer/display/plot_drawing.h"
#include "viewer/display/zoom.h"
#include "viewer/input/dbws_plot_reader.h"
#include "viewer/input/plot_data.h"

namespace {

// The nine-phase plot image is generated on first use and shared by all three benchmarks.
const plotfile::Generated& File() {
    static const plotfile::Generated file = [] {
        plotfile::Options o = plotfile::ExampleOptions();
        o.points = 9600;
        o.step = 0.0125;
        o.phases = plotfile::ManyPhases(9);
        o.reflectionsPerPhase = 456;  // 4104: the reader keeps the first 4096
        return plotfile::GeneratePlotFile(o);
    }();
    return file;
}

// The virtual PC and the viewer state are owned together, so each benchmark keeps both alive for
// its whole run.
struct Loaded {
    std::unique_ptr<platform::Pc> pc;
    std::unique_ptr<viewer::ViewerState> state;
};

// Load runs the viewer's start-up path, which reads the plot image, loads statistics, lays out the
// windows and draws once. If the PC cannot be made, the benchmark is skipped and the default state
// is returned unread, so no timed iterations run.
Loaded Load(benchmark::State& bench) {
    Loaded l;
    l.pc = benchsupport::MakeGraphicsPc();
    l.state = std::make_unique<viewer::ViewerState>();
    if (!l.pc) {
        bench.SkipWithError("no virtual PC");
        return l;
    }
    viewer::ViewerState& state = *l.state;
    // Wavelengths 2 and 3 are set before the file is read.
    state.scan.Wavelength(2) = 1.54056F;
    state.scan.Wavelength(3) = 1.54439F;
    viewer::ReportLines report;
    viewer::InputFile file;
    file.name = "plotinfo";
    file.image = File().plot;
    (void)viewer::ReadIntoState(viewer::ReadDbwsPlotFile, file, state, report);
    // The checks confirm that the reader kept 4096 reflections in nine phases and all 9600 points
    // (last index 9599). A shortfall marks the benchmark as skipped, but layout and drawing still
    // go on.
    if (state.reflections.TotalCount() != 4096 || state.reflections.phaseCount != 9 ||
        state.scan.lastPoint != 9599) {
        bench.SkipWithError("file not read whole");
    }
    state.main.plotCount = 0;
    viewer::LoadStatistics(*l.pc, state);
    state.display.lineSelection = 3;
    viewer::LayoutWindows(*l.pc, state);
    // This first full redraw leaves a drawn plot on the screen, so each benchmark starts from the
    // state the user would see.
    viewer::RedrawPlot(*l.pc, state);
    return l;
}

void MarkerLayout(benchmark::State& bench) {
    Loaded l = Load(bench);
    // These vectors are reused across iterations, so after the first pass the computations refill
    // existing storage.
    std::vector<viewer::MarkerTick> ticks;
    std::vector<viewer::MarkerLabel> labels;
    int level = 0;
    for (auto _ : bench) {
        viewer::ComputeMarkerTicks(*l.state, ticks);
        viewer::ComputeHklLabels(*l.state, level, labels);
        benchmark::DoNotOptimize(ticks.data());
        benchmark::DoNotOptimize(labels.data());
    }
    // The counters report the sizes left by the last iteration.
    bench.counters["ticks"] = static_cast<double>(ticks.size());
    bench.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(MarkerLayout)->Unit(benchmark::kMicrosecond);

void MarkersAndHklLabels(benchmark::State& bench) {
    Loaded l = Load(bench);
    for (auto _ : bench) {
        viewer::DrawMarkers(*l.pc, *l.state, true, platform::PutAction::PSet);
        benchmark::DoNotOptimize(l.pc->video.Pixels().data());
    }
}
BENCHMARK(MarkersAndHklLabels)->Unit(benchmark::kMicrosecond);

void ZoomAndRedraw(benchmark::State& bench) {
    Loaded l = Load(bench);
    viewer::ViewerState& state = *l.state;
    // This is a reference, so the zoom box below follows the current pixel bounds of the window.
    const viewer::PlotWindow& w = state.window;
    for (auto _ : bench) {
        // Returning to full scale first makes every iteration zoom from the same limits; without
        // it, the zooms would compound and shrink the window each pass.
        viewer::ApplyFullScale(state);
        // The box is inset 100 pixels from the left, 50 from the top, 150 from the right and 10
        // above the upper plot's bottom.
        viewer::ZoomToRect(state, w.pixLeft + 100, w.pixTop + 50, w.pixRight - 150,
                           w.pixUpperBottom - 10);
        viewer::RedrawPlot(*l.pc, state);
        benchmark::DoNotOptimize(l.pc->video.Pixels().data());
    }
}
BENCHMARK(ZoomAndRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

// The library's macro supplies main.
BENCHMARK_MAIN();
