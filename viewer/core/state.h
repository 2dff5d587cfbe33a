#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The records torvik keeps for the whole run: the loaded data, the window on it, the user's
// preferences and the main loop's variables. One ViewerState owns them all; it is made once in
// main() and handed by reference to every operation.

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

#include "fixedio/types.h"
#include "viewer/core/reading_state.h"
#include "viewer/core/view_state.h"

namespace viewer {

template <std::size_t N>
using FixedText = fixedio::FixedText<N>;

// Capacities of the whole viewer (kMaxPatternPoints and kMaxReflections, the classic ones of a
// pattern and its reflections, are with the reading state). A reader that meets more keeps the
// first entries and says so.
constexpr int kMaxPhases = 9;
constexpr int kMaxRawPlots = 4;  // "Plot 1".."Plot 4"
constexpr int kMaxBackgroundPoints = 128;
constexpr int kColorSettingCount = 10;
constexpr int kPhaseColorCount = 10;  // refined background, then phases 1..9
constexpr int kExtensionCount = 8;
constexpr int kWavelengthCount = 4;  // K-alpha average, K-alpha1, K-alpha2, K-beta1

// The video configuration as the graphics library reports it, in its order.
struct VideoInfo {
    std::int16_t numXPixels = 0;
    std::int16_t numYPixels = 0;
    std::int16_t numTextCols = 0;
    std::int16_t numTextRows = 0;
    std::int16_t numColors = 0;
    std::int16_t bitsPerPixel = 0;
    std::int16_t numVideoPages = 0;
    std::int16_t mode = 0;
    std::int16_t adapter = 0;
    std::int16_t monitor = 0;
    std::int16_t memoryKb = 0;
};

// Refinement plot: observed, calculated, difference, refined background on one grid.
// Raw data: the patterns of plots 1..4, each on the grid of its PlotSettings entry.
// Each curve holds at least the classic capacity, so that a pattern within it is kept exactly
// as before; a longer pattern widens the curves it needs.
using Curve = std::vector<float>;

// The last index of `curve` that a pattern of lastPoint + 1 points may read (-1 for none).
inline int LastIndexOf(const Curve& curve, int lastPoint) {
    return std::clamp(lastPoint, -1, static_cast<int>(curve.size()) - 1);
}

struct PatternArrays {
    Curve yObs = Curve(kMaxPatternPoints);
    Curve yCalc = Curve(kMaxPatternPoints);
    Curve yDiff = Curve(kMaxPatternPoints);
    Curve yBack = Curve(kMaxPatternPoints);

    // Raw plots 1..4 are kept in yObs, yCalc, yDiff and yBack in that order.
    Curve& RawPlot(int plotNo) { return this->*RawPlotArray(plotNo); }
    const Curve& RawPlot(int plotNo) const { return this->*RawPlotArray(plotNo); }

    // Room for `points` values in every curve (never less than the classic capacity).
    void Resize(int points);
    // The same for yObs alone, for a measured pattern, which fills no other curve.
    void ResizeObserved(int points);

private:
    static Curve PatternArrays::*RawPlotArray(int plotNo) {
        assert(plotNo >= 1 && plotNo <= kMaxRawPlots);
        switch (plotNo) {
            case 1:
                return &PatternArrays::yObs;
            case 2:
                return &PatternArrays::yCalc;
            case 3:
                return &PatternArrays::yDiff;
            default:
                return &PatternArrays::yBack;
        }
    }
};

struct ScanInfo {
    FixedText<70> plotTitle;  // the first 61 characters are drawn above the frame
    float twoThetaMin = 0.0F;
    float stepWidth = 0.0F;
    std::int32_t lastPoint = 0;  // number of points minus one
    float yMaxAll = 0.0F;
    std::array<float, kWavelengthCount> wavelength{};  // use Wavelength(n)
    std::int16_t lineIndex = 0;  // 0 K-alpha average, 1 K-alpha1, 2 K-alpha2, 3 K-beta1

