#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of the GSAS plot-data and reflection file pair (extensions p01-p99 and r01-r99):
// binary, little-endian on every host, 2-theta stored in hundredths of a degree.

#include <cstdint>
#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

// True when the image holds at least two whole point records whose 2-theta values are finite
// and rise from the first to the second.
bool RecogniseGsasPlotFile(std::string_view image);

// Reads a GSAS plot-data file (file.image) and, when given, its reflection file
// (file.companion) into `out`.
//
// - Ok: the pattern of a refinement plot (grid from the first two records, yObs, yCalc, yBack,
//   yDiff = 0 at points flagged as excluded), FullRange; more than 9600 points: the first 9600
//   and the warning. With a reflection file: the reflections inside the pattern's range in
//   file order, intensities 0..999, hkl, hasHkl and hasIntensities 1; records of a phase
//   outside 1..9 are passed over. Without one: no reflections and no data flags.
// - Truncated (a file that ends inside a record; `offset` names the byte) or BadField (fewer
//   than two points, 2-theta values that do not rise or are not numbers).
fixedio::ReadStatus ReadGsasFiles(const InputFile& file, PlotData& out, ReportLines& report);

}  // namespace viewer
