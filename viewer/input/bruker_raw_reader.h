#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Readers of the patterns Bruker (formerly Siemens) diffractometers write: the binary RAW file
// of versions 1 to 3 and the UXD text file, the instrument software's own conversion of it.
// Both show the file's first range as a raw-data plot.

#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

// True when the file starts with the mark of a RAW file of any version ("RAW ", "RAW2",
// "RAW1.01", "RAW4.00"), so that a file of a version torvik does not read is still told apart
// from the GSAS raw files that share the extension. A version 1 file also needs a first range
// header that reads.
bool RecogniseBrukerRawFile(std::string_view image);

// Reads a RAW file of version 1, 2 or 3 (file.image) as a raw pattern: the first range's counts
// per step, as stored, on its grid. A file of several ranges shows the first, and a report line
// lists the others. K-alpha1 and K-alpha2 of the file, when they are plausible X-ray
// wavelengths, are kept in out.scan with hasWavelengths.
//
// - Ok: the raw pattern (see SetRawPattern); more than 9600 points: the first 9600 and the
//   warning line. A later range that is damaged is only said in a report line.
// - NotRecognised: no RAW mark at the start.
// - BadField: version 4 (named in the detail), or a count, header length or grid that cannot
//   be (no ranges, fewer than two steps, a step that is not positive).
// - Truncated: the file ends inside its header or the first range.
// `out` holds nothing usable after a failure.
fixedio::ReadStatus ReadBrukerRawFile(const InputFile& file, PlotData& out, ReportLines& report);

// True when the lines before the first count block are all "_KEY=value" lines, ";" comments
// or blank, with at least one key, and a count block ("_COUNTS", "_CPS", "_2THETACOUNTS",
// "_2THETACPS") follows.
bool RecogniseUxdFile(std::string_view image);

// Reads a UXD file (file.image) as a raw pattern: the first range on the grid of its _2THETA
// (else _START) and _STEPSIZE, the values as written (counts, or counts per second after
// _CPS). Angles written beside the values must lie on that grid within half a step; without a
// _STEPSIZE the grid runs from the first angle to the last. _WL1 and _WL2, when plausible, set
// out.scan's wavelengths with hasWavelengths. Further ranges are listed in a report line.
//
// - Ok: the raw pattern; fewer values than _STEPCOUNT: the shorter pattern and a report line;
//   more than 9600 points: the first 9600 and the warning line.
// - BadField: a value that is no number, a block of unknown kind, no grid, angles off the grid,
//   more values than _STEPCOUNT; TooShort: no range of at least two values.
// `out` holds nothing usable after a failure.
fixedio::ReadStatus ReadUxdFile(const InputFile& file, PlotData& out, ReportLines& report);

}  // namespace viewer
