// SPDX-License-Identifier: GPL-3.0-or-later
// The file picker on a folder of 5000 names: the listing (directory reads, at most 511 names
// kept) and the drawing of the first page on the text screen, as "reaD" does them.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/pc.h"
#include "viewer/input/file_picker.h"

namespace {

namespace fs = std::filesystem;

// A folder of 5000 files and a few subfolders, made once for all runs.
const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path dir =
            fs::temp_directory_path() / ("picker_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (int i = 0; i < 10; ++i) {
            fs::create_directories(dir / ("SUB" + std::to_string(i)));
        }
        for (int i = 0; i < 4990; ++i) {
            std::ofstream(dir / ("measurement_" + std::to_string(100000 + i) + ".dat")) << "x\n";
        }
        return dir;
    }();
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
}

void BM_PickerListAndDraw5000(benchmark::State& bench) {
    platform::PcOptions options;
    options.backend = "headless";
    options.scriptText = "";
    std::string error;
    int status = 0;
    std::unique_ptr<platform::Pc> pc = platform::Pc::Create(options, error, status);
    if (!pc) {
        bench.SkipWithError(error.c_str());
        return;
    }
    const fs::path previous = fs::current_path();
    fs::current_path(Folder());
    const int sorted = static_cast<int>(bench.range(0));
    auto list = std::make_unique<viewer::PickerList>();
    for (auto _ : bench) {
        viewer::ListDirectory(*pc, "*.*", sorted, *list);
        viewer::PickerPage page;
        page.directory = pc->dos.CurrentDirectory();
        page.specification = "*.*";
        page.sorted = sorted;
        viewer::DrawPickerPage(*pc, *list, page);
        benchmark::DoNotOptimize(pc->text.Cell(0, 1));
    }
    fs::current_path(previous);
    if (!list->isCut) {
        bench.SkipWithError("the listing was not cut at its capacity");
    }
}
BENCHMARK(BM_PickerListAndDraw5000)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveFolder();
    return 0;
}