    // lineNo 1..4 in the order of `wavelength`.
    float& Wavelength(int lineNo) {
        assert(lineNo >= 1 && lineNo <= kWavelengthCount);
        return wavelength[static_cast<std::size_t>(lineNo - 1)];
    }
    float Wavelength(int lineNo) const {
        assert(lineNo >= 1 && lineNo <= kWavelengthCount);
        return wavelength[static_cast<std::size_t>(lineNo - 1)];
    }
    // The wavelength that converts 2-theta to d-spacing now.
    float WavelengthInUse() const { return Wavelength((lineIndex & 3) + 1); }
};

// Bragg reflections of all phases in file order; reflections and phases count from 1. The lists
// hold at least the classic capacity; a longer reflection list widens them (Resize).
struct ReflectionList {
    std::array<std::int32_t, kMaxPhases> phaseRefCount{};
    std::vector<float> refPos = std::vector<float>(kMaxReflections);
    std::int16_t phaseCount = 0;  // 0 when the data have no reflections
    // 16 x phase number, plus 1 (K-alpha1) or 2 (K-alpha2) in the low four bits when known.
    std::vector<std::int16_t> refCode = std::vector<std::int16_t>(kMaxReflections);
    std::vector<std::int16_t> refH = std::vector<std::int16_t>(kMaxReflections);
    std::vector<std::int16_t> refK = std::vector<std::int16_t>(kMaxReflections);
    std::vector<std::int16_t> refL = std::vector<std::int16_t>(kMaxReflections);
    // The name the file gives each phase (a powder CIF's phase blocks); empty when none.
    std::array<std::string, kMaxPhases> phaseName{};

    // Room for `count` reflections (never less than the classic capacity).
    void Resize(int count);
    int Capacity() const { return static_cast<int>(refPos.size()); }

    std::size_t RefIndex(int refNo) const {
        assert(refNo >= 1 && refNo <= Capacity());
        return static_cast<std::size_t>(refNo - 1);
    }
    std::int32_t& PhaseRefCount(int phaseNo) {
        assert(phaseNo >= 1 && phaseNo <= kMaxPhases);
        return phaseRefCount[static_cast<std::size_t>(phaseNo - 1)];
    }
    std::int32_t PhaseRefCount(int phaseNo) const {
        assert(phaseNo >= 1 && phaseNo <= kMaxPhases);
        return phaseRefCount[static_cast<std::size_t>(phaseNo - 1)];
    }
    float& RefPos(int refNo) { return refPos[RefIndex(refNo)]; }
    float RefPos(int refNo) const { return refPos[RefIndex(refNo)]; }
    std::int16_t& RefCode(int refNo) { return refCode[RefIndex(refNo)]; }
    std::int16_t RefCode(int refNo) const { return refCode[RefIndex(refNo)]; }
    std::int16_t& RefH(int refNo) { return refH[RefIndex(refNo)]; }
    std::int16_t& RefK(int refNo) { return refK[RefIndex(refNo)]; }
    std::int16_t& RefL(int refNo) { return refL[RefIndex(refNo)]; }
    // Phase number 1..9 of a reflection (its code's absolute value divided by 16).
    int PhaseOf(int refNo) const {
        const int code = RefCode(refNo);
        return (code < 0 ? -code : code) / 16;
    }
    // Total number of reflections over all phases.
    int TotalCount() const {
        int total = 0;
        for (const std::int32_t count : phaseRefCount) {
            total += count;
        }
        return total;
    }
};

// Intensity of each reflection. Readers store reals in `raw`; once all reflections are read,
// NormalizeRefIntensities turns them into whole numbers 0..999 in `normalized`, which is what
// everyone else reads ("total peak intensity normalized to 999").
struct RefIntensities {
    std::vector<float> raw = std::vector<float>(kMaxReflections);
    std::vector<std::int32_t> normalized = std::vector<std::int32_t>(kMaxReflections);

