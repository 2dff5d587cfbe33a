#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The plot as one page of Encapsulated PostScript, black on white, in the layout of the
// PostScript profile, and the "Postscript configuration" screen that sets it up and sends it
// to a numbered file or a port.

#include <string>
#include <string_view>

#include "viewer/core/next.h"
#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

// The page corners and windows in points, as WritePostScript draws them.
struct PostScriptPage {
    float x0 = 0.0F, y0 = 0.0F;  // lower left of the drawing
    float xa = 0.0F, xb = 0.0F;  // frame sides
    float xr = 0.0F;             // right edge of the drawing
    float ya = 0.0F, yb = 0.0F;  // frame bottom and top
    float yt = 0.0F;             // top edge of the drawing
    float ym = 0.0F;             // bottom of the upper window (intensity 0)
    float yz = 0.0F;             // zero line of the difference curve
    float m = 0.0F;              // height of one marker row
    bool hasDifference = false;
};

// The geometry of the page for the profile psProfile (2 or 3) and the screen's windows.
PostScriptPage ComputePostScriptPage(const ViewerState& state);

// The whole EPS file for the plot on the screen (plotCount as in MainState: 0 the refinement
// plot, 1..4 raw patterns). Every line ends in CR LF. Coordinates too wide for six characters
// are written wider, never as asterisks; text is escaped for PostScript strings.
std::string WritePostScript(const ViewerState& state, float angleStep, float intensityStep);

// Text as the inside of a PostScript string: backslash and parentheses escaped, control and
// non-ASCII bytes as three-digit octal escapes.
std::string EscapePostScriptText(std::string_view text);

// The configuration screen; on Start the page goes to the next free torvikNN.ps in the current
// folder (claimed exclusively; a failed write leaves no file) or to the chosen port. Runs in
// text mode; the caller returns to graphics and redraws.
void PostScriptDialog(platform::Pc& pc, ViewerState& state);

// The Print menu's "PScript": text screen, the dialogue, graphics again and a redraw.
Next PostScriptOutput(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
