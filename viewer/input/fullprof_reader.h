#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of FullProf's ".prf" file, in the fixed layout (patterns, coded reflections and
// positions in blocks) and in the column layout (one line per point under a "2Theta" header,
// the reflections in columns beside the first points). The layout is told by the content.

#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

enum class FullProfLayout { Unknown, Fixed, Columns, TimeOfFlight };

// The layout of a file image: Columns when a header line of "2Theta", "Yobs" and "Ycal"
// stands among the first lines, TimeOfFlight when that header starts with "T.O.F.", Fixed when
// line 4 reads as I3, I7 with 0..99 phases and at least two points, else Unknown.
FullProfLayout RecogniseFullProfFile(std::string_view image);

// Reads a FullProf file (file.image) of either 2-theta layout into `out`.
//
// - Ok: title, grid, yObs, yCalc, yDiff (0 in the excluded regions), FullRange, the
//   wavelengths of the file, the reflections in file order with hkl and codes 16 x phase +
//   line code, all intensities 0, hasHkl 1. More than 9600 points: the first ones, with the
//   warning line; more than 4096 reflections: the first ones, the phase lines giving the
//   counts of the file. The column layout also gives the refined background (yBack).
// - NotRecognised: a time-of-flight file, with a report line saying it is not shown.
// - TooShort / BadField: any other file whose lines cannot be read as the fixed layout (an
//   empty file, an unreadable header line), fewer than two points, a step that is not
//   positive, uneven steps in the column layout.
fixedio::ReadStatus ReadFullProfFile(const InputFile& file, PlotData& out, ReportLines& report);

}  // namespace viewer
