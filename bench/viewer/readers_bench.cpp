// SPDX-License-Identifier: GPL-3.0-or-later
// The readers on a 9600-point pattern with 4096 reflections, each in its own layout, and on
// long measured patterns read whole with the capacity raised (20 000 points of XRDML, 100 000
// of Bruker RAW), from an image in memory (the file is loaded once by the caller in the program
// too). The long patterns each have a target of 5 ms a read.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "tools/readerfiles/reader_files_gen.h"
#include "viewer/core/state.h"
#include "viewer/input/bruker_raw_reader.h"
#include "viewer/input/fullprof_reader.h"
#include "viewer/input/gsas_reader.h"
#include "viewer/input/pdcif_reader.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/riet7_plot_reader.h"
#include "viewer/input/sr4_reader.h"
#include "viewer/input/xrdml_reader.h"

namespace {

readerfiles::Pattern Big() {
    readerfiles::Pattern p;
    p.points = 9600;
    p.step = 0.01;
    p.phases = 4;
    p.reflections = 4096;
    return p;
}

// A measured pattern of `points` points, 0.01 degrees apart from 5 degrees.
readerfiles::Pattern Long(int points) {
    readerfiles::Pattern p;
    p.title = "Long measured pattern";
    p.start = 5.0;
    p.step = 0.01;
    p.points = points;
    p.reflections = 40;  // peaks of the generated counts
    return p;
}

// Reads `image` (with `companion`) and puts it in place, as the viewer does. `wholePoints`,
// when given, raises the capacity to that many points (and reflections), as --export and
// --max-points do, and the read must then keep them all.
void RunReader(benchmark::State& bench,
               viewer::ReadFunction read,
               std::string_view image,
               char code = ' ',
               std::optional<std::string_view> companion = std::nullopt,
               int wholePoints = 0) {
    auto state = std::make_unique<viewer::ViewerState>();
    if (wholePoints > 0) {
        state->reading.maxPoints = wholePoints;
        state->reading.maxReflections = wholePoints;
        state->reading.maxPointsGiven = true;
    }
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
    // A read that cut the pattern would be timed on less than it was asked to read.
    if (wholePoints > 0 && state->scan.lastPoint + 1 != wholePoints) {
        bench.SkipWithError("the reader did not keep every point of its file");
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

// Target: under 5 ms a read.
void Xrdml20000(benchmark::State& bench) {
    constexpr int kPoints = 20000;
    const std::string image = readerfiles::XrdmlFile(Long(kPoints));
    RunReader(bench, viewer::ReadXrdmlFile, image, ' ', std::nullopt, kPoints);
}
BENCHMARK(Xrdml20000)->Unit(benchmark::kMillisecond);

// Target: under 5 ms a read.
void BrukerRaw100000(benchmark::State& bench) {
    constexpr int kPoints = 100000;
    const std::string image = readerfiles::BrukerRawV3File(Long(kPoints));
    RunReader(bench, viewer::ReadBrukerRawFile, image, ' ', std::nullopt, kPoints);
}
BENCHMARK(BrukerRaw100000)->Unit(benchmark::kMillisecond);

// Target: under 5 ms a read.
void PowderCif30000(benchmark::State& bench) {
    constexpr int kPoints = 30000;
    const std::string image = readerfiles::PowderCifFile(Long(kPoints));
    RunReader(bench, viewer::ReadPdCifFile, image, 'i', std::nullopt, kPoints);
}
BENCHMARK(PowderCif30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
