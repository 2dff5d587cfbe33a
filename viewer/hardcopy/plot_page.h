#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the plot outputs (PostScript, HP-GL) share: the label distances chosen from the page
// size, the division of the page into upper and difference windows after the screen's, the
// values of the curves clamped as the screen clamps them, and the Bragg marker strokes.

#include <cstdint>
#include <functional>
#include <string>

#include "viewer/core/state.h"

namespace viewer {

struct LabelSteps {
    float angleStep = 0.0F;      // 2-theta between labelled ticks
    float intensityStep = 0.0F;  // counts between labelled ticks
};

// The label distances for nx 2-theta labels and ny intensity labels over `span` degrees and
// `yMax` counts, rounded to 1, 2, 3, 4, 5, 8 or 10 (angles) and 2, 5 or 10 (counts) times a
// power of ten. A span or maximum that is not a positive finite number gives a step of 1.
LabelSteps LabelStepsFor(int nx, int ny, float span, float yMax);

// The PostScript rule: lengths in inches, `charHeight` in points, raised to at least 1 in place.
LabelSteps ChooseLabelSteps(
    float xLength, float yLength, float span, float yMax, float& charHeight);
// The HP-GL rule: lengths in centimetres, `charHeight` in millimetres, raised likewise.
LabelSteps ChooseHpglLabelSteps(
    float xLength, float yLength, float span, float yMax, float& charHeight);

// The screen's division of its frame, in pixels, as the page repeats it.
struct ScreenDivision {
    float upperShare = 1.0F;  // (pixBottom - B1) / (pixBottom - pixTop): the difference window
    float zeroShare = 0.0F;   // (pixBottom - B2) / (pixBottom - B1): zero line in that window
    bool hasDifference = false;
};

// B1 and B2 are the upper window's bottom and the zero line without the marker strip; a screen
// without a frame height or a difference window gives no difference part.
ScreenDivision DivideLikeScreen(const ViewerState& state);

// Number of reflections over the phases in the list, at most the capacity.
int MarkerCount(const ReflectionList& reflections);

// One Bragg marker: a stroke down from (x, y) of `length`.
struct MarkerStroke {
    float x = 0.0F;
    float y = 0.0F;
    float length = 0.0F;
};

// Where the marker rows lie on a page: the frame sides, the base row of phase 1 and the height
// of one row; K-alpha2 lines get `halfLength`, every other `fullLength`.
struct MarkerRows {
    float left = 0.0F;
    float right = 0.0F;
    float baseRow = 0.0F;
    float rowHeight = 0.0F;  // phase n lies (n - 1) row heights below the base row
    float fullLength = 0.0F;
    float halfLength = 0.0F;
    bool wholeUnits = false;  // x rounded to whole units before it is compared with the sides
};

// Calls `emit` for each reflection in list order that lies inside left..right, stopping at
// the first right of it (the list is in ascending 2-theta). A window without a positive span
// gives no markers.
void ForEachMarker(const ReflectionList& reflections,
                   float winStart,
                   float winSpan,
                   const MarkerRows& rows,
                   const std::function<void(const MarkerStroke&)>& emit);

// A count as a share of winYMax for the upper window, square-rooted under the root scale. A
// negative count goes below the window's bottom in proportion, unlike on the screen, which puts
// everything below its minimum on its bottom row: the page shows how far a calculated curve or
// an offset raw pattern dips. Under the root scale, where a negative count has no root, it sits
// on the bottom.
float ShareOfMaximum(const PlotWindow& window, float value);

// A weighted difference in standard deviations: a point without counts has none and stays on
// the zero line, as on the screen.
float WeightedDifference(float diff, float observed);

// Appends `value` as F width.2 would write it (rounded to the nearest hundredth, halves away
// from zero on the exact binary value, "0" before the point, no sign on a zero), a value too
// wide being written in full. The plot outputs write tens of thousands of these.
void AppendHundredths(std::string& out, float value, int width);

// The number of ticks of an axis, INT(count), held to 0..kMaxAxisTicks. A tick and its label
// take about 100 bytes of a page. 200 000 of them label a whole 180-degree window at the finest
// distance the four-column field holds (0.001 degree), or every count up to 200 000; only a
// distance typed as something like 1E-9 reaches the bound, and without it the axis would write
// gigabytes of ticks on top of one another. Bounded, one axis adds at most about 20 MB.
constexpr int kMaxAxisTicks = 200000;
int AxisTickCount(float count);

// True when curves can be drawn: positive finite span, maximum and step.
bool PageIsDrawable(const PlotWindow& window, float step);

}  // namespace viewer
