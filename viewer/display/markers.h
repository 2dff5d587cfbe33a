#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Bragg position markers, one row per phase, and the hkl and intensity labels drawn over the
// finished plot and taken off again by drawing them once more with exclusive-or; the two
// dialogues of the marker position and of the reflections that get labels.

#include "platform/video.h"
#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// The markers of all reflections in the window and, with `labels`, their hkl labels put with
// `action` (PSet to show, Xor to take them off; the markers are drawn plainly either way).
void DrawMarkers(platform::Pc& pc, ViewerState& state, bool labels, platform::PutAction action);
// The intensity labels put with `action`.
void DrawIntensityLabels(platform::Pc& pc, ViewerState& state, platform::PutAction action);

// F3, "K": hkl labels (intensity labels taken off first).
Next ShowMillerIndices(platform::Pc& pc, ViewerState& state);
// F4, "I": intensity labels (hkl labels taken off first); nothing without intensities.
Next ShowIntensities(platform::Pc& pc, ViewerState& state);
// Ctrl+F1: "Bragg position markers at:" Top, Middle, Bottom.
Next MarkerPositionMenu(platform::Pc& pc, ViewerState& state);
// Ctrl+F3: "hkl's and Intensities for:" the minimum intensity and the lines.
Next LabelLinesMenu(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
