// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/marker_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "fixedio/memory.h"
#include "fixedio/rounding.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

// There are at most 16 stacked label levels, each 30 pixels high. Both the placement search and
// the level rows depend on these two numbers.
constexpr int kLevelSlots = 16;
constexpr int kLevelHeight = 30;

// What a level remembers of the label placed in it last.
struct LevelSlot {
    // The fits test checks a new label against this column and width class.
    int lastColumn = 0;
    int lastClass = 0;
    bool used = false;
};

// Column of a reflection inside the frame, or false outside (or for a window without width).
bool ColumnOfReflection(const PlotWindow& w, float twoTheta, int& column) {
    // Writing the test as !(winSpan > 0) also rejects a NaN span.
    if (!(w.winSpan > 0.0F) || !std::isfinite(twoTheta)) {
        return false;
    }
    // Example: winStart 20, winSpan 40, pixLeft 50, pixRight 450 and 2-theta 30 give 50 +
    // round(0.25 * 400) = 150.
    column = w.pixLeft +
             fixedio::Nint32(static_cast<double>((twoTheta - w.winStart) / w.winSpan *
                                                 static_cast<float>(w.pixRight - w.pixLeft)));
    return column >= w.pixLeft && column <= w.pixRight;
}

int ReflectionCount(const ViewerState& state) {
    // The count is kept within 0..Capacity, so the loops below never index past the list's
    // storage.
    return std::clamp(state.reflections.TotalCount(), 0, state.reflections.Capacity());
}

bool IsSelected(const ViewerState& state, int refNo) {
    // A reflection is selected only when its line bit is in lineSelection and its normalized
    // intensity reaches minPeakIntensity.
    const int line = LineOfCode(state.reflections.RefCode(refNo));
    return (line & state.display.lineSelection) != 0 &&
           state.refIntensity.Normalized(refNo) >= state.main.minPeakIntensity;
}

// A whole number in a field of `width` (Iw): right-aligned, asterisks when it does not fit.
// Written here without the general formatter: a full label pass formats 12 000 of them.
std::string_view FormatI(int value, int width, std::array<char, 16>& buffer) {
    // Twelve characters hold any int with its sign. If to_chars fails, n becomes width + 1, which
    // forces asterisks. Examples: FormatI(-5, 4) gives "  -5", and FormatI(12345, 4) gives "****".
    // The width must not exceed the 16-character buffer.
    std::array<char, 12> digits{};
    const auto [end, ec] = std::to_chars(digits.begin(), digits.end(), value);
    const auto n = ec == std::errc{} ? static_cast<int>(end - digits.begin()) : width + 1;
    const auto w = static_cast<std::size_t>(width);
    if (n > width) {
        std::fill_n(buffer.begin(), w, '*');
    } else {
        std::fill_n(buffer.begin(), w - static_cast<std::size_t>(n), ' ');
        std::copy_n(digits.begin(), n, buffer.begin() + (width - n));
    }
    return {buffer.data(), w};
}

LabelText MakeText(std::string_view kept, int x, int y) {
    LabelText text;
    // Text longer than the chars array is cut to its size.
    text.length = static_cast<int>(std::min(kept.size(), text.chars.size()));
    std::copy_n(kept.begin(), text.length, text.chars.begin());
    text.x = x;
    text.y = y;
    return text;
}

// The first level from the phase's own up to the last whose previous label lies far enough to
// the left (`fits`), or 0.
template <typename Fits>
int FreeLevel(std::array<LevelSlot, kLevelSlots>& slots, int phaseNo, int levels, Fits fits) {
    // The search starts at the phase's own level, so phase 2 never uses level 1. A phase numbered
    // above `levels` always gets 0.
    for (int level = phaseNo; level <= levels; ++level) {
        const LevelSlot& slot = slots[static_cast<std::size_t>(level - 1)];
        if (!slot.used || fits(slot)) {
            return level;
        }
    }
    return 0;
}