    void Resize(int count);
    float& Raw(int refNo) { return raw[Index(refNo)]; }
    std::int32_t Normalized(int refNo) const { return normalized[Index(refNo)]; }

private:
    std::size_t Index(int refNo) const {
        assert(refNo >= 1 && refNo <= static_cast<int>(raw.size()));
        return static_cast<std::size_t>(refNo - 1);
    }
};

// Scales the first `count` raw intensities to 0..999 (nearest whole number, halves away from
// zero) relative to the largest. When the largest is 0 or below there is nothing to scale to and
// every normalized value is 0.
void NormalizeRefIntensities(RefIntensities& intensities, int count);

struct FullRange {
    float fullStart = 0.0F;  // lowest 2-theta of the data
    float fullEnd = 0.0F;    // highest 2-theta
    float fullYMax = 0.0F;   // intensity maximum of the whole data set
};

// What is shown now and where on the screen (pixels, y downwards).
struct PlotWindow {
    float winStart = 0.0F;  // on the data grid
    float winSpan = 0.0F;   // a whole number of steps
    float winYMin = 0.0F;
    float winYMax = 0.0F;
    std::int16_t pixLeft = 0;         // 32
    std::int16_t pixRight = 0;        // horizontal pixels - 4
    std::int16_t pixTop = 0;          // 14
    std::int16_t pixUpperBottom = 0;  // bottom of the observed/calculated window
    std::int16_t pixBottom = 0;       // vertical pixels - 47
    std::int16_t pixZeroLine = 0;     // zero line of the difference curve
    std::int16_t pixMenuLine = 0;     // vertical pixels - 9
    std::int16_t sliderHeight = 0;    // 0 when the whole 2-theta range is shown
    std::int16_t rootScale = 0;       // 1 square-root intensity scale, 0 linear
};

// DisplayOptions::markerPosition: where the Bragg markers stand, numbered as stored.
constexpr std::int16_t kMarkersTop = 0;
constexpr std::int16_t kMarkersMiddle = 1;  // between the upper window and the difference
constexpr std::int16_t kMarkersBottom = 2;

// The offset of the refined background in pixels, as far as the three columns that the
// configuration file gives it hold.
constexpr int kLowestCurveOffset = -99;
constexpr int kHighestCurveOffset = 999;

struct DisplayOptions {
    std::int16_t markerPosition = kMarkersTop;  // kMarkersMiddle, kMarkersBottom
    std::int16_t lineSelection = 1;   // 1 K-alpha1, 2 K-alpha2, 3 both
    std::int16_t obsStyle = 3;
    std::int16_t curveOffset = 0;
    std::int16_t sigmaHeight = 4;  // 6 after every load
    std::int16_t weightedDiff = 0;
    float diffFraction = 0.0F;      // share of the frame height for the difference window
    float diffZeroFraction = 0.0F;  // zero line above pixBottom, share of the difference window
};

// Raw-data plots 1..4; use the accessors with the plot number.
struct PlotSettings {
    std::array<float, kMaxRawPlots> plotStart{};
    std::array<float, kMaxRawPlots> plotStep{};
    std::array<float, kMaxRawPlots> plotEnd{};
    std::array<std::int32_t, kMaxRawPlots> plotLastPoint{};
    std::array<float, kMaxRawPlots> plotScale{1.0F, 1.0F, 1.0F, 1.0F};
    std::array<float, kMaxRawPlots> plotXOffset{};
    std::array<float, kMaxRawPlots> plotYOffset{};
    std::array<std::int16_t, kMaxRawPlots> plotType{1, 1, 1, 1};  // 0 Dots 1 Line 2 Square 3 ErrBar
    std::array<std::int16_t, kMaxRawPlots> plotColor{12, 15, 9, 10};
    std::array<FixedText<12>, kMaxRawPlots> plotFileName{};

