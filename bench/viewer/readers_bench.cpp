// The readers on a 9600-point pattern with 4096 reflections, each in its own layout, from an
// image in memory (the file is loaded once by the caller in the program too).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "tools/readerfiles/reader_files_gen.h"
#include "viewer/core/state.h"
#include "viewer/input/fullprof_reader.h"
#include "viewer/input/gsas_reader.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/riet7_plot_reader.h"
#include "viewer/input/sr4_reader.h"

namespace {

readerfiles::Pattern Big() {
    readerfiles::Pattern p;
    p.points = 9600;
    p.step = 0.01;
    p.phases = 4;
    p.reflections = 4096;
    return p;
}

// Reads `image` (with `companion`) and puts it in place, as the viewer does.
void RunReader(benchmark::State& bench,
               viewer::ReadFunction read,
               std::string_view image,
               char code = ' ',
               std::optional<std::string_view> companion = std::nullopt) {
    auto state = std::make_unique<viewer::ViewerState>();
    viewer::InputFile file;
    file.name = "bench";
    file.image = image;
    file.code = code;
    file.companion = companion;
    for (auto _ : bench) {
        viewer::ReportLines report;
        if (!viewer::ReadIntoState(read, file, *state, report).IsOk()) {
            bench.SkipWithError("the reader refused its file");
            return;
        }
        benchmark::DoNotOptimize(state->pattern.yObs[100]);
    }
}

void Riet7(benchmark::State& bench) {
    const std::string image = readerfiles::Riet7PlotFile(Big());
    RunReader(bench, viewer::ReadRiet7PlotFile, image);
}
BENCHMARK(Riet7)->Unit(benchmark::kMillisecond);

void Sr4Pair(benchmark::State& bench) {
    const std::string data = readerfiles::Sr4DataFile(Big(), 'f');
    const std::string plot = readerfiles::Sr4PlotFile(Big(), 0, 9599);
    RunReader(bench, viewer::ReadSr4Files, data, 'f', plot);
}
BENCHMARK(Sr4Pair)->Unit(benchmark::kMillisecond);

void GsasPair(benchmark::State& bench) {
    const std::string plot = readerfiles::GsasPlotFile(Big());
    const std::string reflections =
        readerfiles::GsasReflectionFile(readerfiles::GsasReflections(Big()));
    RunReader(bench, viewer::ReadGsasFiles, plot, 'g', reflections);
}
BENCHMARK(GsasPair)->Unit(benchmark::kMillisecond);

void FullProfColumns(benchmark::State& bench) {
    const std::string image = readerfiles::FullProfColumns(Big());
    RunReader(bench, viewer::ReadFullProfFile, image);
}
BENCHMARK(FullProfColumns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
