#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of the SR4 file pair: the data file (base name + ".dat") with the measured pattern in
// one of three count layouts, and the plot file (base name + ".plt") with the calculated
// pattern, the background and the reflections of each phase.

#include <cstdint>
#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

// True when line 5 of a data file starts with three numbers: start, a positive step and an end
// not below the start.
bool RecogniseSr4DataFile(std::string_view image);

// The same, and the first lines of counts hold the layout of one code, each field a number
// right-aligned in its columns: ten F8.0 counts ('f'), five pairs of an F6.2 time and an F10.0
// count ('v'), ten pairs of an I2 counter number and an F6.0 count ('s'). The three layouts
// exclude each other, so a file is claimed by one of them at most.
bool RecogniseSr4Fixed(std::string_view image);
bool RecogniseSr4Variable(std::string_view image);
bool RecogniseSr4Neutron(std::string_view image);

// Reads an SR4 data file (file.image) and, when given, its plot file (file.companion) into
// `out`. file.code chooses the count layout: 'f' ten F8.0 counts per line, 'v' five (F6.2 time,
// F10.0 counts) pairs per line (the variable-count-time data file), 's' ten (I2, F6.0) pairs per
// line. Reflections below file.settings.intensityCutOff are dropped.
//
// - Ok without a plot file: a measured data set shown as raw plot 1 (out.raw holds its grid);
//   with code 'v' yDiff holds the times.
// - Ok with a plot file: a refinement plot with title, yCalc and yBack over the calculated
//   range (0 outside it), yDiff, reflections with hkl sorted by 2-theta, all of intensity 999,
//   the refined background in yBack. With code 'v' the calculated and background curves are
//   scaled by each point's time over the longest time (at least 1 s).
// - TooShort / BadField (an unreadable grid, count, header, reflection or curve line, a step
//   that is not positive, an end below the start).
fixedio::ReadStatus ReadSr4Files(const InputFile& file, PlotData& out, ReportLines& report);

}  // namespace viewer