    static std::size_t PlotIndex(int plotNo) {
        assert(plotNo >= 1 && plotNo <= kMaxRawPlots);
        return static_cast<std::size_t>(plotNo - 1);
    }
    float& PlotStart(int plotNo) { return plotStart[PlotIndex(plotNo)]; }
    float PlotStart(int plotNo) const { return plotStart[PlotIndex(plotNo)]; }
    float& PlotStep(int plotNo) { return plotStep[PlotIndex(plotNo)]; }
    float PlotStep(int plotNo) const { return plotStep[PlotIndex(plotNo)]; }
    float& PlotEnd(int plotNo) { return plotEnd[PlotIndex(plotNo)]; }
    float PlotEnd(int plotNo) const { return plotEnd[PlotIndex(plotNo)]; }
    std::int32_t& PlotLastPoint(int plotNo) { return plotLastPoint[PlotIndex(plotNo)]; }
    std::int32_t PlotLastPoint(int plotNo) const { return plotLastPoint[PlotIndex(plotNo)]; }
    float& PlotScale(int plotNo) { return plotScale[PlotIndex(plotNo)]; }
    float PlotScale(int plotNo) const { return plotScale[PlotIndex(plotNo)]; }
    float& PlotXOffset(int plotNo) { return plotXOffset[PlotIndex(plotNo)]; }
    float PlotXOffset(int plotNo) const { return plotXOffset[PlotIndex(plotNo)]; }
    float& PlotYOffset(int plotNo) { return plotYOffset[PlotIndex(plotNo)]; }
    float PlotYOffset(int plotNo) const { return plotYOffset[PlotIndex(plotNo)]; }
    std::int16_t& PlotType(int plotNo) { return plotType[PlotIndex(plotNo)]; }
    std::int16_t PlotType(int plotNo) const { return plotType[PlotIndex(plotNo)]; }
    std::int16_t& PlotColor(int plotNo) { return plotColor[PlotIndex(plotNo)]; }
    std::int16_t PlotColor(int plotNo) const { return plotColor[PlotIndex(plotNo)]; }
    FixedText<12>& PlotFileName(int plotNo) { return plotFileName[PlotIndex(plotNo)]; }
    const FixedText<12>& PlotFileName(int plotNo) const { return plotFileName[PlotIndex(plotNo)]; }
};

// Mouse and cursor preferences and the anode of the X-ray tube.
struct InputSettings {
    std::int16_t mouseReverse = 0;     // 1: left and right buttons swapped
    std::int16_t keyDelay = 7;         // ticks; at least 2
    std::int16_t cursorAccel = 5;      // at least 2
    std::int16_t cursorMaxSpeed = 25;  // pixels per key; at least 8
    float accelFactor = 1.25F;         // cursorAccel^2 / 100 + 1
    FixedText<2> anodeSymbol{"Cu"};    // blank when a single wavelength was given
};

// The colour items of the colour set-up screen, numbered as stored.
enum class ColorItem {
    Screen = 1,  // background
    Calcul = 2,
    Observ = 3,
    Differ = 4,
    Cursor = 5,
    Menu = 6,    // menu line and status text
    Border = 7,  // frame, axes, labels
    Title = 8,
    Slider = 9,
    Tenth = 10,  // stored and read with the others
};

struct ColorSettings {
    std::array<std::int16_t, kColorSettingCount> color{7, 15, 12, 10, 15, 9, 4, 12, 1, 15};

    std::int16_t& Item(int itemNo) {
        assert(itemNo >= 1 && itemNo <= kColorSettingCount);
        return color[static_cast<std::size_t>(itemNo - 1)];
    }
    std::int16_t Item(int itemNo) const {
        assert(itemNo >= 1 && itemNo <= kColorSettingCount);
        return color[static_cast<std::size_t>(itemNo - 1)];
    }
    std::int16_t& operator[](ColorItem item) { return Item(static_cast<int>(item)); }
    std::int16_t operator[](ColorItem item) const { return Item(static_cast<int>(item)); }
};

struct PhaseColors {
    std::array<std::int16_t, kPhaseColorCount> color{10, 9, 11, 13, 12, 14, 15, 2, 4, 3};

