#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A headless virtual PC in graphics mode and a viewer state laid out on it, with a small
// refinement pattern loaded, for the drawing and cursor tests.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "viewer/core/state.h"
#include "viewer/display/layout.h"

namespace viewer::testing {

// The graphics text of `count` 8x8 cells from (x, y), read back from the pixels of `color`
// against the font: "?" for a cell that is no glyph, so a test sees what a person would read.
inline std::string ReadGraphText(const platform::Pc& pc, int x, int y, int count, int color) {
    std::string text;
    for (int cell = 0; cell < count; ++cell) {
        std::array<std::uint8_t, 8> rows{};
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                if (pc.video.GetPixel(x + cell * 8 + col, y + row) == color) {
                    rows[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(0x80U >> col);
                }
            }
        }
        char found = '?';
        for (int ch = 32; ch < 256 && found == '?'; ++ch) {
            bool same = true;
            for (std::size_t row = 0; row < 8 && same; ++row) {
                same = platform::kFont8x8[static_cast<std::size_t>(ch) * 8 + row] == rows[row];
            }
            found = same ? static_cast<char>(ch) : '?';
        }
        text += found;
    }
    return text;
}

inline std::unique_ptr<platform::Pc> MakePc(const std::string& script = "",
                                            const std::string& video = "vga") {
    auto pc = testsupport::MakeHeadlessPc(script, video);
    pc->SetVideoMode(platform::VideoMode::Graphics);
    return pc;
}

// 1001 points from 10 to 110 degrees: a flat 100 counts with one peak, calculated a bit off.
inline std::unique_ptr<ViewerState> MakeState(platform::Pc& pc) {
    auto state = std::make_unique<ViewerState>();
    state->scan.Wavelength(1) = 1.54180F;
    state->scan.Wavelength(2) = 1.54056F;
    state->scan.Wavelength(3) = 1.54439F;
    state->scan.Wavelength(4) = 1.39222F;
    state->scan.twoThetaMin = 10.0F;
    state->scan.stepWidth = 0.1F;
    state->scan.lastPoint = 1000;
    for (int i = 0; i <= 1000; ++i) {
        const auto k = static_cast<std::size_t>(i);
        state->pattern.yObs[k] = i == 500 ? 900.0F : 100.0F;
        state->pattern.yCalc[k] = i == 500 ? 880.0F : 100.0F;
        state->pattern.yDiff[k] = state->pattern.yObs[k] - state->pattern.yCalc[k];
    }
    state->full = {10.0F, 110.0F, 1000.0F};
    state->window.winStart = 10.0F;
    state->window.winSpan = 100.0F;
    state->window.winYMin = 0.0F;
    state->window.winYMax = 1000.0F;
    state->display.diffFraction = 0.1F;
    state->display.diffZeroFraction = 0.5F;
    state->display.sigmaHeight = 6;
    state->main.plotCount = 0;
    state->main.diffWindowOn = 1;
    LayoutWindows(pc, *state);
    return state;
}

// Keeps nothing: attached, it makes the video draw every operation as it comes (as a screen
// being recorded as a drawing is drawn), the model of the drawing that passes over repeats.
class NullRecorder : public platform::DrawingRecorder {
public:
    void Cleared() override {}
    void Line(int, int, int, int, int, std::uint16_t) override {}
    void Fill(int, int, int, int, int) override {}
    void Pixel(int, int, int) override {}
    void Image(int, int, const platform::ImageView&, platform::PutAction, int) override {}
    void Text(int, int, std::string_view, int, int, platform::PutAction) override {}
};

}  // namespace viewer::testing