template <typename Place>
void PlaceLabels(const ViewerState& state,
                 bool hkl,
                 int& lastLevel,
                 std::vector<MarkerLabel>& labels,
                 Place place) {
    labels.clear();
    const ReflectionList& list = state.reflections;
    const PlotWindow& w = state.window;
    // The phase count is clamped to 0..kMaxPhases. With no phases, no strip rows exist and the
    // output stays empty.
    const int phases = std::clamp<int>(list.phaseCount, 0, kMaxPhases);
    if (phases == 0) {
        return;
    }
    const MarkerStrip strip = MarkerStripRows(w, state.display.markerPosition, phases);
    // The level count from the window is capped by the 16 slots; a window too short for any level
    // yields 0 or fewer, so every label becomes a "+".
    const int levels = std::min(LabelLevelCount(w), kLevelSlots);
    std::array<LevelSlot, kLevelSlots> slots{};
    const int count = ReflectionCount(state);
    labels.reserve(static_cast<std::size_t>(count));
    for (int refNo = 1; refNo <= count; ++refNo) {
        const int phaseNo = list.PhaseOf(refNo);
        int c = 0;
        // Skipped: an out-of-range phase, a position outside the frame's columns, and an
        // unselected reflection. None of these leaves a label or touches a slot.
        if (phaseNo < 1 || phaseNo > phases || !ColumnOfReflection(w, list.RefPos(refNo), c) ||
            !IsSelected(state, refNo)) {
            continue;
        }
        const int h = list.refH[list.RefIndex(refNo)];
        const int k = list.refK[list.RefIndex(refNo)];
        const int l = list.refL[list.RefIndex(refNo)];
        // In hkl mode a 0 0 0 reflection gets no label at all, not even a "+".
        if (hkl && h == 0 && k == 0 && l == 0) {
            continue;
        }
        const int widthClass = hkl ? HklWidthClass(h, k, l) : 0;
        // In hkl mode the gap must be at least 4 pixels for each width-class unit of the two
        // labels. Example: the previous label of class 2 and this one of class 1 must be 12 pixels
        // apart. Intensity labels need 8 pixels.
        const int level = FreeLevel(slots, phaseNo, levels, [&](const LevelSlot& slot) {
            return hkl ? c - slot.lastColumn >= 4 * (slot.lastClass + widthClass)
                       : c - slot.lastColumn >= 8;
        });
        MarkerLabel label;
        label.refNo = refNo;
        label.phaseNo = phaseNo;
        // The "+" goes at the top of the level after lastLevel. lastLevel persists across calls
        // through the reference, and with 0 it is the first level's top. No slot is changed.
        if (level == 0) {
            label.isPlus = true;
            label.textCount = 1;
            label.texts[0] = MakeText("+", c - 3, strip.labelTop + kLevelHeight * lastLevel);
        } else {
            LevelSlot& slot = slots[static_cast<std::size_t>(level - 1)];
            // The level now remembers this label, so later labels at this level are tested against
            // its column and class.
            slot = {c, widthClass, true};
            lastLevel = level;
            place(label, c, strip.labelTop + kLevelHeight * (level - 1), h, k, l, refNo);
        }
        labels.push_back(label);
    }
}

}  // namespace

// Each phase takes kPhaseRowHeight rows. Middle: markers start just under pixUpperBottom and
// labels start at the frame's top. Bottom: the marker rows end at pixBottom. Otherwise the markers
// sit at the top with the labels right below them.
MarkerStrip MarkerStripRows(const PlotWindow& w, int markerPosition, int phaseCount) {
    const int height = kPhaseRowHeight * phaseCount;
    MarkerStrip strip;
    switch (markerPosition) {
        case kMarkersMiddle:
            strip.markerTop = w.pixUpperBottom + 2;
            strip.labelTop = w.pixTop + 2;
            break;
        case kMarkersBottom:
            strip.markerTop = w.pixBottom - height;
            strip.labelTop = w.pixTop + 2;
            break;
        default:
            strip.markerTop = w.pixTop + 2;
            strip.labelTop = strip.markerTop + height;
            break;
    }
    return strip;
}

