// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/figure/figure_layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace viewer {

namespace {

// Dividing by 360 instead of 180 turns 2-theta in degrees into theta in radians.
constexpr double kPi = 3.14159265358979323846;
// Above two metres a "figure" is a typing error (a size in mm written as cm, say).
constexpr double kLargestSidePt = 2000.0 * kPointsPerMm;

// The round step nearest to span / wanted: 1, 2 or 5 times a power of ten.
double RoundStep(double span, int wanted) {
    // A `wanted` of zero or below counts as one, so an empty range never divides by zero.
    const double raw = span / std::max(wanted, 1);
    // `power` is the largest power of ten at or below `raw`, so `fraction` lies in [1, 10). For
    // span 30 and wanted 5: raw 6, power 1, fraction 6, step 5. For span 37: raw 7.4, fraction
    // 7.4, step 10.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    // The bounds lean to the larger step: a crowded axis reads worse than a sparse one.
    double nice = 10.0;
    if (fraction < 1.4) {
        nice = 1.0;
    } else if (fraction < 2.8) {
        nice = 2.0;
    } else if (fraction < 7.0) {
        nice = 5.0;
    }
    return nice * power;
}

// Gives the decimals a label needs for a step from RoundStep, or, in RootTicks, for the smallest
// positive tick. Steps of 1 and above need none.
int DecimalsOf(double step) {
    if (step >= 1.0) {
        return 0;
    }
    // A step of 0.2 needs one decimal, 0.05 two; the small tolerance keeps 0.1 at one.
    return static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}

}  // namespace

AxisTicks RoundTicks(double low, double high, int wanted) {
    AxisTicks ticks;
    // Gives step 0, no values and 0 decimals. Writing the test as `!(high > low)` also turns a NaN
    // bound away.
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high)) {
        return ticks;
    }
    double step = RoundStep(high - low, wanted);
    // A narrow range that holds one round value only gets the next smaller step.
    for (int tries = 0; tries < 3; ++tries) {
        // The 1e-9 (in steps) lets a bound that sits on a multiple of the step, give or take
        // rounding, still count as a tick.
        const double first = std::ceil(low / step - 1e-9);
        const double last = std::floor(high / step + 1e-9);
        if (last - first >= 1.0) {
            break;
        }
        // For example, low 0.9, high 1.9 and wanted 1 give step 1 and only the tick 1. The retry
        // asks for 4, so raw 0.25 becomes step 0.2 and the ticks are 1.0 to 1.8. The denser step
        // is kept whatever it yields.
        step = RoundStep(high - low, wanted * 2 + 2);
    }
    ticks.step = step;
    ticks.decimals = DecimalsOf(step);
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    for (double k = first; k <= last; k += 1.0) {
        // k * step, not a running sum: 0.1 added thirty times is not 3.0.
        const double value = k * step;
        // Snaps a product that is zero but for rounding to exactly 0.0.
        ticks.values.push_back(std::abs(value) < step * 1e-9 ? 0.0 : value);
    }
    return ticks;
}

