#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics cursor: a pointer drawn by exclusive-or whose shape shows what a click does
// where it is, optional full-width and full-height cursor lines, movement by mouse and by
// cursor keys with keyboard ballistics, and the read-out of 2-theta, d and intensity under it.

#include <cstdint>
#include <string>

#include "viewer/core/key_codes.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// Cursor codes of CursorDisplay besides the keys H, V and the vertical bar.
constexpr int kCursorToggle = 254;  // show or hide pointer and lines
constexpr int kCursorMoved = 255;   // move pointer and lines from the last drawn position
constexpr int kCursorLinesNone = 250;
constexpr int kCursorLinesHorizontal = 251;
constexpr int kCursorLinesVertical = 252;
constexpr int kCursorLinesBoth = 253;

// Pointer modes: 0 by region (plot, margins, slider, menu line); 1 filled block 7 x 5; 2 hollow
// 8 x 8 square; 3 full cross 15 x 11; 4 up arrow with its tip below (x, y); 5 two blocks.
enum class PointerMode { Region = 0, Block = 1, Square = 2, Cross = 3, UpArrow = 4, Bars = 5 };

// Movement modes of MoveCursor: 0 the plot (menu-cell steps on the menu line, Home/End to the
// screen edges, PgUp/PgDn returned); others free movement in all eight directions, 2 over the
// whole screen.
constexpr int kMovePlot = 0;
constexpr int kMoveFree = 1;
constexpr int kMoveScreen = 2;

// The 25 pointer images coloured with the cursor colour (called by LayoutWindows after the
// cursor colour is fixed). In a two-colour mode the pointer flips the one colour bit.
void PrepareCursorImages(platform::Pc& pc, ViewerState& state);
// The cursor-line images for the frame of the current layout.
void PrepareCursorLines(ViewerState& state);

// XORs the pointer shape at (x, y); a second call with the same arguments removes it.
void DrawPointer(platform::Pc& pc, const ViewerState& state, int x, int y, PointerMode mode);

// Carries out a cursor code (see above, and "H"/"h", "V"/"v", 124); returns 1 when the code was
// one of them, else 0. The last drawn position becomes (x, y).
int CursorDisplay(platform::Pc& pc, ViewerState& state, int code, int x, int y);

// Waits for input and moves (x, y) by the mouse or a cursor key within the limits of `mode`.
// Returns 255 when it moved (or a cursor key was used up), 0 when only Shift, Ctrl or Alt
// changed, otherwise the key code for the caller to dispatch. `shiftState` is the keyboard
// shift state seen with the input.
KeyCode MoveCursor(platform::Pc& pc, ViewerState& state, int& x, int& y, int mode, int& shiftState);

// 2-theta at (x, y) and, in `intensity`, the count there; writes the 30-character read-out
// line at (328, pixMenuLine - 10): 2-theta, d and intensity in the plot, the range the slider
// would give over the slider zone, blanks on the menu line.
float CursorReadout(platform::Pc& pc, const ViewerState& state, int x, int y, float& intensity);
// The read-out text alone (30 characters, code page 437).
std::string CursorReadoutText(
    const ViewerState& state, int x, int y, float& twoTheta, float& intensity);

// Advances the keyboard ballistics for a cursor key pressed at `tick` and returns the step in
// pixels (1 for a new key or after a pause longer than keyDelay ticks).
int BallisticStep(ViewerState& state, KeyCode key, std::uint32_t tick);

// Moves (x, y) by a mouse movement of (dx, dy) pixels. While a button is held (buttons mod 4
// not 0) the movement is divided by 8, the rest kept for the next movement.
void MouseStep(ViewerState& state, int dx, int dy, int buttons, int& x, int& y);

struct CursorInput {
    KeyCode code = 0;
    int shiftState = 0;
};

// The main loop's wait: shows the cursor and its read-out, follows mouse and cursor keys, and
// hides the cursor again before returning the first other input as a command code.
CursorInput WaitWithCursor(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
