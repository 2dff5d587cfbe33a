// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/labels.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/labels.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"
#include "viewer/display/cursor.h"
#include "viewer/display/select_item.h"

namespace viewer {
namespace {

// Only kLabelUp and kLabelDown turn the text; any other stored orientation, including one out of
// range, draws to the right.
TextDirection DirectionOf(int orientation) {
    switch (orientation) {
        case kLabelUp:
            return TextDirection::Up;
        case kLabelDown:
            return TextDirection::Down;
        default:
            return TextDirection::Right;
    }
}

}  // namespace

// Labels are numbered 1..labelCount; PlaceLabel decides whether each is shown and how many
// characters fit, and only that many are drawn.
void DrawLabels(platform::Pc& pc, const ViewerState& state) {
    const int color = state.colors[ColorItem::Title];
    for (int k = 1; k <= state.labels.labelCount; ++k) {
        const LabelPlacement place = PlaceLabel(state, k);
        if (!place.isShown) {
            continue;
        }
        const Label& label = state.labels.At(k);
        GraphText(pc, place.x, place.y, label.text.View().substr(0, static_cast<std::size_t>(place.length)),
                  platform::PutAction::PSet, color, DirectionOf(label.orientation));
    }
}

void AddLabel(platform::Pc& pc, ViewerState& state) {
    LabelTable& labels = state.labels;
    const std::int16_t oldCount = labels.labelCount;
    // With the table full, oldCount + 1 exceeds kMaxLabels, so labelNo stays at kMaxLabels and
    // that last entry is overwritten instead of the count growing.
    const int labelNo = std::min<int>(oldCount + 1, kMaxLabels);
    // Cancelling must not cost the 64th label its place: it is only replaced once accepted.
    Label label;

    WriteMenuLine(pc, state, "Orientation:  Right   Up    Down");
    // SelectItem offers items 2..4 starting at 2 (Right), so choice - 2 gives orientation 0, 1 or
    // 2 in menu order; a negative result is a cancel and leaves the table untouched.
    int choice = 2;
    if (SelectItem(pc, state, 2, 4, choice) < 0) {
        return;
    }
    label.orientation = static_cast<std::int16_t>(choice - 2);

    WriteMenuLine(pc, state, "Select position of the first character & Enter");
    int x = state.main.cursorX;
    int y = std::min<int>(state.main.cursorY, state.window.pixBottom);
    // Each pass XORs the square at the position before the move and XORs it again at that same
    // saved position, so the pointer is removed however MoveCursor changed x and y.
    for (;;) {
        const int drawnX = x;
        const int drawnY = y;
        DrawPointer(pc, state, drawnX, drawnY, PointerMode::Square);
        int shiftState = 0;
        const KeyCode code = MoveCursor(pc, state, x, y, kMoveFree, shiftState);
        // Only y is limited, so the first character never starts below the frame's bottom line.
        y = std::min<int>(y, state.window.pixBottom);
        DrawPointer(pc, state, drawnX, drawnY, PointerMode::Square);
        if (code == key::kEnter || code == key::kLeftButton) {
            break;
        }
        if (code == key::kEsc || code == key::kCtrlZ) {
            return;
        }
    }
    // The accepted position becomes the main cursor's position too.
    state.main.cursorX = static_cast<std::int16_t>(x);
    state.main.cursorY = static_cast<std::int16_t>(y);
    // The label keeps its pixel position and, through the read-out's out-parameters, the 2-theta
    // and intensity under it; the read-out text itself is thrown away.
    label.pixelX = static_cast<std::int16_t>(x);
    label.pixelY = static_cast<std::int16_t>(y);
    (void)CursorReadoutText(state, x, y, label.twoTheta, label.intensity);

    WriteMenuLine(pc, state, "Type text...     terminate with Enter");
    // A zero-filled 16-character buffer is edited in place 3 pixels left of and above the chosen
    // point; GraphEntry's result is ignored, and all 16 characters, trailing zeros included, go to
    // Assign.
    std::array<char, 16> text{};
    (void)GraphEntry(pc, state.devices, x - 3, y - 3, text, platform::PutAction::PSet,
                     state.colors[ColorItem::Title], DirectionOf(label.orientation));
    label.text.Assign(std::string_view(text.data(), text.size()));
    // The count and the entry change only here, after all three steps have finished.
    labels.labelCount = static_cast<std::int16_t>(labelNo);
    labels.At(labelNo) = label;
}

void ChooseLabelBinding(platform::Pc& pc, ViewerState& state) {
    WriteMenuLine(pc, state, "Position binding with:      2theta 2thInt Pixels");
    // Items 4..6 stand for bindings 0..2, so the current binding is preselected with an offset of
    // 4.
    int choice = state.labels.labelBinding + 4;
    if (SelectItem(pc, state, 4, 6, choice) >= 0) {
        state.labels.labelBinding = static_cast<std::int16_t>(choice - 4);
    }
}

}  // namespace viewer
