// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the viewer's graphics text: one 80-character line with GraphText, as the menu line,
// the status line and the prompts are written, in each direction and put action that matters.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "bench/platform/bench_pc.h"
#include "platform/pc.h"
#include "viewer/core/text_services.h"

namespace {

// The refinement-plot menu line plus one blank: 80 characters.
constexpr std::string_view kLine =
    " File  Differ h K l  Intens RefBck Phases BckSet Print  Replot  Zoom  Setup     ";

void RunGraphText(benchmark::State& state,
                  const char* video,
                  platform::PutAction action,
                  viewer::TextDirection direction,
                  std::string_view text,
                  int x,
                  int y) {
    auto pc = benchsupport::MakeGraphicsPc(video);
    if (!pc) {
        state.SkipWithError("no virtual PC");
        return;
    }
    for (auto _ : state) {
        const viewer::PixelPos end = viewer::GraphText(*pc, x, y, text, action, 9, direction);
        benchmark::DoNotOptimize(end);
        benchmark::DoNotOptimize(pc->video.Pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_GraphTextLine(benchmark::State& state) {
    RunGraphText(state, "vga", platform::PutAction::PSet, viewer::TextDirection::Right, kLine, 4,
                 471);
}
BENCHMARK(BM_GraphTextLine);

// The exclusive-or drawing of the entry fields.
void BM_GraphTextLineXor(benchmark::State& state) {
    RunGraphText(state, "vga", platform::PutAction::Xor, viewer::TextDirection::Right, kLine, 4,
                 471);
}
BENCHMARK(BM_GraphTextLineXor);

// Turned glyphs, as the intensity axis label is drawn: the 56 characters that fit upwards.
void BM_GraphTextUp56(benchmark::State& state) {
    RunGraphText(state, "vga", platform::PutAction::PSet, viewer::TextDirection::Up,
                 kLine.substr(0, 56), 4, 460);
}
BENCHMARK(BM_GraphTextUp56);

// The one-plane Hercules mode.
void BM_GraphTextLineHercules(benchmark::State& state) {
    RunGraphText(state, "herc", platform::PutAction::PSet, viewer::TextDirection::Right, kLine, 4,
                 339);
}
BENCHMARK(BM_GraphTextLineHercules);

}  // namespace

BENCHMARK_MAIN();
