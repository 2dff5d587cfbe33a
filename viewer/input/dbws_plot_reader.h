#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of the DBWS plot file ("plotinfo"): title, reflection lists of up to nine phases and
// observed and calculated intensities on an equally spaced 2-theta grid.

#include <cstdint>
#include <string>
#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

// True when line 2 of the file image carries one of the two DBWS key words.
bool RecogniseDbwsPlotFile(std::string_view image);

// Name of the curve companion of a plot file: the file name (the part after the last path
// separator) up to its first '.', or when it has none up to its first blank, followed by ".bin";
// a directory part of `dataFileName` is kept.
std::string DbwsCompanionName(std::string_view dataFileName);

// Reads a DBWS plot file (file.image; file.companionExists tells whether
// DbwsCompanionName(file.name) exists) into `out` and appends its report lines to `report`.
// Reflections below file.settings.intensityCutOff are dropped; a list without line codes is
// paired with file.settings' K-alpha wavelengths.
//
// - Ok: pattern, reflections (sorted, codes with phase numbers, intensities 0..999), FullRange,
//   the title and the data flags of a refinement plot.
// - NotRecognised: line 2 holds neither key word, or cannot be read.
// - TooShort / BadField (file ends early, or a title, count, start, step or data line cannot
//   be read; `line` names it): the caller reports " File reading error: ".
fixedio::ReadStatus ReadDbwsPlotFile(const InputFile& file, PlotData& out, ReportLines& report);

}  // namespace viewer
