#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Between the graphics screen and the full-screen text dialogues: the video configuration kept
// in the state, and the two switches every text dialogue goes through.

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// Copies the adapter's video configuration of the mode in use into state.video.
void StoreVideoInfo(platform::Pc& pc, ViewerState& state);

// Leaves graphics for a full-screen text dialogue, and comes back to the graphics mode (the
// caller then asks for a redraw).
void EnterTextScreen(platform::Pc& pc, ViewerState& state);
void ReturnToGraphics(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
