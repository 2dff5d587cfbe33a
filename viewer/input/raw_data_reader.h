#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Readers of measured patterns shown as raw-data plots 1..4: the DBWS raw data file in its
// X-ray ("x") and multi-counter neutron ("n") layouts.

#include <string>
#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

// True when the first line holds three readable numbers in columns 1-24 with a positive step
// and an end not below the start.
bool RecogniseRawDataFile(std::string_view image);
// A raw data file whose first count line reads in the X-ray layout, with blanks before its
// first count; or in the multi-counter layout, with a counter number in columns 1-2.
bool RecogniseXrayRawFile(std::string_view image);
bool RecogniseNeutronRawFile(std::string_view image);

// Reads a DBWS raw data file (file.image) as a raw pattern: file.code 'x' reads eight counts
// of F7.0 per line with blanks as zeros, 'n' ten counts of 2X,F6.0 per line.
//
// - Ok: the grid in out.raw and the counts in out.pattern.yObs from index 0. A file that ends
//   inside the counts gives a shorter pattern, said in one report line. More than 9600
//   points: the first 9600 and the warning line.
// - TooShort / BadField (no header, an unreadable header or count, a step that is not
//   positive, an end before the start, no counts at all).
fixedio::ReadStatus ReadRawPattern(const InputFile& file, PlotData& out, ReportLines& report);

// Keeps the first `count` values of out.pattern.yObs as a raw pattern on the grid from
// `start` in steps of `step`, ending at `end`.
void SetRawPattern(float start, float step, float end, std::size_t count, PlotData& out);

// " Warning: Input points are truncated to 9600 points"
std::string RawTruncationReportLine(int capacity);

}  // namespace viewer
