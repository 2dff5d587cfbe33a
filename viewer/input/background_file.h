#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The background points file ("backgrnd.xy"): one point a line, 2-theta and intensity in
// 2F8.2.
//
//   ----+---1----+---2
//      15.00  312.40
//      42.50  288.10

#include <string>
#include <string_view>

#include "fixedio/types.h"

namespace viewer {

struct ViewerState;

// Replaces the background points by those of the file image: lines are read until the end, a
// line that cannot be read, or 128 accepted points. A point is accepted when fullStart <=
// 2-theta <= fullEnd; its 2-theta is put on the data grid, and a second point at the same
// 2-theta changes the first one's intensity (the later one wins), as setting a point at the
// cursor does. The old points are gone either way. Ok, or BadField with the line that could
// not be read (the points before it are kept).
fixedio::ReadStatus ReadBackgroundPoints(std::string_view image, ViewerState& state);

// The same from the file `name`, read only as far as the points go, whatever its size; false
// (and the points unchanged) when there is no such file or it cannot be opened. A read error
// part way ends the reading like an unreadable line (Truncated, the points before it kept).
bool LoadBackgroundPoints(const std::string& name, ViewerState& state, fixedio::ReadStatus& status);

}  // namespace viewer
