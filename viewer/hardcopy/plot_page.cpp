// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/hardcopy/plot_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "fixedio/rounding.h"
#include "fixedio/writing.h"
#include "viewer/core/marker_layout.h"

namespace viewer {

namespace {

// The number between 1 and 10 that `value` is a power of ten times; a value that is not
// positive and finite has none.
bool Mantissa(float value, float& t) {
    // Values under 1 are not scaled up: 0.25 comes back as 0.25, and the callers' formulas then
    // give a step equal to d.
    if (!(value > 0.0F) || !std::isfinite(value)) {
        return false;
    }
    t = value;
    while (t >= 10.0F) {
        t /= 10.0F;
    }
    return t > 0.0F;
}

}  // namespace

LabelSteps LabelStepsFor(int nx, int ny, float span, float yMax) {
    LabelSteps steps{1.0F, 1.0F};
    // At least two labels per axis, which also keeps the divisor above zero.
    ny = std::max(2, ny);
    float t = 0.0F;
    if (Mantissa(yMax / static_cast<float>(ny), t)) {
        float d = 10.0F;
        if (t < 5.0F) {
            d = 5.0F;
        }
        if (t < 2.0F) {
            d = 2.0F;
        }
        steps.intensityStep = d * yMax / static_cast<float>(ny) / t;
    }
    nx = std::max(2, nx);
    if (Mantissa(span / static_cast<float>(nx), t)) {
        float d = 10.0F;
        // The list runs downwards, so d ends as the smallest limit above t. A span of 30 over 8
        // labels gives t = 3.75, d = 4 and a step of 4.
        for (const float limit : {8.0F, 5.0F, 4.0F, 3.0F, 2.0F, 1.0F}) {
            if (t < limit) {
                d = limit;
            }
        }
        steps.angleStep = d * span / static_cast<float>(nx) / t;
    }
    // A step that came out non-positive, infinite or not a number falls back to 1.
    if (!std::isfinite(steps.intensityStep) || !(steps.intensityStep > 0.0F)) {
        steps.intensityStep = 1.0F;
    }
    if (!std::isfinite(steps.angleStep) || !(steps.angleStep > 0.0F)) {
        steps.angleStep = 1.0F;
    }
    return steps;
}

LabelSteps ChooseLabelSteps(
    float xLength, float yLength, float span, float yMax, float& charHeight) {
    if (!(charHeight >= 1.0F)) {
        charHeight = 1.0F;
    }
    // Label counts are the axis length in points (72 per inch) over five character heights across
    // and three and a half up. An 8-inch axis with 10-point characters gives 57.6 / 5, about 11.5
    // labels.
    const int nx = fixedio::Int32(static_cast<double>(72.0F * xLength / charHeight / 5.0F));
    const int ny = fixedio::Int32(static_cast<double>(72.0F * yLength / charHeight / 3.5F));
    return LabelStepsFor(nx, ny, span, yMax);
}

LabelSteps ChooseHpglLabelSteps(
    float xLength, float yLength, float span, float yMax, float& charHeight) {
    if (!(charHeight >= 1.0F)) {
        charHeight = 1.0F;
    }
    // Same idea in the screen's HP-GL units, cm and mm: 20 cm with 2 mm characters gives 1.5 * 10
    // = 15 labels across.
    const int nx = fixedio::Int32(static_cast<double>(1.5F * xLength / charHeight));
    const int ny = fixedio::Int32(static_cast<double>(2.0F * yLength / charHeight));
    return LabelStepsFor(nx, ny, span, yMax);
}

// Takes the page's proportions from the screen's pixel frame. The phases' marker strip lies under
// the upper window unless markers are on top, and it moves the zero line only when they are at the
// bottom.
ScreenDivision DivideLikeScreen(const ViewerState& state) {
    const PlotWindow& w = state.window;
    const DisplayOptions& d = state.display;
    const int phases = std::clamp<int>(state.reflections.phaseCount, 0, kMaxPhases);
    const int strip = d.markerPosition != kMarkersTop ? kPhaseRowHeight * phases : 0;
    const int b1 = w.pixUpperBottom + strip;
    const int b2 = d.markerPosition == kMarkersBottom ? w.pixZeroLine + strip : w.pixZeroLine;
    ScreenDivision division;
    const int frame = w.pixBottom - w.pixTop;
    if (frame <= 0) {
        return division;  // no frame on the screen to take proportions from
    }
    division.upperShare =
        std::clamp(static_cast<float>(w.pixBottom - b1) / static_cast<float>(frame), 0.0F, 1.0F);
    // A difference window needs a positive fraction, the window switched on and room under b1,
    // which also keeps the zeroShare divisor positive.
    division.hasDifference =
        d.diffFraction * static_cast<float>(state.main.diffWindowOn) > 0.0F && b1 < w.pixBottom;
    if (division.hasDifference) {
        division.zeroShare =
            std::clamp(static_cast<float>(w.pixBottom - b2) / static_cast<float>(w.pixBottom - b1),
                       0.0F, 1.0F);
    }
    return division;
}

int MarkerCount(const ReflectionList& reflections) {
    int total = 0;
    const int phases = std::clamp<int>(reflections.phaseCount, 0, kMaxPhases);
    // Phases are numbered from 1; a negative count adds nothing, and the total never exceeds the
    // list's capacity.
    for (int k = 1; k <= phases; ++k) {
        total += std::max<int>(0, reflections.PhaseRefCount(k));
    }
    return std::min(total, reflections.Capacity());
}

void ForEachMarker(const ReflectionList& reflections,
                   float winStart,
                   float winSpan,
                   const MarkerRows& rows,
                   const std::function<void(const MarkerStroke&)>& emit) {
    if (!(winSpan > 0.0F) || !std::isfinite(winSpan) || !std::isfinite(winStart)) {
        return;
    }
    const int count = MarkerCount(reflections);
    // Reflections are numbered from 1. The first one past the right edge ends the walk, so only
    // entries before it are emitted.
    for (int j = 1; j <= count; ++j) {
        const int code = reflections.RefCode(j);
        // The code holds the phase in its sixteens and the marker kind in its remainder; kind 2
        // gets the half-length stroke.
        const int phase = code / 16;
        float x = (reflections.RefPos(j) - winStart) / winSpan * (rows.right - rows.left);
        x = rows.wholeUnits
                ? static_cast<float>(fixedio::Nint32(static_cast<double>(x))) + rows.left
                : x + rows.left;
        if (x < rows.left) {
            continue;
        }
        if (x > rows.right) {
            break;
        }
        MarkerStroke stroke;
        stroke.x = x;
        // Phase 1 sits on baseRow and each further phase one rowHeight lower in value; phase 3,
        // for example, sits at baseRow - 2 * rowHeight.
        stroke.y = rows.baseRow - static_cast<float>(phase - 1) * rows.rowHeight;
        stroke.length = code % 16 == 2 ? rows.halfLength : rows.fullLength;
        emit(stroke);
    }
}

float ShareOfMaximum(const PlotWindow& window, float value) {
    if (window.rootScale != 0) {
        // On the root scale, 2500 of a 10000 maximum is drawn at 0.5 of the height instead of
        // 0.25, and negative values count as 0. winYMax must not be zero; PageIsDrawable requires
        // it positive.
        return std::sqrt(std::max(0.0F, value) / window.winYMax);
    }
    return value / window.winYMax;
}

float WeightedDifference(float diff, float observed) {
    return observed > 0.0F ? diff / std::sqrt(observed) : 0.0F;
}

void AppendHundredths(std::string& out, float value, int width) {
    // A float times 100 is exact in a double, so rounding it rounds the exact value.
    const double scaled = static_cast<double>(value) * 100.0;
    // 9e17 stays below the long long range of llround and within the 32-character buffer; larger
    // or non-finite values go to the general writer, widened rather than cut.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e17) {
        fixedio::WriteReal(out, fixedio::F(width, 2), value, fixedio::Overflow::Widen);
        return;
    }
    long long n = std::llround(scaled);
    const bool negative = n < 0;
    n = negative ? -n : n;
    std::array<char, 32> digits{};
    std::size_t at = digits.size();
    // Digits are built from the right: two decimals, the point, then at least one whole digit. For
    // example, 3.14159 scales to 314 and gives "3.14".
    for (int k = 0; k < 2; ++k) {
        digits[--at] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    digits[--at] = '.';
    do {
        digits[--at] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    // "-0.00" is written as "0.00"; "-0.50" keeps its sign.
    const bool isZero = std::llround(scaled) == 0;
    if (negative && !isZero) {
        digits[--at] = '-';
    }
    const auto length = static_cast<int>(digits.size() - at);
    // Shorter text is padded on the left with blanks up to width; longer text is appended whole.
    if (length < width) {
        out.append(static_cast<std::size_t>(width - length), ' ');
    }
    out.append(digits.data() + at,
               digits.size() - at);  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
}

int AxisTickCount(float count) {
    // The count stays in 0..kMaxAxisTicks whatever the float holds.
    return std::clamp(fixedio::Int32(static_cast<double>(count)), 0, kMaxAxisTicks);
}

bool PageIsDrawable(const PlotWindow& window, float step) {
    // Every divisor and step a page uses must be positive and finite before anything is drawn.
    return window.winSpan > 0.0F && std::isfinite(window.winSpan) &&
           std::isfinite(window.winStart) && window.winYMax > 0.0F &&
           std::isfinite(window.winYMax) && step > 0.0F && std::isfinite(step);
}

}  // namespace viewer
