#pragma once
// Readers of measured patterns shown as raw-data plots 1..4: the DBWS raw data file in its
// X-ray ("x") and multi-counter neutron ("n") layouts.

#include <span>
#include <string>
#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct ViewerState;

// True when the first line holds three readable numbers in columns 1-24 with a positive step
// and an end not below the start.
bool RecogniseRawDataFile(std::string_view image);

// Reads a DBWS raw data file image into raw plot `plotNo` (1..4): `formatCode` 'x' reads eight
// counts of F7.0 per line with blanks as zeros, 'n' ten counts of 2X,F6.0 per line.
//
// - Ok: plotStart/Step/End/LastPoint and plotScale (1) of the plot, its pattern array from
//   index 0, and the grid of the data set (plot 1) or the widened full range (plots 2-4). A
//   file that ends inside the counts gives a shorter plot, said in one report line. More than
//   9600 points: the first 9600 and the warning line.
// - TooShort / BadField (no header, an unreadable header or count, a step that is not
//   positive, an end before the start, no counts at all): nothing of the state has changed.
fixedio::ReadStatus ReadRawPattern(
    std::string_view image, char formatCode, int plotNo, ViewerState& state, ReportLines& report);

// Stores a measured pattern as raw plot `plotNo`: grid, scale 1, values 0..size-1 (at most
// 9600), and the grid of the data set (plot 1) or the widened full range (plots 2-4).
void StoreRawPlot(ViewerState& state,
                  int plotNo,
                  float start,
                  float step,
                  float end,
                  std::span<const float> values);

// " Warning: Input points are truncated to 9600 points"
std::string RawTruncationReportLine();

}  // namespace viewer