void ComputeMarkerTicks(const ViewerState& state, std::vector<MarkerTick>& ticks) {
    ticks.clear();
    const ReflectionList& list = state.reflections;
    const int phases = std::clamp<int>(list.phaseCount, 0, kMaxPhases);
    if (phases == 0) {
        return;
    }
    const PlotWindow& w = state.window;
    const MarkerStrip strip = MarkerStripRows(w, state.display.markerPosition, phases);
    const int count = ReflectionCount(state);
    // The capacity is compared before and after the reserve, so pages are pre-touched only when
    // the reserve actually allocated new storage.
    const std::size_t room = ticks.capacity();
    ticks.reserve(static_cast<std::size_t>(count));
    if (ticks.capacity() != room) {
        // Tens of thousands of reflections fill fresh pages: made present at once.
        fixedio::PopulateForWriting(ticks.data(), ticks.capacity() * sizeof(MarkerTick));
    }
    for (int refNo = 1; refNo <= count; ++refNo) {
        const int phaseNo = list.PhaseOf(refNo);
        int c = 0;
        if (phaseNo < 1 || phaseNo > phases || !ColumnOfReflection(w, list.RefPos(refNo), c)) {
            continue;
        }
        // Each phase has its own row. The tick runs from the row top down over a length chosen by
        // the reflection's line kind.
        const int top = strip.markerTop + kPhaseRowHeight * (phaseNo - 1);
        const int length = MarkerLength(LineOfCode(list.RefCode(refNo)));
        ticks.push_back({c, top, top + length - 1, phaseNo, refNo});
    }
}

int HklWidthClass(int h, int k, int l) {
    // The class follows the widest index. Example: (1, -2, 10) has min -2 and max 10, so it is
    // class 2.
    const int mx = std::max({h, k, l});
    const int mn = std::min({h, k, l});
    if (mn >= 0 && mx <= 9) {
        return 1;
    }
    if (mn >= -9 && mx <= 99) {
        return 2;
    }
    if (mn >= -99 && mx <= 999) {
        return 3;
    }
    return 4;
}

int LabelLevelCount(const PlotWindow& w) {
    // Whole 30-pixel levels between pixTop and pixUpperBottom, less one. Example: 250 pixels give
    // 8 - 1 = 7.
    return (w.pixUpperBottom - w.pixTop) / kLevelHeight - 1;
}

void ComputeHklLabels(const ViewerState& state, int& lastLevel, std::vector<MarkerLabel>& labels) {
    PlaceLabels(state, true, lastLevel, labels,
                [](MarkerLabel& label, int c, int levelTop, int h, int k, int l, int /*refNo*/) {
                    const std::array<int, 3> indices = {h, k, l};
                    label.textCount = 3;
                    // Each index right-aligned in four places, the blanks dropped and the
                    // rest centred on the marker.
                    for (std::size_t j = 0; j < 3; ++j) {
                        std::array<char, 16> buffer{};
                        const std::string_view formatted = FormatI(indices[j], 4, buffer);
                        // The min turns npos from an all-blank field into an empty substring, not
                        // an out-of-range one.
                        const std::string_view kept = formatted.substr(
                            std::min(formatted.find_first_not_of(' '), formatted.size()));
                        const int n = static_cast<int>(kept.size());
                        // Each extra character moves the start 4 pixels left. Examples: one digit
                        // starts at c - 3 like the "+", and three characters start at c - 11. The
                        // three indices stack 8 pixels apart.
                        label.texts[j] = MakeText(kept, c - 19 + 4 * (5 - n),
                                                  levelTop + 8 * static_cast<int>(j));
                    }
                });
}

void ComputeIntensityLabels(const ViewerState& state,
                            int& lastLevel,
                            std::vector<MarkerLabel>& labels) {
    PlaceLabels(state, false, lastLevel, labels,
                [&state](MarkerLabel& label, int c, int levelTop, int, int, int, int refNo) {
                    label.textCount = 1;
                    // Intensity labels are drawn upwards as three-character fields starting 16
                    // pixels below the level top. A normalized intensity above 999 shows as "***".
                    label.upwards = true;
                    std::array<char, 16> buffer{};
                    label.texts[0] =
                        MakeText(FormatI(state.refIntensity.Normalized(refNo), 3, buffer), c - 3,
                                 levelTop + 16);
                });
}

}  // namespace viewer
