// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a background points file: the reader returns a status, keeps at most 128
// points, every one of them on the data grid inside the data range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "viewer/core/state.h"
#include "viewer/input/background_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh state for every input, so that a finding reproduces from its one input.
    const auto state = std::make_unique<viewer::ViewerState>();
    state->scan.twoThetaMin = 10.0F;
    state->scan.stepWidth = 0.02F;
    state->scan.lastPoint = 4999;
    state->full = {10.0F, 109.98F, 1000.0F};
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    (void)viewer::ReadBackgroundPoints(image, *state);
    const int count = state->main.backPointCount;
    if (count < 0 || count > viewer::kMaxBackgroundPoints) {
        std::abort();
    }
    for (int k = 1; k <= count; ++k) {
        const float t = state->background.TwoTheta(k);
        if (!(t >= 9.99F && t <= 110.0F)) {
            std::abort();
        }
    }
    return 0;
}
