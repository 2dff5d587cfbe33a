#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a reader hands back: the data set it read from one file (and its companions), kept
// apart from the viewer's state until the read has succeeded, and the one step that then puts
// it in place. A read that fails is dropped whole, so the plot on screen and the preferences
// stay as they were.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fixedio/types.h"
#include "viewer/core/state.h"
#include "viewer/input/reader_support.h"

namespace viewer {

// What a reader may consult of the preferences; it changes none of them.
struct ReaderSettings {
    float intensityCutOff = 0.0F;
    // The wavelengths in use (ScanInfo order), to pair the K-alpha lines of a reflection list
    // that has no line codes.
    std::array<float, kWavelengthCount> wavelength{};
    // How many points of a pattern and how many reflections a read keeps; a file that holds
    // more is cut there, with the warning line and pointsInFile/reflectionsInFile set.
    int maxPoints = kMaxPatternPoints;
    int maxReflections = kMaxReflections;
    // The scan (or range) and the bank of a file that holds several, from 1; 0 the first.
    int scanNo = 0;
    int bankNo = 0;
};

ReaderSettings SettingsOf(const ViewerState& state);

// One input file as the caller loaded it.
struct InputFile {
    std::string_view name;   // the whole host name it was opened by
    std::string_view image;  // its bytes
    // The file read with it (the SR4 plot file, the GSAS reflection file), when there is one.
    std::optional<std::string_view> companion;
    // The DBWS curve companion is read when the plot is drawn; the reader only notes whether
    // it is there.
    bool companionExists = false;
    char code = ' ';  // the format code it is read with: 'x' or 'n', 'f', 'v' or 's'
    ReaderSettings settings;
};

enum class DataKind {
    RefinementPlot,  // observed, calculated and difference curves with reflections
    MeasuredSet,     // a data file read alone: the whole data set as raw plot 1
    RawPattern,      // one measured pattern for the raw-plot slot the caller chooses
};

// The grid of a measured pattern as raw plot settings hold it.
struct RawGrid {
    float start = 0.0F;
    float step = 0.0F;
    float end = 0.0F;
    std::int32_t lastPoint = 0;
};

// Everything a reader read. Records are those of the viewer state, filled from empty; the
// flags say which of the fields a file may lack it did carry.
struct PlotData {
    DataKind kind = DataKind::RefinementPlot;
    // The curves of a refinement plot; a measured pattern's counts in yObs (and, for a
    // variable-count-time data set, its counting times in yDiff).
    PatternArrays pattern;
    // Grid and lastPoint always; the title when hasTitle, the wavelengths when hasWavelengths.
    ScanInfo scan;
    ReflectionList reflections;
    RefIntensities refIntensity;
    std::int32_t reflectionCount = 0;
    FullRange full;
    RawGrid raw;  // MeasuredSet and RawPattern
    std::int16_t hasHkl = 0;
    std::int16_t hasIntensities = 0;
    RefinedBackground hasRefinedBackground = RefinedBackground::None;
    std::int16_t hasPhaseCurves = 0;
    bool hasTitle = false;
    // The file gives its own wavelengths instead of an anode: the anode symbol becomes blank.
    bool hasWavelengths = false;
    // What the file holds when the read kept less (0 when it kept all).
    long pointsInFile = 0;
    long reflectionsInFile = 0;

    // Room for `points` values in each curve and for `count` reflections; a reader calls them
    // before it stores values at those indices.
    void ResizePoints(int points);
    void ResizeReflections(int count);
};

// Which curves of a PlotData a read fills: all four, or yObs alone (a measured pattern; the
// others keep their classic size, so that a long pattern costs one curve, not four).
enum class PointRoom { AllCurves, ObservedOnly };

// How many of the `points` a file says it holds a read keeps: all, up to the capacity of the
// settings. A file that holds more gets pointsInFile set (the caller writes the warning). Makes
// room in `out` for what is kept, but never for more than `bound` values, what the file's bytes
// can hold at most, so that a count that lies costs no memory; the reading loop must stop at
// the end of the data.
int KeepPoints(long points,
               long bound,
               const InputFile& file,
               PlotData& out,
               PointRoom room = PointRoom::AllCurves);

// Room for reflection `refNo` (from 1) and for point `index` (from 0), for readers that learn
// the count only as they read: the lists grow by doubling.
void RoomForReflection(int refNo, PlotData& out);
void RoomForPoint(int index, PlotData& out);

// The same for reflections: room for min(count, capacity, bound) of them.
int KeepReflections(long count, long bound, const InputFile& file, PlotData& out);

// The equally spaced grid of a refinement plot from `start` in steps of `step` over points
// 0..lastPoint, as its scan and its full range.
void SetRefinementGrid(float start, float step, int lastPoint, PlotData& out);

// A reader: fills `out` from `file` and appends one report line per message; never prints and
// touches nothing else.
using ReadFunction = fixedio::ReadStatus (*)(const InputFile& file,
                                             PlotData& out,
                                             ReportLines& report);

// Puts a successful read in place: a refinement plot or a measured data set replaces the data
// set shown; a raw pattern becomes raw plot `plotNo` (1..4) and widens the full range, the
// other plots staying as they are. The file's wavelengths (hasWavelengths) replace the
// radiation's, except for raw plots 2-4. Plot counts and names are the caller's. The read's
// curves and reflections are taken over, not copied: `data` is spent.
void ApplyPlotData(PlotData&& data, int plotNo, ViewerState& state);

// Runs `read` on `file` with the preferences of `state` and puts what it read in place when it
// succeeded (a raw pattern as raw plot `plotNo`); for callers that hold the bytes already.
fixedio::ReadStatus ReadIntoState(ReadFunction read,
                                  InputFile file,
                                  ViewerState& state,
                                  ReportLines& report,
                                  int plotNo = 1);

// Stores a measured pattern as raw plot `plotNo`: grid, scale 1, values 0..lastPoint, and the
// grid of the data set (plot 1) or the widened full range (plots 2-4). The values are taken
// over where they can be (left to the caller in exchange).
void StoreRawPlot(const RawGrid& grid,
                  Curve& values,
                  int plotNo,
                  ViewerState& state);

}  // namespace viewer
