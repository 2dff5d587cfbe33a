// SPDX-License-Identifier: GPL-3.0-or-later
// Timing of a whole meridos run (answers piped in, report and command file written) on the
// largest scan the program takes, with a formula of fifteen atom types, and of its parts.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCH=ON
//   cmake --build build-bench --target strategy_bench && build-bench/bin/strategy_bench
//       --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "strategy/allocation.h"
#include "strategy/intensity_model.h"
#include "strategy/meridos.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSymbols[] = {"H",  "C", "N", "O",  "F", "NA", "MG", "AL",
                                    "SI", "P", "S", "CL", "K", "CA", "TI"};

// Start 75, stop 160, step 0.005: 17001 points; blocks of one degree; yes to both files.
std::string LargestScanAnswers(const char* start, const char* step) {
    std::string answers = std::string(start) + "\n160\n" + step + "\n1\n\n\n\n\n\n0.8\n2\ny\n";
    for (const char* symbol : kSymbols) {
        answers += std::string(symbol) + "\n";
    }
    answers += "\n";
    for (int k = 1; k <= 15; ++k) {
        answers += std::to_string(k) + "\n";
    }
    return answers + "y\n\n";
}

strategy::RunClock Clock() {
    return {12, 0, 1, 1, 2026};
}

void RunWhole(benchmark::State& state, const std::string& answers) {
    const fs::path dir = fs::temp_directory_path() / "strategy_bench";
    fs::create_directories(dir);
    auto run = std::make_unique<strategy::MeridosState>();
    for (auto _ : state) {
        std::istringstream in(answers);
        std::ostringstream out;
        std::ostringstream errors;
        strategy::Console console(in, out);
        const int status = strategy::RunMeridos(console, errors, dir, Clock, *run);
        if (status != 0) {
            state.SkipWithError(errors.str().c_str());
            break;
        }
    }
    state.counters["points"] = static_cast<double>(run->params.pointCount);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

void BM_WholeRun17001Points15AtomTypes(benchmark::State& state) {
    RunWhole(state, LargestScanAnswers("75", "0.005"));
}
BENCHMARK(BM_WholeRun17001Points15AtomTypes)->Unit(benchmark::kMillisecond);

void BM_WholeRun1To160By001_15AtomTypes(benchmark::State& state) {
    RunWhole(state, LargestScanAnswers("1", "0.01"));
}
BENCHMARK(BM_WholeRun1To160By001_15AtomTypes)->Unit(benchmark::kMillisecond);

void BM_Factors17001Points15AtomTypes(benchmark::State& state) {
    auto run = std::make_unique<strategy::MeridosState>();
    strategy::RunParameters& p = run->params;
    p.startAngle = 75.0F;
    p.stepWidth = 0.005F;
    p.pointCount = strategy::kMaxPoints;
    p.muR = 0.8F;
    p.atomTypeCount = 15;
    for (int k = 0; k < 15; ++k) {
        strategy::Symbol symbol{' ', ' ', ' ', ' '};
        const std::string_view text = kSymbols[k];
        text.copy(symbol.data(), text.size());
        p.atomSymbol[static_cast<std::size_t>(k)] = symbol;
        p.atomCount[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
    }
    for (auto _ : state) {
        strategy::ComputeFactors(p, run->factors);
        benchmark::DoNotOptimize(run->factors.scatPower[100]);
    }
}
BENCHMARK(BM_Factors17001Points15AtomTypes)->Unit(benchmark::kMillisecond);

}  // namespace
