#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry of a publication figure, apart from any drawing: axis ticks on round values,
// the sizes a figure may be given, where the bands of a Rietveld plot stand, the abscissa in
// 2-theta, d or Q, and the thinning of a dense curve to the extremes of each pixel column.
// Lengths are in points (1/72 in), y downwards as on the page.

#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// Ticks on round values (1, 2 or 5 times a power of ten) inside [low, high].
struct AxisTicks {
    double step = 0.0;
    std::vector<double> values;
    int decimals = 0;  // what the labels need to tell neighbours apart
};

// About `wanted` ticks (at least two where the range allows) from low to high; nothing for an
// empty or reversed range.
AxisTicks RoundTicks(double low, double high, int wanted);

// Ticks of a logarithmic axis: each power of ten in [low, high] (low > 0), every other or
// third one when the decades are many (step the number of decades a tick); where fewer than
// two powers fall inside, 1, 2 and 5 times them instead (step 0).
AxisTicks DecadeTicks(double low, double high, int wanted);

// Ticks of a square-root axis from low to high (counts, low >= 0 or not): round values (1, 2
// or 5 times a power of ten, and 0) nearest to `wanted` places evenly spread on the root scale,
// so that the weak part of a pattern gets its ticks too.
AxisTicks RootTicks(double low, double high, int wanted);

// The label of a tick with the axis's decimals; "-0" never appears.
std::string TickLabel(double value, int decimals);

// A figure size "WxHunit" (mm, cm or in) in points; false with `error` when it cannot be a
// figure (a size of zero or below, above 2 m, or no unit).
bool ParseFigureSize(std::string_view text, double& widthPt, double& heightPt, std::string& error);

constexpr double kPointsPerMm = 72.0 / 25.4;
// A single journal column: 85 mm wide, at the height-to-width ratio of most Rietveld figures.
constexpr double kDefaultWidthPt = 85.0 * kPointsPerMm;
constexpr double kDefaultHeightPt = 65.0 * kPointsPerMm;

struct Rect {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
};

// What the bands of a figure depend on.
struct BandRequest {
    double widthPt = kDefaultWidthPt;
    double heightPt = kDefaultHeightPt;
    double fontPt = 8.0;
    double yLabelWidthPt = 0.0;      // the widest intensity tick label
    double phaseLabelWidthPt = 0.0;  // the widest phase name, 0 when no rows are labelled
    int phaseRows = 0;
    bool hasDifference = false;
    bool hasTitle = false;
};

// The plot's frame is the union of the main band, the tick rows and the difference band, one
// above the other, sharing the abscissa.
struct BandLayout {
    Rect frame;
    Rect main;                       // observed, calculated, background
    Rect difference;                 // empty when the plot has none
    std::vector<double> tickRowTop;  // one per phase row, its top
    double tickRowHeight = 0.0;
    double phaseLabelLeft = 0.0;  // where the phase names begin, right of the frame
    double xLabelBaseline = 0.0;  // the baseline of the abscissa's title
    double yLabelCentre = 0.0;    // the x of the ordinate's title (rotated)
    double titleBaseline = 0.0;   // when there is a title
};

// Lays out the bands: margins from the font and the labels, the tick rows each 0.9 em high,
// the difference band a fifth of what remains.
BandLayout LayOutBands(const BandRequest& request);

// The abscissa of the figure.
enum class XQuantity { TwoTheta, D, Q };

// 2-theta (degrees) as d (angstrom) or Q (1/angstrom) at `wavelength` (angstrom); a 2-theta at
// or below 0 (or at 180 and above) has no d: NaN.
double ConvertTwoTheta(double twoTheta, XQuantity quantity, double wavelength);

// A linear map from data to the page.
struct AxisMap {
    double dataLow = 0.0;
    double dataHigh = 1.0;
    double pageLow = 0.0;  // where dataLow goes
    double pageHigh = 1.0;
    double Map(double value) const {
        return pageLow + (value - dataLow) / (dataHigh - dataLow) * (pageHigh - pageLow);
    }
};

// The intensity scale of the main band.
enum class YScale { Linear, Sqrt, Log };

// An intensity on the scale (sqrt keeps the sign; log of a value at or below 0 is NaN).
double ScaleIntensity(double value, YScale scale);

// The points of a polyline (x ascending, in device pixels) that a raster of whole columns
// shows: one run of points for each column, reduced to its first, lowest, highest and last
// (in their order), so that no peak or spike is lost. Returns the indices kept.
std::vector<int> ColumnExtremes(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace viewer
