#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Column files: patterns written as columns of numbers. A header line that names an observed
// and a calculated column makes one a refinement plot (read here); other column files are
// measured patterns (xy_reader.h). Both put their angles on a plot's grid by the rule below.

#include <string>
#include <string_view>
#include <vector>

#include "fixedio/types.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct InputFile;
struct PlotData;

// The columns a header line names, as indices from 0 (-1 when no column has that meaning).
struct NamedColumns {
    int headerLine = 0;  // 1-based; 0 when no line names the columns
    int count = 0;       // the columns named, as many as each data line holds
    int twoTheta = -1;
    int observed = -1;
    int calculated = -1;
    int difference = -1;
    int background = -1;
    int esd = -1;
    int weight = -1;
    std::string otherAxis;  // an abscissa that is no angle (Q, d, TOF), as the header names it

    bool NamesRefinement() const { return observed >= 0 && calculated >= 0; }
};

// The names of the columns, from the last line (blank lines passed over, a leading "#"
// dropped) above the first data line: a line of at least two numbers that is no "#" comment.
// That line names the columns when it holds as many items as the data line and none is a
// number. Names are compared without regard to case, without surrounding quotes and without
// a unit in brackets ("2Theta(deg)"), against these synonyms:
//
//   2-theta     x, 2theta, 2th, tth, two_theta, twotheta, 2-theta, angle
//   observed    y_obs, yobs, iobs, i_obs, obs, y, intensity, counts
//   calculated  y_calc, ycalc, ycal, icalc, i_calc, calc
//   difference  diff, y_diff, yobs-ycalc, obs-calc, iobs-icalc, difference
//   background  y_bkg, bkg, ybkg, background, back
//   esd         esd, sigma, e, y_err, err;  weight  weight, w
//
// Any other name (Q, d, ...) is a column that is not read; the first column of each meaning
// counts. `linesLooked` bounds the search (0: the whole file).
NamedColumns FindNamedColumns(std::string_view image, int linesLooked);

// True when a header line among the first lines names an observed and a calculated column
// and the line under it holds as many numbers (a FullProf file, whose header is of the same
// kind, is not claimed).
bool RecogniseNamedColumnFile(std::string_view image);

// Reads a column file whose header names its columns (file.image) as a refinement plot:
// observed, calculated, difference (the file's own difference column, else observed minus
// calculated) and background (flagged as refined when the file has that column) on the grid
// of the 2-theta column (see FitColumnGrid), without reflections. The 2-theta column is the
// one named as an angle ("x" counts as 2-theta in degrees). Items are separated by blanks,
// tabs or commas; blank lines and "#" comments among the data are passed over.
//
//   x,y_obs,weight,y_calc,y_bkg,Q
//   10.0000,1523.0,0.00066,1498.2,1210.5,0.7101
//   10.0200,1547.0,0.00065,1502.7,1209.8,0.7115
//
// - Ok: the refinement plot; more points than file.settings.maxPoints: the first of them, the
//   warning line and out.pointsInFile.
// - NotRecognised: no header names an observed and a calculated column.
// - BadField: no column named as 2-theta (an abscissa in Q, d or time of flight is refused by
//   name), a 2-theta beyond +-180 degrees, a data line with another count of items than the
//   header names or an item of a column read that is no number, a text line after the data,
//   or a grid refused by FitColumnGrid.
// - TooShort: fewer than two data lines.
// `out` holds no complete plot after a failure.
fixedio::ReadStatus ReadNamedColumnFile(const InputFile& file, PlotData& out, ReportLines& report);

// One 2-theta value of a column file as written.
struct ColumnAngle {
    double twoTheta = 0.0;
    // Half a unit of its last written decimal (HalfLastDecimal); a single is ample for a
    // tolerance and keeps a million-point file's list small.
    float halfUnit = 0.0F;
    int lineNo = 0;
};

// The even grid a column file is shown on.
struct ColumnGrid {
    double start = 0.0;
    double step = 0.0;
    long points = 0;  // grid points over the whole range of the file
    bool isInterpolated = false;
};

// The grid rule of column files. A file's angles must rise. Then:
//
// - They are one even grid when a single step fits them all: each angle may lie off the grid
//   from the first angle by 0.1 % of a step plus half a unit of its own last written decimal
//   and of the first's. The grid starts at the first angle with the mean step. So a step
//   written to fewer decimals than it has (0.0048335 as 10.0048, 10.0097, ...) is even.
// - The step changes when a run of at least 10 angles on one grid is followed (or preceded)
//   by a step that differs from the run's by more than a tenth of it, beyond the rounding of
//   the two angles: two scans written one after the other, or a gap. Refused with a report
//   line naming the line where the step changes.
// - Otherwise the steps differ throughout (a grid even in another variable, angles as an
//   encoder read them): the curves are interpolated linearly onto a grid from the first angle
//   in steps of the finest step of the file, with one report line (" 3000 points interpolated
//   onto a step of 0.0100"). The finest step is the smallest of the steps between neighbours,
//   each a mean over as few neighbouring steps (up to ten) as make the rounding of the written
//   decimals less than a tenth of it.
//
// `angles` holds at least two values. BadField (with the line) for angles that do not rise,
// a changing step or a grid the plot cannot hold (GridIsUsable).
fixedio::ReadStatus FitColumnGrid(const std::vector<ColumnAngle>& angles,
                                  ColumnGrid& grid,
                                  ReportLines& report);

// The first `count` values of a column on `grid`: as read when the angles lie on it, else
// interpolated (InterpolateOntoGrid); held within the range of a single.
std::vector<float> ValuesOnGrid(const ColumnGrid& grid,
                                const std::vector<ColumnAngle>& angles,
                                const std::vector<double>& values,
                                int count);

// How many grid points a read keeps: all, or the first `maxPoints`.
int KeptGridPoints(const ColumnGrid& grid, int maxPoints);

}  // namespace viewer
