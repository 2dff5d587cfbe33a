#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The background-setting mode: background points set and deleted at the cursor, and the
// background curve through them (a cubic spline with one smoothing pass) computed into yBack;
// the text of the two background files.

#include <string>

#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// Sorts the points by 2-theta (the list stays sorted) and computes the curve over every data
// point into pattern.yBack; the last data point, half a step beyond the last knot, gets the
// curve's end value. Nothing happens without points.
void ComputeBackgroundCurve(ViewerState& state);

// F7, Alt+B, "BckSet": the background menu, remembering the menu to return to.
Next EnterBackgroundMode(platform::Pc& pc, ViewerState& state);
// Enter or the left button inside the upper window in the mode: a point at the cursor, or a
// new intensity for the point already at its 2-theta. Only the crosses are drawn again (the
// old one of a changed point taken off), never the whole plot.
Next SetBackgroundPointAtCursor(platform::Pc& pc, ViewerState& state);
// Del or the right button inside the upper window in the mode: the first point within two
// pixels of the cursor goes, its cross taken off and the others drawn again.
Next DeleteBackgroundPointAtCursor(platform::Pc& pc, ViewerState& state);
// Alt+L, "Clear": all points go.
Next ClearBackgroundPoints(platform::Pc& pc, ViewerState& state);
// Alt+C, "Calcul": the curve through the points.
Next CalculateBackground(platform::Pc& pc, ViewerState& state);

// The background pattern file: yBack(0..lastPoint), eight values a line, each F7.2 and a blank.
std::string BackgroundPatternText(const ViewerState& state);
// The background points file: one point a line, 2F8.2.
std::string BackgroundPointsText(const ViewerState& state);

}  // namespace viewer
