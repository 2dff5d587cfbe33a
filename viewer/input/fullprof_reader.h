#pragma once
// Reader of FullProf's ".prf" file, in the fixed layout (patterns, coded reflections and
// positions in blocks) and in the column layout (one line per point under a "2Theta" header,
// the reflections in columns beside the first points). The layout is told by the content.

#include <cstdint>
#include <string_view>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct ViewerState;

enum class FullProfLayout { Unknown, Fixed, Columns, TimeOfFlight };

// The layout of a file image: Columns when a header line of "2Theta", "Yobs" and "Ycal"
// stands among the first lines, TimeOfFlight when that header starts with "T.O.F.", Fixed when
// line 4 reads as I3, I7 with 0..99 phases and at least two points, else Unknown.
FullProfLayout RecogniseFullProfFile(std::string_view image);

// Reads a FullProf file image of either 2-theta layout.
//
// - Ok: title, grid, yObs, yCalc, yDiff (0 in the excluded regions), FullRange, plotCount 0,
//   the wavelengths of line 4 (anode symbol blank), the reflections in file order with hkl
//   and codes 16 x phase + line code, all intensities 0, hasHkl 1. More than 9600 points or
//   4096 reflections: the first ones, with the warning lines. The column layout also gives
//   the refined background (yBack, hasRefinedBackground 2).
// - NotRecognised: a time-of-flight file (with a report line saying it is not shown) or no
//   layout of ours; the state is unchanged.
// - TooShort / BadField (a line that cannot be read, fewer than two points, a step that is
//   not positive, uneven steps in the column layout): the data read so far are discarded
//   (plotCount -1, no reflections, no data flags).
fixedio::ReadStatus ReadFullProfFile(std::string_view image,
                                     ViewerState& state,
                                     std::int16_t& reflectionCount,
                                     ReportLines& report);

}  // namespace viewer