AxisTicks DecadeTicks(double low, double high, int wanted) {
    AxisTicks ticks;
    // A log axis needs low above zero. Low is finite once it is above zero and below a finite
    // high.
    if (!(low > 0.0) || !(high > low) || !std::isfinite(high)) {
        return ticks;
    }
    // The first and last exponents of the powers of ten inside the range. Low 0.5 and high 2000
    // give 0 and 3.
    const int first = static_cast<int>(std::ceil(std::log10(low) - 1e-9));
    const int last = static_cast<int>(std::floor(std::log10(high) + 1e-9));
    // The ceiling of the count of powers over `wanted`. With 4 powers and wanted 2, every = 2 and
    // the ticks are 1 and 100. With wanted 5, every = 1.
    const int every = std::max(1, (last - first + 1 + wanted - 1) / std::max(wanted, 1));
    for (int e = first; e <= last; e += every) {
        ticks.values.push_back(std::pow(10.0, e));
    }
    ticks.step = every;
    // A lowest power of 10^-2 needs two decimals.
    ticks.decimals = first < 0 ? -first : 0;
    if (ticks.values.size() >= 2) {
        return ticks;
    }
    // Less than two decades: a single power of ten would leave the axis unread.
    ticks.values.clear();
    ticks.step = 0.0;
    // Starts one decade below the first power, so that 2 and 5 times it can fall inside. Low 3 and
    // high 40 give the single power 10, and then the ticks 5, 10 and 20.
    const int from = static_cast<int>(std::floor(std::log10(low)));
    for (int e = from; e <= last + 1; ++e) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double v = m * std::pow(10.0, e);
            // The relative tolerance keeps a bound that equals a candidate but for rounding.
            if (v >= low * (1.0 - 1e-12) && v <= high * (1.0 + 1e-12)) {
                ticks.values.push_back(v);
            }
        }
    }
    // Decimals follow the lowest decade tried: low 0.03 gives from -2 and so two decimals.
    ticks.decimals = from < 0 ? -from : 0;
    return ticks;
}

AxisTicks RootTicks(double low, double high, int wanted) {
    AxisTicks ticks;
    // Low may be negative (a difference curve, say), but high must be above zero for the root.
    if (!(high > low) || !(high > 0.0) || !std::isfinite(low) || !std::isfinite(high)) {
        return ticks;
    }
    // A negative low is placed at root 0, the bottom of the root scale.
    const double from = std::sqrt(std::max(low, 0.0));
    const double to = std::sqrt(high);
    // The candidates: 0 and 1, 2, 5 times the powers of ten up to the top.
    std::vector<double> candidates = {0.0};
    // The candidates cover thirteen decades, ending one above the decade of `high`. High 5000
    // gives exponents -7 to 5.
    const int top = static_cast<int>(std::ceil(std::log10(high))) + 1;
    for (int e = top - 12; e <= top; ++e) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double v = m * std::pow(10.0, e);
            if (v >= low - 1e-12 && v <= high + 1e-12) {
                candidates.push_back(v);
            }
        }
    }
    // The 0 candidate goes when low is above zero, because it lies outside the range.
    if (low > 0.0) {
        candidates.erase(candidates.begin());
    }
    // At least two places, so there are at least three targets.
    const int places = std::max(wanted, 2);
    double smallest = high;
    for (int k = 0; k <= places; ++k) {
        // For low 0, high 10000 and wanted 4, the targets are roots 0, 25, 50, 75 and 100. The
        // nearest candidates are 0, 500, 2000, 5000 and 10000.
        const double target = from + (to - from) * k / places;
        double best = -1.0;
        for (const double v : candidates) {
            if (best < 0.0 ||
                std::abs(std::sqrt(v) - target) < std::abs(std::sqrt(best) - target)) {
                best = v;
            }
        }
        // Keeps the values strictly ascending, so a candidate nearest to two targets appears once.
        // With no candidates at all, best stays -1 and nothing is added.
        if (best >= 0.0 && (ticks.values.empty() || best > ticks.values.back())) {
            ticks.values.push_back(best);
            if (best > 0.0) {
                smallest = std::min(smallest, best);
            }
        }
    }
    // Decimals come from the smallest positive tick, so 0.05 gives two. Where no tick is positive,
    // `smallest` stays `high`.
    ticks.decimals = DecimalsOf(smallest);
    return ticks;
}

std::string TickLabel(double value, int decimals) {
    std::array<char, 64> text{};
    // The clamp keeps the precision passed to snprintf between 0 and 12.
    const int places = std::clamp(decimals, 0, 12);
    // A value that rounds to zero at this precision prints as zero. With one decimal, -0.04 is
    // under 0.05 and becomes "0.0", not "-0.0".
    const double shown = std::abs(value) < 0.5 * std::pow(10.0, -places) ? 0.0 : value;
    std::snprintf(text.data(), text.size(), "%.*f", places, shown);
    std::string label(text.data());
    // A true minus sign, as typeset text has it.
    if (!label.empty() && label.front() == '-') {
        // U+2212 in UTF-8 takes the place of the ASCII hyphen.
        label = "\u2212" + label.substr(1);
    }
    return label;
}

