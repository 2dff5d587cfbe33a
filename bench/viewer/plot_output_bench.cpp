// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the plot outputs of a full pattern (9600 points) with 4096 Bragg markers: the EPS
// page and the HP-GL stream, each built as a string (the file write is the caller's).

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/pc.h"
#include "viewer/core/state.h"
#include "viewer/hardcopy/hpgl.h"
#include "viewer/hardcopy/postscript.h"
#include "viewer/hardcopy/screen_dump.h"

namespace {

// The state is filled directly rather than read from a file, so only the writers are timed.
std::unique_ptr<viewer::ViewerState> FullState() {
    auto state = std::make_unique<viewer::ViewerState>();
    viewer::ViewerState& s = *state;
    s.scan.twoThetaMin = 5.0F;
    s.scan.stepWidth = 0.0125F;
    s.scan.lastPoint = viewer::kMaxPatternPoints - 1;
    for (int i = 0; i < viewer::kMaxPatternPoints; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // (i*37) % 900 ranges over 0..899, so yObs lies in 100..999, below the window's 1000 y
        // maximum; yCalc trails it by 5 and the difference stays at 5.
        s.pattern.yObs[k] = 100.0F + static_cast<float>((i * 37) % 900);
        s.pattern.yCalc[k] = s.pattern.yObs[k] - 5.0F;
        s.pattern.yDiff[k] = 5.0F;
    }
    // The window is reset to its defaults before the fields that matter are set.
    s.window = {};
    s.window.winStart = 5.0F;
    // The span of 0.0125 times (points minus one) puts the last point exactly at the window's
    // right edge.
    s.window.winSpan = 0.0125F * (viewer::kMaxPatternPoints - 1);
    s.window.winYMax = 1000.0F;
    s.window.pixLeft = 32;
    s.window.pixRight = 636;
    s.window.pixTop = 14;
    s.window.pixUpperBottom = 380;
    s.window.pixZeroLine = 410;
    s.window.pixBottom = 433;
    s.display.diffFraction = 0.1F;
    s.display.sigmaHeight = 6;
    s.main.plotCount = viewer::kRefinementPlot;
    s.main.diffWindowOn = 1;
    s.reflections.phaseCount = 2;
    s.reflections.PhaseRefCount(1) = 2048;
    s.reflections.PhaseRefCount(2) = 2048;
    for (int j = 1; j <= viewer::kMaxReflections; ++j) {
        // Reflection j sits at 5 + 0.029*j, so j=1 lands at 5.029.
        s.reflections.RefPos(j) = 5.0F + 0.029F * static_cast<float>(j);
        // The code alternates with parity: an odd j gives 16*2+1+1 = 34, and an even j gives
        // 16*1+1+0 = 17.
        s.reflections.RefCode(j) = static_cast<std::int16_t>(16 * (j % 2 + 1) + 1 + j % 2);
    }
    s.plotter.psProfile = 2;
    return state;
}

void BM_WritePostScript(benchmark::State& bench) {
    const auto state = FullState();
    for (auto _ : bench) {
        std::string page = viewer::WritePostScript(*state, 10.0F, 200.0F);
        // Each iteration builds a fresh page string, so allocation is part of the figure.
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_WritePostScript)->Unit(benchmark::kMillisecond);

void BM_WriteHpgl(benchmark::State& bench) {
    const auto state = FullState();
    for (auto _ : bench) {
        std::string stream = viewer::WriteHpgl(*state, 10.0F, 200.0F);
        benchmark::DoNotOptimize(stream);
    }
}
BENCHMARK(BM_WriteHpgl)->Unit(benchmark::kMillisecond);

// A PCL colour dump of a full 640x480 screen at 300 dpi, built as the bytes for the file.
void BM_DumpPclColor(benchmark::State& bench) {
    platform::PcOptions options;
    options.backend = "headless";
    options.scriptText = "";
    std::string error;
    int status = 0;
    const auto pc = platform::Pc::Create(options, error, status);
    if (!pc) {
        bench.SkipWithError(error.c_str());
        return;
    }
    pc->SetVideoMode(platform::VideoMode::Graphics);
    // The screen is filled with 160 lines, one every third row, each crossing from (0, y) to (639,
    // 479-y) in a colour cycling 0..15, so the dump has varied colour content.
    for (int y = 0; y < 480; y += 3) {
        pc->video.SetColor(y % 16);
        pc->video.MoveTo(0, y);
        pc->video.LineTo(639, 479 - y);
    }
    viewer::InputDevices devices;
    viewer::PrintJob job;
    job.printerType = 7;
    job.dpiIndex = 12;
    for (auto _ : bench) {
        // The dump is built as a byte string on each pass from the same drawn screen.
        std::string bytes = viewer::DumpPclColor(*pc, devices, job, 460);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_DumpPclColor)->Unit(benchmark::kMillisecond);

}  // namespace

// The library's macro supplies main.
BENCHMARK_MAIN();
