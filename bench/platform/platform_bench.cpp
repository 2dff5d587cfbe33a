// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of the virtual PC on the hot paths of the viewer: clearing and presenting the screen,
// putting 8x8 text images (one 80-character line of graphics text) and drawing a 9600-point
// curve with line-to.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/platform/bench_pc.h"
#include "platform/fonts.h"
#include "platform/pc.h"
#include "platform/render.h"

namespace {

void BM_ClearAndPresentHeadless(benchmark::State& state) {
    auto pc = benchsupport::MakeGraphicsPc();
    if (!pc) {
        state.SkipWithError("no virtual PC");
        return;
    }
    for (auto _ : state) {
        pc->video.ClearScreen();
        pc->Present();
        benchmark::DoNotOptimize(pc->video.Pixels().data());
    }
}
BENCHMARK(BM_ClearAndPresentHeadless);

// What the window pays per present on top: the screen to RGB.
void BM_RenderGraphicsToRgb(benchmark::State& state) {
    auto pc = benchsupport::MakeGraphicsPc();
    if (!pc) {
        state.SkipWithError("no virtual PC");
        return;
    }
    platform::RgbImage image;
    for (auto _ : state) {
        platform::RenderScreen(pc->CurrentScreen(), image, true);
        benchmark::DoNotOptimize(image.rgb.data());
    }
}
BENCHMARK(BM_RenderGraphicsToRgb);

// One line of graphics text: 80 characters, each an 8-row image with 4 planes, put with PSET.
void BM_PutImage80Glyphs(benchmark::State& state) {
    auto pc = benchsupport::MakeGraphicsPc();
    if (!pc) {
        state.SkipWithError("no virtual PC");
        return;
    }
    std::array<std::array<std::uint8_t, 8 * 4>, 80> images{};
    const int color = 14;
    for (std::size_t c = 0; c < images.size(); ++c) {
        const std::size_t ch = 'A' + c % 26;
        for (std::size_t row = 0; row < 8; ++row) {
            const std::uint8_t glyph = platform::kFont8x8[ch * 8 + row];
            for (std::size_t plane = 0; plane < 4; ++plane) {
                images[c][row * 4 + plane] = ((color >> plane) & 1) != 0 ? glyph : 0;
            }
        }
    }
    for (auto _ : state) {
        for (int c = 0; c < 80; ++c) {
            pc->video.PutImage(c * 8, 200, {8, 8, 4, images[static_cast<std::size_t>(c)]},
                               platform::PutAction::PSet);
        }
        benchmark::DoNotOptimize(pc->video.Pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_PutImage80Glyphs);

// A 9600-point pattern drawn with line-to across the plot, solid and dotted.
void BM_Polyline9600(benchmark::State& state) {
    auto pc = benchsupport::MakeGraphicsPc();
    if (!pc) {
        state.SkipWithError("no virtual PC");
        return;
    }
    constexpr int kPoints = 9600;
    std::vector<int> ys(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double t = i / 60.0;
        ys[static_cast<std::size_t>(i)] =
            240 + static_cast<int>(200.0 * std::exp(-0.0002 * i) * std::sin(t) * std::sin(t * 7));
    }
    pc->video.SetLineStyle(static_cast<std::uint16_t>(state.range(0)));
    for (auto _ : state) {
        pc->video.MoveTo(20, ys[0]);
        for (int i = 1; i < kPoints; ++i) {
            pc->video.LineTo(20 + i * 600 / kPoints, ys[static_cast<std::size_t>(i)]);
        }
        benchmark::DoNotOptimize(pc->video.Pixels().data());
    }
}
BENCHMARK(BM_Polyline9600)->Arg(0xFFFF)->Arg(0xCCCC);

}  // namespace

BENCHMARK_MAIN();