bool ParseFigureSize(std::string_view text, double& widthPt, double& heightPt, std::string& error) {
    // The message is set first, so every early return of false carries it; success clears it.
    error = "--size must be WIDTHxHEIGHT with mm, cm or in, as 160x100mm, not \"" +
            std::string(text) + "\"";
    double perUnit = 0.0;
    std::string_view numbers;
    for (const auto& [unit, points] : {std::pair<std::string_view, double>{"mm", kPointsPerMm},
                                       {"cm", 10.0 * kPointsPerMm},
                                       {"in", 72.0}}) {
        // The unit must leave at least one character before it. No text can end in two of these
        // suffixes, so at most one matches.
        if (text.size() > unit.size() && text.substr(text.size() - unit.size()) == unit) {
            perUnit = points;
            numbers = text.substr(0, text.size() - unit.size());
        }
    }
    // The first 'x' splits width from height.
    const std::size_t x = numbers.find('x');
    if (perUnit == 0.0 || x == std::string_view::npos) {
        return false;
    }
    double width = 0.0;
    double height = 0.0;
    const std::string_view w = numbers.substr(0, x);
    const std::string_view h = numbers.substr(x + 1);
    // Each number must use its whole piece, so an empty side or a stray character fails.
    // "160x100mm" gives about 453.5 by 283.5 pt.
    const auto rw = std::from_chars(w.data(), w.data() + w.size(), width);
    const auto rh = std::from_chars(h.data(), h.data() + h.size(), height);
    if (rw.ec != std::errc() || rw.ptr != w.data() + w.size() || rh.ec != std::errc() ||
        rh.ptr != h.data() + h.size() || !std::isfinite(width) || !std::isfinite(height)) {
        return false;
    }
    widthPt = width * perUnit;
    heightPt = height * perUnit;
    // Below 2 cm nothing fits in it: axis labels and ticks need room.
    if (!(widthPt >= 20.0 * kPointsPerMm) || !(heightPt >= 20.0 * kPointsPerMm) ||
        widthPt > kLargestSidePt || heightPt > kLargestSidePt) {
        error = "--size " + std::string(text) + ": each side must be from 20 mm to 2 m";
        return false;
    }
    error.clear();
    return true;
}

BandLayout LayOutBands(const BandRequest& r) {
    BandLayout out;
    // Every margin scales with the font size. At 8 pt, `left` is 19.2 pt plus the widest label,
    // `top` is 6.4 pt (17.6 pt with a title) and `bottom` is 24.8 pt.
    const double em = r.fontPt;
    const double gap = 0.4 * em;
    // Left: the rotated ordinate title, a gap, the tick labels, the tick marks.
    const double left = 1.2 * em + gap + r.yLabelWidthPt + 0.4 * em + gap;
    const double right = r.phaseLabelWidthPt > 0.0 ? r.phaseLabelWidthPt + 2.0 * gap : 0.8 * em;
    const double top = r.hasTitle ? 2.2 * em : 0.8 * em;
    // Bottom: tick labels and the abscissa title.
    const double bottom = 0.4 * em + 1.3 * em + 1.4 * em;
    // Each side of the frame is at least 1 pt, so a page too small for its margins still gets a
    // usable frame.
    out.frame = {left, top, std::max(r.widthPt - left - right, 1.0),
                 std::max(r.heightPt - top - bottom, 1.0)};
    out.tickRowHeight = 0.9 * em;
    const double rows = out.tickRowHeight * r.phaseRows;
    // At the default 184.3 pt height, 8 pt font, no title and two phase rows: the frame is 153.1
    // pt, the tick rows take 14.4 pt, the difference band 27.7 pt and the main band 110.9 pt.
    const double rest = std::max(out.frame.height - rows, 1.0);
    const double diff = r.hasDifference ? 0.2 * rest : 0.0;
    const double mainHeight = rest - diff;
    out.main = {out.frame.left, out.frame.top, out.frame.width, mainHeight};
    // From top to bottom: the main band, one tick row per phase, then the difference band. A plot
    // with no difference band gets one of height 0.
    double y = out.main.Bottom();
    for (int i = 0; i < r.phaseRows; ++i) {
        out.tickRowTop.push_back(y);
        y += out.tickRowHeight;
    }
    out.difference = {out.frame.left, y, out.frame.width, diff};
    out.phaseLabelLeft = out.frame.Right() + gap;
    // The abscissa title sits 2.8 em below the frame, under the tick labels.
    out.xLabelBaseline = out.frame.Bottom() + 0.4 * em + 1.3 * em + 1.1 * em;
    // Measured from the left edge of the page, 0.9 em in.
    out.yLabelCentre = 0.2 * em + 0.5 * em + 0.2 * em;
    out.titleBaseline = 1.3 * em;
    return out;
}

