// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/markers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "fixedio/reading.h"
#include "fixedio/rounding.h"
#include "fixedio/writing.h"
#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/marker_layout.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"
#include "viewer/display/select_item.h"

namespace viewer {
namespace {

// Re-dispatched when a dialogue ends with nothing that needs a new layout, which returns to the
// setup command.
constexpr KeyCode kSetupCode = key::kAltF8;
constexpr KeyCode kLabelLinesCode = key::kCtrlF3;

// A phase colour beyond the active mode's colours is clamped to its last colour.
int PhaseColor(const platform::Pc& pc, const ViewerState& state, int phaseNo) {
    return std::clamp<int>(state.phaseColors.Phase(phaseNo), 0, pc.video.NumColors() - 1);
}

// A label may be made of several text pieces at their own positions; all of them are put with the
// same action, so a second Xor pass removes exactly what the first one drew.
void DrawLabel(platform::Pc& pc,
               const ViewerState& state,
               const MarkerLabel& label,
               platform::PutAction action) {
    const int color = PhaseColor(pc, state, label.phaseNo);
    const TextDirection direction = label.upwards ? TextDirection::Up : TextDirection::Right;
    for (int j = 0; j < label.textCount; ++j) {
        const LabelText& text = label.texts[static_cast<std::size_t>(j)];
        GraphText(pc, text.x, text.y, text.View(), action, color, direction);
    }
}

// Markers, and after each its label when there is one, so that a later marker covers an earlier
// label the same way whenever the layout is drawn.
void DrawTicksAndLabels(platform::Pc& pc,
                        ViewerState& state,
                        const std::vector<MarkerLabel>* labels,
                        platform::PutAction action) {
    // The ticks are computed again on every call; the line style is forced to solid because an
    // earlier drawing may have left a dashed one.
    std::vector<MarkerTick> ticks;
    ComputeMarkerTicks(state, ticks);
    pc.video.SetLineStyle(0xFFFF);
    // A long list puts several reflections of a phase into one column: a solid tick drawn again
    // where the last one of its phase stands changes nothing, since the phases' ticks keep to
    // rows of their own and nothing else is drawn between (a label is: after one, every tick is
    // drawn again). A recorded screen still gets them all.
    const bool mayPassOver = !pc.video.IsRecording();
    // Holds the last tick actually drawn for each phase, indexed by the phase clamped to
    // 0..kMaxPhases; the pointers stay valid because ticks is not changed in the loop.
    std::array<const MarkerTick*, kMaxPhases + 1> lastOfPhase{};
    bool lastPassedOver = false;
    std::size_t next = 0;
    for (const MarkerTick& tick : ticks) {
        const MarkerTick*& last =
            lastOfPhase[static_cast<std::size_t>(std::clamp(tick.phaseNo, 0, kMaxPhases))];
        // A tick is skipped only when its column, top and bottom all match the last drawn tick of
        // the same phase.
        lastPassedOver = mayPassOver && last != nullptr && tick.column == last->column &&
                         tick.top == last->top && tick.bottom == last->bottom;
        if (!lastPassedOver) {
            pc.video.SetColor(PhaseColor(pc, state, tick.phaseNo));
            pc.video.MoveTo(tick.column, tick.top);
            pc.video.LineTo(tick.column, tick.bottom);
            last = &tick;
        }
        if (labels == nullptr) {
            continue;
        }
        // Labels are taken in list order, each drawn right after the first tick whose refNo
        // reaches its own.
        while (next < labels->size() && (*labels)[next].refNo <= tick.refNo) {
            DrawLabel(pc, state, (*labels)[next], action);
            ++next;
            lastOfPhase.fill(nullptr);
            lastPassedOver = false;
        }
    }
    if (lastPassedOver) {
        // The pen where the last tick would have left it.
        const MarkerTick& tick = ticks.back();
        pc.video.SetColor(PhaseColor(pc, state, tick.phaseNo));
        pc.video.MoveTo(tick.column, tick.bottom);
    }
}

}  // namespace

// With no phases loaded nothing is drawn, neither markers nor labels.
void DrawMarkers(platform::Pc& pc, ViewerState& state, bool labels, platform::PutAction action) {
    if (state.reflections.phaseCount <= 0) {
        return;
    }
    if (!labels) {
        DrawTicksAndLabels(pc, state, nullptr, action);
        return;
    }
    MarkerMemory& memory = state.view.markers;
    // PSet saves the level in use as the hkl start level, and Xor restores it before computing, so
    // the removal places the labels exactly as they were shown and the Xor covers the same pixels.
    if (action == platform::PutAction::Xor) {
        memory.lastLevel = memory.hklStartLevel;
    } else {
        memory.hklStartLevel = memory.lastLevel;
    }
    std::vector<MarkerLabel> placed;
    ComputeHklLabels(state, memory.lastLevel, placed);
    DrawTicksAndLabels(pc, state, &placed, action);
}

void DrawIntensityLabels(platform::Pc& pc, ViewerState& state, platform::PutAction action) {
    MarkerMemory& memory = state.view.markers;
    // Same start-level bookkeeping as for hkl labels, kept in its own field so the two kinds do
    // not disturb each other.
    if (action == platform::PutAction::Xor) {
        memory.lastLevel = memory.intensityStartLevel;
    } else {
        memory.intensityStartLevel = memory.lastLevel;
    }
    std::vector<MarkerLabel> placed;
    ComputeIntensityLabels(state, memory.lastLevel, placed);
    for (const MarkerLabel& label : placed) {
        DrawLabel(pc, state, label, action);
    }
}

// The two label kinds are never shown together: shown intensity labels are XORed off first.
// Repeating this while hkl labels are shown only draws them again with PSet, which changes
// nothing.
Next ShowMillerIndices(platform::Pc& pc, ViewerState& state) {
    if (state.view.intensityAction == MarkerLabels::Shown) {
        DrawIntensityLabels(pc, state, platform::PutAction::Xor);
        state.view.intensityAction = MarkerLabels::Hidden;
    }
    state.view.hklAction = MarkerLabels::Shown;
    DrawMarkers(pc, state, true, platform::PutAction::PSet);
    return Next::Wait;
}

Next ShowIntensities(platform::Pc& pc, ViewerState& state) {
    // Without intensities, neither label kind is changed.
    if (state.main.hasIntensities == 0) {
        return Next::Wait;
    }
    if (state.view.hklAction == MarkerLabels::Shown) {
        DrawMarkers(pc, state, true, platform::PutAction::Xor);
        state.view.hklAction = MarkerLabels::Hidden;
    }
    state.view.intensityAction = MarkerLabels::Shown;
    DrawIntensityLabels(pc, state, platform::PutAction::PSet);
    return Next::Wait;
}

Next MarkerPositionMenu(platform::Pc& pc, ViewerState& state) {
    WriteStatusLine(pc, state, "Bragg position markers at:");
    WriteMenuLine(pc, state, "  Top  Middle Bottom");
    // The current position, clamped to the valid range, is the starting choice. The item number
    // chosen is stored as the new position.
    const int current = std::clamp<int>(state.display.markerPosition, kMarkersTop, kMarkersBottom);
    int choice = current;
    const int item = SelectItem(pc, state, 0, 2, choice, "tmb");
    // A cancel, or the same position chosen again, goes back to setup without a new layout. A new
    // position returns Layout so the marker strip is recomputed.
    if (item < 0 || item == current) {
        state.main.commandCode = kSetupCode;
        return Next::Dispatch;
    }
    state.display.markerPosition = static_cast<std::int16_t>(item);
    return Next::Layout;
}

Next LabelLinesMenu(platform::Pc& pc, ViewerState& state) {
    WriteStatusLine(pc, state, "hkl's and Intensities for:");
    std::string menu = "I >";
    menu += fixedio::FormatInt(fixedio::I(3), state.main.minPeakIntensity);
    menu +=
        "   K\xE0"
        "1    K\xE0"
        "2    Both";
    WriteMenuLine(pc, state, menu);
    int choice = std::clamp<int>(state.display.lineSelection, 1, 3);
    // Item 0 is the minimum intensity, and items 1..3 are stored directly as lineSelection; the
    // keys i, 1, 2 and b pick them.
    const int item = SelectItem(pc, state, 0, 3, choice, "i12b");
    if (item < 0) {
        state.main.commandCode = kSetupCode;
        return Next::Dispatch;
    }
    if (item >= 1) {
        state.display.lineSelection = static_cast<std::int16_t>(item);
        state.main.commandCode = kSetupCode;
        return Next::Dispatch;
    }
    constexpr std::string_view kPrompt = "Minimum intensity of peaks: ";
    for (;;) {
        WriteStatusLine(pc, state, kPrompt);
        std::array<char, 8> field{};
        // The 8-character field starts right after the prompt, at 8 pixels per character plus a
        // 4-pixel margin, on the status line.
        GraphEntry(pc, state.devices, 4 + 8 * static_cast<int>(kPrompt.size()),
                   state.main.statusLineY, field, platform::PutAction::PReset,
                   state.colors[ColorItem::Menu]);
        float value = 0.0F;
        const fixedio::FieldResult read =
            fixedio::ReadTypedReal(std::string_view(field.data(), field.size()), value);
        // An empty answer reads as 0, as a blank field does. A number beyond a 16-bit count
        // cannot be kept and is asked for again, like one that cannot be read.
        if (!read.IsOk() || !std::isfinite(value) || std::fabs(value) > 32767.0F) {
            // The question repeats until a usable number is typed; there is no way to cancel at
            // this point.
            continue;
        }
        state.main.minPeakIntensity =
            static_cast<std::int16_t>(fixedio::Int32(static_cast<double>(value)));
        break;
    }
    // A new minimum also resets the selection to item 1, and Ctrl+F3 reopens this dialogue so its
    // menu line shows the new value.
    state.display.lineSelection = 1;
    state.main.commandCode = kLabelLinesCode;
    return Next::Dispatch;
}

}  // namespace viewer