    std::int16_t& Background() { return color[0]; }
    std::int16_t Background() const { return color[0]; }
    std::int16_t& Phase(int phaseNo) {
        assert(phaseNo >= 1 && phaseNo <= kMaxPhases);
        return color[static_cast<std::size_t>(phaseNo)];
    }
    std::int16_t Phase(int phaseNo) const {
        assert(phaseNo >= 1 && phaseNo <= kMaxPhases);
        return color[static_cast<std::size_t>(phaseNo)];
    }
};

// File-name extensions that select an input format, and the peak-intensity cut-off.
struct ExtensionTable {
    std::array<FixedText<3>, kExtensionCount> extension{
        FixedText<3>{"*"}, FixedText<3>{"rit"}, FixedText<3>{"neu"}, FixedText<3>{"plt"},
        FixedText<3>{},    FixedText<3>{},      FixedText<3>{},      FixedText<3>{}};
    float intensityCutOff = 0.0F;

    FixedText<3>& Entry(int entryNo) {
        assert(entryNo >= 1 && entryNo <= kExtensionCount);
        return extension[static_cast<std::size_t>(entryNo - 1)];
    }
    const FixedText<3>& Entry(int entryNo) const {
        assert(entryNo >= 1 && entryNo <= kExtensionCount);
        return extension[static_cast<std::size_t>(entryNo - 1)];
    }
};

// User background points 1..backPointCount, in the order they were set.
struct BackgroundPoints {
    std::array<float, kMaxBackgroundPoints> twoTheta{};
    std::array<float, kMaxBackgroundPoints> intensity{};

    static std::size_t PointIndex(int pointNo) {
        assert(pointNo >= 1 && pointNo <= kMaxBackgroundPoints);
        return static_cast<std::size_t>(pointNo - 1);
    }
    float& TwoTheta(int pointNo) { return twoTheta[PointIndex(pointNo)]; }
    float TwoTheta(int pointNo) const { return twoTheta[PointIndex(pointNo)]; }
    float& Intensity(int pointNo) { return intensity[PointIndex(pointNo)]; }
    float Intensity(int pointNo) const { return intensity[PointIndex(pointNo)]; }
};

// Labels on the plot, up to 64: the text, its direction, and the pixel and the 2-theta and
// intensity it was placed at, so that it can follow the pattern after a zoom.
constexpr int kMaxLabels = 64;

// Label::orientation, as the label file stores it.
constexpr std::int16_t kLabelRight = 0;
constexpr std::int16_t kLabelUp = 1;
constexpr std::int16_t kLabelDown = 2;

// LabelTable::labelBinding: what places the labels when the window changes, numbered as stored.
constexpr std::int16_t kBindTwoTheta = 0;           // column from 2-theta, row as placed
constexpr std::int16_t kBindTwoThetaIntensity = 1;  // column from 2-theta, row from intensity
constexpr std::int16_t kBindPixels = 2;             // both as placed

struct Label {
    FixedText<16> text;
    std::int16_t orientation = kLabelRight;  // kLabelUp, kLabelDown
    std::int16_t pixelX = 0;
    std::int16_t pixelY = 0;
    float twoTheta = 0.0F;
    float intensity = 0.0F;
};

struct LabelTable {
    std::array<Label, kMaxLabels> label{};
    std::int16_t labelCount = 0;
    std::int16_t labelBinding = kBindTwoTheta;  // "2theta", "2thInt", "Pixels"
    FixedText<12> labelFileName{"torvik.lab"};

