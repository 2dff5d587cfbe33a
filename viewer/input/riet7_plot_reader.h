#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of the RIET7/LHPM plot file: observed and calculated intensities and the 2-theta
// positions of the reflections with their phase numbers (no Miller indices, no intensities).

#include <cstdint>
#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

// True when line 2 reads with the layout of the file (three F8.3, F10.3, I4, I6, I8) and
// gives a positive step, 0..99 phases and at least one point.
bool RecogniseRiet7PlotFile(std::string_view image);

// Reads a RIET7/LHPM plot file (file.image) into `out`.
//
// - Ok: title, grid, yObs, yCalc, yDiff, FullRange of a refinement plot; the reflections in file order
//   with codes 16 x phase (no line code); out.reflectionCount = min(R, 4096). Reflections with a
//   phase number outside 1..9 are passed over. No hkl, intensities or extra curves.
// - TooShort / BadField (a header, reflection or data line that cannot be read, fewer than two
//   points, a step that is not positive).
fixedio::ReadStatus ReadRiet7PlotFile(const InputFile& file, PlotData& out, ReportLines& report);

}  // namespace viewer
