#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Labels on the plot: drawn with every plot, and placed by the user with the cursor and typed
// in place.

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// Draws every label with text that falls inside the frame's columns, in the title colour.
void DrawLabels(platform::Pc& pc, const ViewerState& state);

// "Add" of the label menu: the direction, then the position with the cursor, then the text
// typed in place. Esc at the direction or the position (or Ctrl+Z there) leaves the table as
// it was. With 64 labels the last one is replaced.
void AddLabel(platform::Pc& pc, ViewerState& state);

// "Bind": how the labels follow a zoom (2theta, 2thInt, Pixels); Esc keeps the binding.
void ChooseLabelBinding(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