    Label& At(int labelNo) {
        assert(labelNo >= 1 && labelNo <= kMaxLabels);
        return label[static_cast<std::size_t>(labelNo - 1)];
    }
    const Label& At(int labelNo) const {
        assert(labelNo >= 1 && labelNo <= kMaxLabels);
        return label[static_cast<std::size_t>(labelNo - 1)];
    }
};

// The 2-theta of the data grid nearest to `twoTheta`: twoThetaMin plus a whole number of steps.
float SnapToGrid(const ScanInfo& scan, float twoTheta);

// Sets a background point (t, y) with t on the grid: a point with exactly that 2-theta gets
// intensity y; else the point is appended when fewer than 128 are set.
enum class SetPointResult { ListFull, Changed, Appended };
SetPointResult SetBackgroundPoint(BackgroundPoints& points, std::int16_t& count, float t, float y);

// The two printer profiles of the screen dump ("printA" = 0, "printB" = 1), parameter by
// parameter with the two profiles side by side, as stored.
constexpr int kPrinterParameterCount = 8;
enum class PrinterParameter {
    PrinterType = 0,       // 0..7
    DpiIndex = 1,          // index of the resolution table, -1 for an unknown type
    PrintOrientation = 2,  // 0 Portrait, 1 Landscape
    PrintLeft = 3,         // tenths of an inch, 0..60
    PrintTop = 4,          // tenths of an inch, 0..80
    PrintPort = 5,         // 0 LPT1, 1 LPT2, 2 LPT3, 3 FILE, 4 COM1, 5 COM2
    ColorRibbon = 6,       // 0 no, 1 yes
    EjectPage = 7,         // 0 no, 1 yes
};

struct PrinterProfiles {
    // Profile B is Landscape on COM2; everything else starts at 0.
    std::array<std::array<std::int16_t, 2>, kPrinterParameterCount> value{
        {{0, 0}, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 5}, {0, 0}, {0, 0}}};
    // The "Printer parameters" screen's profile, column and row, kept for the run.
    std::int16_t setupProfile = 0;
    std::int16_t setupColumn = 0;
    std::int16_t setupRow = 0;

    std::int16_t& Get(PrinterParameter parameter, int profile) {
        assert(profile == 0 || profile == 1);
        return value[static_cast<std::size_t>(parameter)][static_cast<std::size_t>(profile)];
    }
    std::int16_t Get(PrinterParameter parameter, int profile) const {
        assert(profile == 0 || profile == 1);
        return value[static_cast<std::size_t>(parameter)][static_cast<std::size_t>(profile)];
    }
};

// Page layouts of the plot outputs. Profiles 0 (Landscape) and 1 (Portrait) belong to the
// HP-GL output and hold centimetres and millimetres (pen width, character height); profiles 2
// (Landscape) and 3 (Portrait) belong to the PostScript output and hold inches and points.
constexpr int kPlotterProfileCount = 4;
constexpr int kPlotOutputCount = 6;  // "FILE", "LPT1", "LPT2", "LPT3", "COM1", "COM2"

// PlotterProfile::hpglDevice, numbered as stored.
constexpr std::int16_t kHpglPlotter = 0;
constexpr std::int16_t kHpglLaserJet = 1;  // the HP-GL/2 stream wrapped in PCL

struct PlotterProfile {
    std::int16_t hpglProfile = 0;  // 0 or 1
    std::int16_t psProfile = 0;    // 2 or 3 (0 and 1 are mapped there when the screen opens)
    std::array<float, kPlotterProfileCount> xAxisLength{23.0F, 16.0F, 9.0F, 5.9F};
    std::array<float, kPlotterProfileCount> yAxisLength{16.0F, 11.0F, 5.9F, 4.0F};
    std::array<float, kPlotterProfileCount> leftMargin{};
    std::array<float, kPlotterProfileCount> bottomMargin{};
    std::array<std::int16_t, kPlotterProfileCount> orientation{0, 1, 0, 1};  // 0 Landscape
    std::array<float, kPlotterProfileCount> penWidth{0.1F, 0.1F, 0.5F, 0.4F};
    std::array<float, kPlotterProfileCount> charHeight{3.0F, 2.0F, 12.0F, 12.0F};
    std::int16_t hpglOutput = 0;  // index into the output devices
    std::int16_t psOutput = 0;
    std::int16_t hpglDevice = kHpglPlotter;  // or kHpglLaserJet
    // The field selected on each configuration screen, kept for the run but not saved.
    std::int16_t psField = 0;
    std::int16_t hpglField = 0;

    // Profile numbers 0..3 as stored.
    static std::size_t ProfileIndex(int profileNo) {
        assert(profileNo >= 0 && profileNo < kPlotterProfileCount);
        return static_cast<std::size_t>(profileNo);
    }
};

