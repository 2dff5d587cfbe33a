#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of GSAS raw data files, the instrument files that refinement programs take in: a
// title, a BANK line and the records of the bank, shown as a raw-data plot.

#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

// True when one of the lines after the title, up to line 7, is a BANK line, whatever it holds:
// a file of GSAS banks, which readers of other formats leave alone.
bool HasGsasBankLine(std::string_view image);
// True when that BANK line reads and gives constant-wavelength (CONST or CONS) data in a
// record type the reader knows (STD, ESD, FXY, FXYE, or none named, which means STD).
bool RecogniseGsasRawFile(std::string_view image);

// Reads the first bank of a GSAS raw data file (file.image) as a raw pattern. Line 1 is the
// title, whatever bytes it holds; lines after it up to the first BANK line are passed over.
// Start and step of STD and ESD banks come from the BANK line, in centidegrees; FXY and FXYE
// lines give each angle, in centidegrees, and must rise in even steps.
//
// - Ok: the raw pattern (see SetRawPattern), intensities as written (an ESD column is not
//   kept). A bank that ends early is shown as far as it goes, said in one report line; more
//   than 9600 points: the first 9600 and the warning line; further banks are named in a
//   report line.
// - NotRecognised: no BANK line follows the title.
// - BadField: a BANK line that cannot be read, a time-of-flight bank (TIME_MAP, SLOG or RALF
//   binning, or a line before the data that says TOF), another binning or record type, a grid
//   that does not rise, an unreadable record, FXY angles in uneven steps.
// - TooShort: the file ends before its first point.
fixedio::ReadStatus ReadGsasRawFile(const InputFile& file, PlotData& out, ReportLines& report);

}  // namespace viewer
