// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and drawing a refinement plot of the full capacity: 9600 points, 4096 reflections.
//   RedrawPlot       a full redraw in the headless backend (observed as error bars,
//                    calculated, difference, axes, frame)
//   LoadDbws         ReadDbwsPlotFile of the file image
//   ProcessToFrame   the whole program: start, load, first frame, exit (title wait skipped by a
//                    key); uses the torvik executable

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "bench/platform/bench_pc.h"
#include "platform/pc.h"
#include "tools/plotfile/plotfile_gen.h"
#include "viewer/app/main_loop.h"
#include "viewer/core/state.h"
#include "viewer/display/layout.h"
#include "viewer/display/plot_drawing.h"
#include "viewer/input/dbws_plot_reader.h"
#include "viewer/input/plot_data.h"

namespace {

// Builds the generated plot used by every benchmark: 9600 points at a step of 0.0125, and 8 phases
// of 512 reflections each, so 4096 reflections in all, which are the counts LoadDbws checks after
// each read.
plotfile::Generated FullFile() {
    plotfile::Options o = plotfile::ExampleOptions();
    o.points = 9600;
    o.step = 0.0125;
    o.phases = plotfile::ManyPhases(8);
    o.reflectionsPerPhase = 512;
    return plotfile::GeneratePlotFile(o);
}

const plotfile::Generated& File() {
    // A function-local static, so the file is generated once on first use and then shared. Each
    // benchmark calls File() before its timed loop, which keeps generation out of the timing.
    static const plotfile::Generated file = FullFile();
    return file;
}

viewer::InputFile DbwsFile(std::string_view image) {
    viewer::InputFile file;
    // The same name ProcessToFrame gives the file on disk, so both paths read an input with the
    // same name.
    file.name = "plotinfo";
    file.image = image;
    return file;
}

std::unique_ptr<viewer::ViewerState> Loaded() {
    auto state = std::make_unique<viewer::ViewerState>();
    // Wavelengths 2 and 3 are set before the read, with the same values LoadDbws uses, so both
    // benchmarks read under the same settings.
    state->scan.Wavelength(2) = 1.54056F;
    state->scan.Wavelength(3) = 1.54439F;
    viewer::ReportLines report;
    (void)viewer::ReadIntoState(viewer::ReadDbwsPlotFile, DbwsFile(File().plot), *state, report);
    return state;
}

void RedrawPlot(benchmark::State& bench) {
    auto pc = benchsupport::MakeGraphicsPc();
    // MakeGraphicsPc can return null, and then the benchmark is reported as skipped rather than
    // run.
    if (!pc) {
        bench.SkipWithError("no virtual PC");
        return;
    }
    auto state = Loaded();
    // Statistics, the observed style 3 and the window layout are all set up before the loop, so
    // only RedrawPlot itself is timed.
    viewer::LoadStatistics(*pc, *state);
    state->display.obsStyle = 3;
    viewer::LayoutWindows(*pc, *state);
    for (auto _ : bench) {
        viewer::RedrawPlot(*pc, *state);
        // Passing the pixel buffer to DoNotOptimize makes the drawing count as used, so its work
        // is not dropped.
        benchmark::DoNotOptimize(pc->video.Pixels().data());
    }
}
BENCHMARK(RedrawPlot)->Unit(benchmark::kMicrosecond);

void LoadDbws(benchmark::State& bench) {
    // One state is made before the loop, and each iteration reads again into that same state.
    auto state = std::make_unique<viewer::ViewerState>();
    state->scan.Wavelength(2) = 1.54056F;
    state->scan.Wavelength(3) = 1.54439F;
    const std::string& image = File().plot;
    for (auto _ : bench) {
        viewer::ReportLines report;
        const auto result =
            viewer::ReadIntoState(viewer::ReadDbwsPlotFile, DbwsFile(image), *state, report);
        benchmark::DoNotOptimize(result.code);
        // After each read it needs 4096 reflections and a last point of 9599 (9600 points counted
        // from 0); otherwise the run is skipped and the loop stops.
        if (state->reading.reflectionCount != 4096 || state->scan.lastPoint != 9599) {
            bench.SkipWithError("file not read whole");
            break;
        }
    }
    // Bytes processed are iterations times the image size, so the report shows read throughput.
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) *
                            static_cast<std::int64_t>(image.size()));
}
BENCHMARK(LoadDbws)->Unit(benchmark::kMicrosecond);

void ProcessToFrame(benchmark::State& bench) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "torvik_bench";
    fs::create_directories(dir);
    {
        // Each ofstream is a temporary, flushed and closed at the end of its statement, so all
        // three files are complete before the program is started.
        std::ofstream(dir / "plotinfo", std::ios::binary) << File().plot;
        std::ofstream(dir / "plotinfo.bin", std::ios::binary) << File().bin;
        std::ofstream(dir / "script") << "key Space\nkey Esc\nkey y\n";
    }
    // The command enters the folder, selects the headless backend and the key script through
    // environment variables, runs the executable on plotinfo, and throws away its output.
    const std::string command = "cd '" + dir.string() +
                                "' && VPC_BACKEND=headless VPC_SCRIPT=script '" TORVIK_BIN
                                "' plotinfo >/dev/null 2>&1";
    for (auto _ : bench) {
        // Any nonzero status from std::system stops the benchmark with an error.
        if (std::system(command.c_str()) != 0) {
            bench.SkipWithError("torvik failed");
            break;
        }
    }
}
// Each iteration starts a whole process, so times are in milliseconds and the minimum run time is
// raised to 2 seconds.
BENCHMARK(ProcessToFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
