#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the plot-file and raw-data readers share: their report lines, the status of a failed
// read, base names of file pairs and splitting free-format text lines.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "fixedio/lines.h"
#include "fixedio/types.h"

namespace viewer {

struct PlotData;

// Lines the readers write on the text screen, in order.
using ReportLines = std::vector<std::string>;

using fixedio::ReadFailure;

// The title (A70, line 1) into out.scan.plotTitle, then line 2 into `line`: TooShort when the
// file (named `what` in the detail, e.g. "plot file") ends before either.
fixedio::ReadStatus ReadTitleLine(fixedio::LineCursor& lines,
                                  std::string_view what,
                                  PlotData& out,
                                  std::string_view& line);

// "  2910 data points"
std::string PointsReportLine(long points);
// " Warning: only  9600 data points can be read in", with the capacity in force
std::string PointLimitReportLine(int capacity);
// " Warning: only  4096 reflections can be read in"
std::string ReflectionLimitReportLine(int capacity);
// " Phase #1 :  211 reflections"
std::string PhaseReportLine(int phaseNo, int count);
// "    Total :  420 reflections"
std::string TotalReportLine(int count);

// True when the fields of `line` whose widths are given, from column 1 on, are each
// right-aligned: no blank after the first character that is not one. Writers of fixed columns
// align every number so; text that only happens to read under blanks-ignored rules does not.
bool FieldsAreRightAligned(std::string_view line, std::initializer_list<int> widths);

// The last path component of a file name: the name without its folder.
std::string_view LastPathComponent(std::string_view fileName);

// A file name's part before the last "." of its last path component, the one before its
// extension (the whole name when that component has no "."); a directory part is kept.
std::string BaseName(std::string_view fileName);
// The name with the first character of its extension (after the last "." of its last path
// component) replaced by `c`; unchanged when that component has no "." or nothing follows it.
std::string WithExtensionLetter(std::string_view fileName, char c);

// The items of a free-format line: runs of characters between blanks, tabs and commas.
void SplitItems(std::string_view line, std::vector<std::string_view>& items);

// A number of a free-format item (typed-number rules); false for anything else and for values
// that are not finite.
bool ItemValue(std::string_view item, double& value);

// A plain decimal ("1234", "-0.0125", "10.") as most files write their numbers, read at once:
// at most 15 significant digits are an exact double, and one division by an exact power of ten
// rounds correctly, so the value is the one ItemValue gives. False for anything else (which
// ItemValue may still read).
bool PlainDecimal(std::string_view item, double& value);

// Half a unit of the last decimal written in a number item ("10.125" gives 0.0005): how far a
// written value may lie from the value it stands for.
double HalfLastDecimal(std::string_view item);

// 32-bit singles from binary files may be NaN or infinite; such a value is drawn as 0.
float FiniteOrZero(float value);

// The index of a point on a grid from (2-theta - start) / step, truncated towards zero. A
// quotient a rounding error short of a whole number (119.99998 for 12.4 - 10 over 0.02 in
// single precision) counts as that number, so the last point of a grid is not lost.
int GridIndex(double quotient);

// True when a grid of lastPoint + 1 points from `start` in steps of `step` rises, stays
// within +-1e6 (degrees, or microseconds of a time-of-flight axis) and keeps its step in
// single precision: a grid the drawing can map.
bool GridIsUsable(double start, double step, int lastPoint);

// The whole part of `value` (truncated towards zero) as an int, held within +-1e8 so that an
// absurd value from a file can neither overflow nor bound a loop that runs for ever.
int ClampedTrunc(double value);

}  // namespace viewer
