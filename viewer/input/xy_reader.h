#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of two- and three-column text patterns (2-theta, intensity[, esd]), as diffractometer
// software and most refinement programs export them, shown as a raw-data plot.

#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

// True when the first lines that are neither blank nor "#" comments (at least three, up to
// eight, after at most two lines of column titles) hold the same two or three numbers each,
// their angles rising in one step.
bool RecogniseXyFile(std::string_view image);

// Reads an xy/xye pattern (file.image) as a raw pattern into `out`. Items are separated by
// blanks, tabs or commas; "#" starts a comment line; text lines before the first number line
// (column titles) are passed over. The angles are put on a grid by the rule of column files
// (FitColumnGrid, column_reader.h): an even grid as written, a grid whose step changes
// refused, angles in uneven steps interpolated onto their finest step. A file whose header
// names an observed and a calculated column is read as a refinement plot instead
// (ReadNamedColumnFile).
//
// - Ok: the raw pattern (see SetRawPattern); more grid points than file.settings.maxPoints:
//   the first of them, the warning and out.pointsInFile.
// - BadField: a data line with fewer than two numbers or a third item that is no number, or
//   a grid FitColumnGrid refuses (a report line names the line where the step changes).
// - TooShort: fewer than two points.
fixedio::ReadStatus ReadXyPattern(const InputFile& file, PlotData& out, ReportLines& report);

}  // namespace viewer
