// SPDX-License-Identifier: GPL-3.0-or-later
// The background curve through 128 points over a 9600-point pattern (target: under 1 ms).

#include <memory>

#include <benchmark/benchmark.h>

#include "viewer/core/state.h"
#include "viewer/display/background.h"

namespace {

void BackgroundSpline(benchmark::State& bench) {
    auto state = std::make_unique<viewer::ViewerState>();
    state->scan.twoThetaMin = 5.0F;
    state->scan.stepWidth = 0.0125F;
    state->scan.lastPoint = viewer::kMaxPatternPoints - 1;
    for (auto _ : bench) {
        state->main.backPointCount = 0;
        for (int k = 0; k < viewer::kMaxBackgroundPoints; ++k) {
            // Set in a scrambled order, so the sort has work to do.
            const int at = (k * 37) % viewer::kMaxBackgroundPoints;
            (void)viewer::SetBackgroundPoint(state->background, state->main.backPointCount,
                                             5.0F + static_cast<float>(at) * 0.9375F,
                                             200.0F + static_cast<float>((at * 13) % 50));
        }
        viewer::ComputeBackgroundCurve(*state);
        benchmark::DoNotOptimize(state->pattern.yBack.data());
    }
}
BENCHMARK(BackgroundSpline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
