// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a configuration file: the reader falls back to defaults where a line cannot be
// read and keeps the settings within the bounds the program relies on; what it read is
// written again as 15 lines.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "viewer/core/state.h"
#include "viewer/input/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto state = std::make_unique<viewer::ViewerState>();
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    viewer::ReadConfigurationText(image, *state);
    if (state->input.keyDelay < 2 || state->input.cursorAccel < 2 ||
        state->input.cursorMaxSpeed < 8 || state->input.mouseReverse < -1 ||
        state->input.mouseReverse > 1 || state->display.markerPosition < 0 ||
        state->display.markerPosition > 2 || state->display.lineSelection < 1 ||
        state->display.lineSelection > 3) {
        std::abort();
    }
    const std::string text = viewer::ConfigurationText(*state);
    if (std::count(text.begin(), text.end(), '\n') != 15) {
        std::abort();
    }
    return 0;
}
