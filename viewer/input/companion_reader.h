#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The ".bin" companion of a refinement plot file: the refined background and the single-phase
// curves as 4-byte little-endian reals, one curve after the other on the pattern's grid.

#include <string_view>

#include "fixedio/types.h"
#include "viewer/core/view_state.h"

namespace viewer {

// Decodes up to `curveCount` curves of `pointCount` values from the image. Ok when all are
// there; Truncated (with the byte offset) when the image ends early, `out` then holding the
// values before the end, which are still worth drawing.
fixedio::ReadStatus ReadCompanionCurves(std::string_view image,
                                        int pointCount,
                                        int curveCount,
                                        CompanionCurves& out);

// Reads the companion of `plotFileName` (see DbwsCompanionName) as above, never more of the file
// than the curves need. A missing or unreadable file gives NotRecognised and no values.
fixedio::ReadStatus LoadCompanionCurves(std::string_view plotFileName,
                                        int pointCount,
                                        int curveCount,
                                        CompanionCurves& out);

}  // namespace viewer