// The mouse and keyboard state of the input services: whether a driver answered, which code
// each button gives, the button order, and the shift keys seen at the last poll.
struct InputDevices {
    bool mousePresent = false;
    std::int16_t leftCode = 13;   // 12 once the program has set its button codes
    std::int16_t rightCode = 27;  // 26 likewise
    std::int16_t bothCode = 28;
    std::int16_t middleCode = 29;
    std::int16_t reversed = 0;  // 1: left and right exchanged
    int lastShiftNibble = 0;    // right Shift, left Shift, Ctrl, Alt at the last poll
    // Presses counted by the driver but not yet given out as codes (left, right, middle), so
    // that presses of two buttons between two looks both arrive.
    std::array<int, 3> pendingPresses{};
    std::int16_t textInsert = 0;  // insert mode of the text-mode entry fields, kept for the run
};

// Where the refined background of a refinement plot is: none, the curve companion file of a
// DBWS plot file, or yBack as the file gave it.
enum class RefinedBackground : std::int16_t { None = 0, InCompanionFile = 1, InPattern = 2 };

// MainState::plotCount: nothing loaded, a refinement plot, or 1..4 raw patterns.
constexpr std::int16_t kNothingLoaded = -1;
constexpr std::int16_t kRefinementPlot = 0;
// MainState::menuMode: which menu line and which meaning of the mouse buttons.
constexpr std::int16_t kMenuRefinement = 0;
constexpr std::int16_t kMenuBackground = 1;
constexpr std::int16_t kMenuRawData = 2;

// The variables of the main loop, handed to the operations that need them.
struct MainState {
    std::int16_t plotCount = kNothingLoaded;  // kRefinementPlot, or 1..4 raw patterns
    std::int16_t menuMode = kMenuRefinement;  // kMenuBackground, kMenuRawData
    std::int16_t commandCode = 0;
    std::int16_t cursorX = 0;
    std::int16_t cursorY = 0;
    std::int16_t backPointCount = 0;  // 0..128
    std::int16_t statusLineY = 0;     // vertical pixels - 19
    std::int16_t hasHkl = 0;
    std::int16_t hasIntensities = 0;
    RefinedBackground hasRefinedBackground = RefinedBackground::None;
    std::int16_t minPeakIntensity = 0;
    std::int16_t hasPhaseCurves = 0;

    // Kept by the main program between commands.
    std::uint32_t startTicks = 0;       // BIOS tick count at program start
    std::int16_t diffWindowOn = 1;      // 0 when the upper window fills the frame
    std::int16_t previousMenuMode = 0;  // restored when background setting ends
    std::int16_t exitAnswer = 1;        // 1 Yes, 2 No; remembered between exit questions
    std::int16_t fileChoice = 0;        // last item of the File menu
    std::int16_t printChoice = 0;       // last item of the Print menu
    std::int16_t radiationChoice = 0;   // last items of the radiation, line and tube menus
    std::int16_t lineChoice = 0;
    std::int16_t tubeChoice = 0;
    std::int16_t rawPlotChoice = 0;     // last item of the raw-plot settings line
    bool hasStarted = false;  // false until the first plot has been shown
    int shiftState = 0;       // shift keys held with the key or button of the last command
};

// Everything torvik keeps for the whole run. Too big for the stack: make one in main().
struct ViewerState {
    VideoInfo video;
    PatternArrays pattern;
    ScanInfo scan;
    ReflectionList reflections;
    RefIntensities refIntensity;
    FullRange full;
    PlotWindow window;
    DisplayOptions display;
    PlotSettings plots;
    InputSettings input;
    ColorSettings colors;
    PhaseColors phaseColors;
    ExtensionTable extensions;
    BackgroundPoints background;
    LabelTable labels;
    InputDevices devices;
    MainState main;
    ViewState view;        // what the plot display keeps between operations
    ReadingState reading;  // the command line and the input file being read
    PlotterProfile plotter;
    PrinterProfiles printers;
};

}  // namespace viewer
