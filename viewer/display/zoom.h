#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Which part of the pattern is on screen: the zoom box, the range factors and Center, the
// subranges and paging, the slider, the intensity range, the replots, and the limits of the
// whole data range that the full-scale replot and the slider refer to.

#include "viewer/core/key_codes.h"
#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;
struct PlotWindow;

// Internal codes of the "New plot limits:" entries; the typed characters "[", "]", "\", "|"
// and "^" give the same codes.
namespace cmd {
constexpr KeyCode kLimitMin = '[';
constexpr KeyCode kLimitMax = ']';
constexpr KeyCode kLimitYMax = '\\';
constexpr KeyCode kLimitYMaxBar = '|';
constexpr KeyCode kLimitReset = '^';
}  // namespace cmd

// The largest intensity maximum the left-margin Alt+F9 doubles up to.
constexpr float kLargestYMax = 9999999.0F;

// --- The window arithmetic, without drawing (every function keeps winSpan positive) ---

// The narrowest window: ten steps of the data grid (the finest grid of the loaded raw plots).
float SmallestSpan(const ViewerState& state);
// 2-theta under screen column x, x taken inside the frame (the read-out's rule).
float TwoThetaAtColumn(const PlotWindow& w, int x);

// A box between two screen points, limited to the upper window: x1 <= x2, y1 <= y2 unless the
// points lie wholly outside it.
struct ZoomRect {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};
ZoomRect LimitZoomRect(const PlotWindow& w, int xa, int ya, int xb, int yb);
// The window the box shows: a box narrower than 6 pixels keeps the 2-theta range, one lower
// than 5 pixels reaches down to the bottom of the upper window. Sets sliderHeight to 32.
void ZoomToRect(ViewerState& state, int xa, int ya, int xb, int yb);
// A range factor of "Change 2-theta range to:" (1 is Center) around 2-theta t, inside the data.
void ApplyRangeFactor(ViewerState& state, float factor, float t);
// MAX: the whole data range.
void ApplyWholeRange(ViewerState& state);
// Fits winYMax to 1.15 times the largest calculated value in the window (never above the data
// maximum; winYMin goes to 0 when it lies above that); nothing when there is none above 0.
void FitIntensityMaximum(ViewerState& state);
// Subrange n (1..10) of the data range around 2-theta t.
void ApplySubrange(ViewerState& state, int n, float t);
// One window width on or back; false (nothing changed) at the end or the start of the data.
bool StepWindowForward(ViewerState& state);
bool StepWindowBack(ViewerState& state);
// The window the slider gives for screen column x (the read-out over the slider previews it).
void ApplySlider(ViewerState& state, int x);
// Alt+F9 with the cursor at column x: winYMin 0, and winYMax doubled in the left margin (up to
// kLargestYMax) or tripled up to the data maximum. False when nothing on screen changes.
bool RaiseIntensityRange(ViewerState& state, int x);
// F9: the whole data range and intensity range.
void ApplyFullScale(ViewerState& state);

// --- The commands (each ends at a re-entry point of the main loop) ---

// F10, Ctrl+left and both buttons: the user places both corners. "Z", "z" and the middle
// button: the cursor is the first corner.
Next ZoomBox(platform::Pc& pc, ViewerState& state);
// "Replot:" menu: Total, Yscale, Window.
Next ReplotMenu(platform::Pc& pc, ViewerState& state);
Next ReplotWindow(platform::Pc& pc, ViewerState& state);
Next ReplotFullScale(platform::Pc& pc, ViewerState& state);
Next ReplotYRange(platform::Pc& pc, ViewerState& state);
// "Change 2-theta range to:" (Home, right button in the frame).
Next ChangeRange(platform::Pc& pc, ViewerState& state);
// Alt+1..Alt+0 (n = 1..10) and the digits 1..9.
Next ShowSubrange(platform::Pc& pc, ViewerState& state);
// PgUp and PgDn; the right-button forms also fit the intensity maximum.
Next NextSubrange(platform::Pc& pc, ViewerState& state);
Next PreviousSubrange(platform::Pc& pc, ViewerState& state);
Next SetFromSlider(platform::Pc& pc, ViewerState& state);
// "New plot limits:" and its entries (min and max 2-theta, max intensity, Reset).
Next NewPlotLimits(platform::Pc& pc, ViewerState& state);
Next PlotLimitEntry(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
