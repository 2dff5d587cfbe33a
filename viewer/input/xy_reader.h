#pragma once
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

// Reads an xy/xye pattern (file.image) as a raw pattern into `out`. Items are separated by blanks, tabs
// or commas; "#" starts a comment line; text lines before the first number line (column
// titles) are passed over. The plot gets a grid from the first angle and the mean step, so the
// angles must rise in even steps: each may lie off that grid by 0.1 % of a step plus half a
// unit of its last written decimal.
//
// - Ok: the raw pattern (see SetRawPattern); more than 9600 points: the first 9600 and the warning.
// - BadField: a data line with fewer than two numbers or a third item that is no number, angles
//   that do not rise, or an uneven step (a report line names the first uneven point).
// - TooShort: fewer than two points.
fixedio::ReadStatus ReadXyPattern(const InputFile& file, PlotData& out, ReportLines& report);

}  // namespace viewer