double ConvertTwoTheta(double twoTheta, XQuantity quantity, double wavelength) {
    if (quantity == XQuantity::TwoTheta) {
        return twoTheta;
    }
    // s is sin(theta). Q = 4 pi sin(theta) / lambda. At 2-theta 30 and lambda 1.5406, Q comes out
    // near 2.111.
    const double s = std::sin(twoTheta * kPi / 360.0);
    if (quantity == XQuantity::Q) {
        return 4.0 * kPi * s / wavelength;
    }
    if (!(twoTheta > 0.0) || !(twoTheta < 180.0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Bragg's law gives d = lambda / (2 sin theta). The same 30 degrees gives d of about 2.976
    // angstrom, which equals 2 pi / Q.
    return wavelength / (2.0 * s);
}

double ScaleIntensity(double value, YScale scale) {
    switch (scale) {
        case YScale::Sqrt:
            // The root keeps the sign, so -9 maps to -3 and a negative difference stays below
            // zero.
            return value < 0.0 ? -std::sqrt(-value) : std::sqrt(value);
        case YScale::Log:
            return value > 0.0 ? std::log10(value) : std::numeric_limits<double>::quiet_NaN();
        case YScale::Linear:
            break;
    }
    return value;
}

std::vector<int> ColumnExtremes(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<int> kept;
    // Only as many points as the shorter vector holds are read.
    const int n = static_cast<int>(std::min(x.size(), y.size()));
    int i = 0;
    while (i < n) {
        // Points with x in [c, c+1) share column c. A column is one run of consecutive points, so
        // x must ascend for a column to stay whole.
        const double column = std::floor(x[static_cast<std::size_t>(i)]);
        int end = i;
        int low = i;
        int high = i;
        while (end < n && std::floor(x[static_cast<std::size_t>(end)]) == column) {
            if (y[static_cast<std::size_t>(end)] < y[static_cast<std::size_t>(low)]) {
                low = end;
            }
            if (y[static_cast<std::size_t>(end)] > y[static_cast<std::size_t>(high)]) {
                high = end;
            }
            ++end;
        }
        const int last = end - 1;
        // The first, lowest, highest and last points, in index order. For a run 4 to 9 with its
        // highest at 5 and lowest at 7, this gives 4, 5, 7, 9.
        std::array<int, 4> run = {i, std::min(low, high), std::max(low, high), last};
        for (const int index : run) {
            // Indices never decrease, so repeats (a one-point run, or a first point that is also
            // the lowest) are always next to each other and only the previous one needs checking.
            if (kept.empty() || kept.back() != index) {
                kept.push_back(index);
            }
        }
        i = end;
    }
    return kept;
}

}  // namespace viewer
