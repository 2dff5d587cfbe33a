#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the plot: frame with banner and title, intensity and angle axes with the range
// slider, observed, calculated and difference curves, refined background and single-phase
// curves, background points and raw-data plots, in the order of a full redraw.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/core/next.h"
#include "viewer/core/view_state.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;
struct CompanionCurves;

// How a curve is drawn. The first four are the styles the user picks for the observed pattern
// and for raw plots, stored by these numbers; Poly is the plain polyline of the calculated and
// background curves (never dotted, unlike Line on a two-colour screen), and Offset a polyline
// shifted down by curveOffset.
enum class CurveType { Dots = 0, Line = 1, Square = 2, ErrBar = 3, None = 4, Poly = 5, Offset = 6 };

// Clears the screen and draws everything from the state; returns early (after the frame) when no
// data are loaded. Esc (polled every 256 points) ends the curve being drawn only.
void RedrawPlot(platform::Pc& pc, ViewerState& state);

// Ctrl+G: the angle axis changes between 2-theta and d-spacing labels in place, without a redraw.
Next SwitchAxisLabels(platform::Pc& pc, ViewerState& state);

struct PlotWindow;

// One tick of an axis: its pixel position (row or column), and the label written beside it.
struct AxisTick {
    float value = 0.0F;  // counts or 2-theta
    int pos = 0;
    bool hasLabel = false;
    std::string label;
};

// The intensity axis for a window: the decimal exponent of the labels (labels are
// INT(value / 10^exponent)), the tick step in counts, and the ticks at or below the logo area.
struct IntensityAxisLayout {
    int exponent = 0;
    float step = 1.0F;
    std::vector<AxisTick> ticks;
};
IntensityAxisLayout ComputeIntensityAxis(const PlotWindow& w, int logoHeight);

// Major tick step of the angle axis for a window width in degrees 2-theta.
float AngleMajorStep(float winSpan);
// The ticks of `step` inside the frame, labelled in 2-theta or d-spacing unless they lie within
// 45 pixels of the right frame edge or `withLabels` is false.
std::vector<AxisTick> ComputeAngleTicks(const ViewerState& state,
                                        AxisKind kind,
                                        float step,
                                        bool withLabels);

void DrawFrame(platform::Pc& pc, const ViewerState& state);
// The user logo, when loaded, goes in the top left corner, the exponent below it.
void DrawIntensityAxis(platform::Pc& pc, ViewerState& state);
void DrawAngleAxis(platform::Pc& pc, const ViewerState& state, AxisKind kind);

// One curve of the refinement pattern (grid twoThetaMin, stepWidth, points 0..lastPoint).
// Returns false when Esc interrupted it.
bool DrawPattern(platform::Pc& pc,
                 const ViewerState& state,
                 CurveType type,
                 int color,
                 std::span<const float> values);
// Raw-data plot k (1..4) with its own grid, scale, offsets, type and colour.
bool DrawRawPlot(platform::Pc& pc, const ViewerState& state, int plotNo);
// The difference curve in the lower part (counts, or weighted by 1/sqrt(observed)).
bool DrawDifference(platform::Pc& pc, const ViewerState& state, int color);
// The user's background points 1..count as 7 x 7 crosses.
void DrawBackgroundPoints(platform::Pc& pc, const ViewerState& state, int color, int count);
// The cross of one background point at (twoTheta, intensity); colour 0 takes it off.
void DrawBackgroundCross(
    platform::Pc& pc, const ViewerState& state, int color, float twoTheta, float intensity);
// The extra curves of a refinement plot: first = 0 the refined background (with the curve
// offset), first = 1 the single-phase curves. Curves cut short draw what they have.
void DrawExtraCurves(platform::Pc& pc,
                     const ViewerState& state,
                     int first,
                     const CompanionCurves& curves);

}  // namespace viewer
