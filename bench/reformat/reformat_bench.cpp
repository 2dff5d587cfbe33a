// SPDX-License-Identifier: GPL-3.0-or-later
// 17001 points (the largest data set the strategy calculator plans) through halvoren and
// through vctesd both ways: file read, conversion and file written, in-process and as the
// programs run from a shell.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "reformat/halvoren.h"
#include "vctesd/file_conversion.h"

namespace {

constexpr int kPoints = 17001;

std::filesystem::path WorkDir() {
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / "reformat_bench";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A raw file of one variable-time data set: 17001 points from 5 to 175 degrees in blocks of
// 50 points with their own counting times.
const std::filesystem::path& RawFile() {
    static const std::filesystem::path path = [] {
        std::string raw = "*HED\nVARIABLE COUNT TIME\nh2\nh3\n# \n*TOP\n";
        char line[64];
        for (int i = 0; i < kPoints; ++i) {
            if (i % 50 == 0) {
                std::snprintf(line, sizeof line, "*NEW TIME %6.2f\n", 0.2 + 0.05 * (i / 50 % 40));
                raw += line;
            }
            std::snprintf(line, sizeof line, "%7.3f %8d\n", 5.0 + 0.01 * i,
                          200 + (i * 7919) % 15000);
            raw += line;
        }
        raw += "*END\n";
        const auto file = WorkDir() / "COMMAND.RES";
        WriteFile(file, raw);
        return file;
    }();
    return path;
}

// Runs halvoren on the raw file, writing bench.vct; returns its error text, empty on success.
std::string RawToVct() {
    RawFile();
    std::filesystem::remove(WorkDir() / "bench.vct");
    std::istringstream answers("\nbench.vct\nbenchmark\n");
    std::ostringstream console;
    std::ostringstream errors;
    reformat::HalvorenIo io{answers, console, errors, WorkDir()};
    return reformat::RunHalvoren(io) == 0 ? std::string() : errors.str() + " ";
}

void HalvorenRawToVct(benchmark::State& state) {
    for (auto _ : state) {
        const std::string error = RawToVct();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(HalvorenRawToVct)->Unit(benchmark::kMillisecond);

// The files the vctesd benchmarks start from, made once, so that each can run alone:
// bench.vct from halvoren, bench.esd and p.esd from it. False (the benchmark skipped) if not.
bool HasInputs(benchmark::State& state) {
    static const std::string error = [] {
        std::string text = RawToVct();
        if (!text.empty()) {
            return text;
        }
        const auto outcome =
            vctesd::Convert({vctesd::Direction::ToEsd, (WorkDir() / "bench.vct").string(),
                             (WorkDir() / "bench.esd").string()});
        if (outcome.errorNumber != 0) {
            return outcome.message + " ";
        }
        std::error_code copyError;
        std::filesystem::copy_file(WorkDir() / "bench.esd", WorkDir() / "p.esd",
                                   std::filesystem::copy_options::overwrite_existing, copyError);
        return copyError ? copyError.message() + " " : std::string();
    }();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
    }
    return error.empty();
}

void VctesdToEsd(benchmark::State& state) {
    if (!HasInputs(state)) {
        return;
    }
    const auto vct = WorkDir() / "bench.vct";
    for (auto _ : state) {
        const auto outcome = vctesd::Convert(
            {vctesd::Direction::ToEsd, vct.string(), (WorkDir() / "bench.esd").string()});
        if (outcome.errorNumber != 0 || outcome.pointCount != kPoints) {
            state.SkipWithError(outcome.message.c_str());
            break;
        }
    }
}
BENCHMARK(VctesdToEsd)->Unit(benchmark::kMillisecond);

void VctesdToVct(benchmark::State& state) {
    if (!HasInputs(state)) {
        return;
    }
    const auto esd = WorkDir() / "bench.esd";
    for (auto _ : state) {
        const auto outcome = vctesd::Convert(
            {vctesd::Direction::ToVct, esd.string(), (WorkDir() / "back.vct").string()});
        if (outcome.errorNumber != 0 || outcome.pointCount != kPoints) {
            state.SkipWithError(outcome.message.c_str());
            break;
        }
    }
}
BENCHMARK(VctesdToVct)->Unit(benchmark::kMillisecond);

// The programs as a user runs them (process start and exit included).
void RunShell(benchmark::State& state, const std::string& command) {
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(command.c_str());
            break;
        }
    }
}

// The shell that starts the programs, alone: subtract it from the process figures.
void ShellBaseline(benchmark::State& state) {
    RunShell(state,
             "cd '" + WorkDir().string() + "' && rm -f none.vct && printf '\\n' > /dev/null");
}
BENCHMARK(ShellBaseline)->Unit(benchmark::kMillisecond);

void HalvorenProcess(benchmark::State& state) {
    RawFile();
    RunShell(state, "cd '" + WorkDir().string() +
                        "' && rm -f p.vct && printf '\\np.vct\\nt\\n' | '" + HALVOREN_BINARY +
                        "' > /dev/null");
}
BENCHMARK(HalvorenProcess)->Unit(benchmark::kMillisecond);

void VctesdProcessToEsd(benchmark::State& state) {
    if (!HasInputs(state)) {
        return;
    }
    RunShell(state, "cd '" + WorkDir().string() + "' && '" + VCTESD_BINARY +
                        "' --to-esd bench.vct p.esd > /dev/null");
}
BENCHMARK(VctesdProcessToEsd)->Unit(benchmark::kMillisecond);

void VctesdProcessToVct(benchmark::State& state) {
    if (!HasInputs(state)) {
        return;
    }
    RunShell(state, "cd '" + WorkDir().string() + "' && '" + VCTESD_BINARY +
                        "' --to-vct p.esd p.vct > /dev/null");
}
BENCHMARK(VctesdProcessToVct)->Unit(benchmark::kMillisecond);

}  // namespace
