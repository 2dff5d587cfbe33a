#pragma once
// Reader of the DBWS plot file ("plotinfo"): title, reflection lists of up to nine phases and
// observed and calculated intensities on an equally spaced 2-theta grid.

#include <cstdint>
#include <string>
#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct ViewerState;

// True when line 2 of the file image carries one of the two DBWS key words.
bool RecogniseDbwsPlotFile(std::string_view image);

// Name of the curve companion of a plot file: the file name (the part after the last path
// separator) up to its first '.', or when it has none up to its first blank, followed by ".bin";
// a directory part of `dataFileName` is kept.
std::string DbwsCompanionName(std::string_view dataFileName);

// Reads a DBWS plot file image into `state` and appends its report lines to `report`.
// `companionExists` tells whether DbwsCompanionName(dataFileName) exists.
//
// - Ok: pattern, reflections (sorted, codes with phase numbers, intensities 0..999), FullRange,
//   plotCount = 0 and the data flags are set; `reflectionCount` is the number of reflections.
// - NotRecognised: line 2 holds neither key word, or cannot be read; `state` is unchanged.
// - TooShort / BadField (file ends early, or a title, count, start, step or data line cannot
//   be read; `line` names it): the data read so far are discarded, plotCount = -1, no
//   reflections and no data flags; the caller reports " File reading error: ".
fixedio::ReadStatus ReadDbwsPlotFile(std::string_view image,
                                     std::string_view dataFileName,
                                     bool companionExists,
                                     ViewerState& state,
                                     std::int16_t& reflectionCount,
                                     ReportLines& report);

}  // namespace viewer
