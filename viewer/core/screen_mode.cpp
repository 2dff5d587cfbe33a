// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/screen_mode.h"

#include <cstdint>

#include "platform/pc.h"
#include "viewer/core/state.h"

namespace viewer {

// Each field of the platform configuration is narrowed to 16 bits into the field of the same name.
void StoreVideoInfo(platform::Pc& pc, ViewerState& state) {
    const platform::VideoInfo info = pc.video.GetVideoConfig();
    VideoInfo& video = state.video;
    video.numXPixels = static_cast<std::int16_t>(info.numXPixels);
    video.numYPixels = static_cast<std::int16_t>(info.numYPixels);
    video.numTextCols = static_cast<std::int16_t>(info.numTextCols);
    video.numTextRows = static_cast<std::int16_t>(info.numTextRows);
    video.numColors = static_cast<std::int16_t>(info.numColors);
    video.bitsPerPixel = static_cast<std::int16_t>(info.bitsPerPixel);
    video.numVideoPages = static_cast<std::int16_t>(info.numVideoPages);
    video.mode = static_cast<std::int16_t>(info.mode);
    video.adapter = static_cast<std::int16_t>(info.adapter);
    video.monitor = static_cast<std::int16_t>(info.monitor);
    video.memoryKb = static_cast<std::int16_t>(info.memoryKb);
}

// The state is not touched; state.video keeps the graphics mode's values while text is shown.
void EnterTextScreen(platform::Pc& pc, ViewerState& /*state*/) {
    pc.SetVideoMode(platform::VideoMode::Text);
}

void ReturnToGraphics(platform::Pc& pc, ViewerState& state) {
    pc.SetVideoMode(platform::VideoMode::Graphics);
    // Stored again after the switch, so state.video describes the graphics mode now in use.
    StoreVideoInfo(pc, state);
}

}  // namespace viewer
