#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main loop of torvik goes after an operation has run.

namespace viewer {

// Every operation ends at one of the main loop's re-entry points:
//   Wait     draw menu bar, cursor and status line, then wait for input
//   Dispatch the operation put a new code into commandCode; dispatch it at once
//   Redraw   full redraw of the plot, then Wait
//   Layout   recompute the window borders only, then Redraw
//   Reload   read the input files again, then load statistics, layout and Redraw
//   End      restore the video mode, save the configuration and end the program
enum class Next { Wait, Dispatch, Redraw, Layout, Reload, End };

}  // namespace viewer
