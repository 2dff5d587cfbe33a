// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/label_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "fixedio/files.h"
#include "fixedio/types.h"
#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/labels.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"
#include "viewer/display/labels.h"
#include "viewer/display/select_item.h"
#include "viewer/input/label_file.h"

namespace viewer {
namespace {

// The item numbers follow the order of the words on the menu line, from 1; SelectItem gets kAdd to
// kBind as its range, so the values must stay consecutive.
enum LabelItem { kAdd = 1, kRead = 2, kWrite = 3, kDelOne = 4, kDelAll = 5, kBind = 6 };

// The file name on the line above the menu line; a blank answer is "torvik.lab".
std::string AskLabelFileName(platform::Pc& pc, ViewerState& state) {
    LabelTable& labels = state.labels;
    std::string prompt = "File [" + std::string(labels.labelFileName.View()) + "]:";
    // Padding to 20 characters places the 12-character entry field at x = 164 just after the
    // prompt, assuming 8-pixel characters (4 + 20 × 8 = 164).
    prompt.resize(20, ' ');
    const int y = state.window.pixMenuLine - 10;
    GraphText(pc, 4, y, prompt, platform::PutAction::PSet, state.colors[ColorItem::Menu]);
    std::array<char, 12> field{};
    GraphEntry(pc, state.devices, 164, y, field, platform::PutAction::PReset,
               state.colors[ColorItem::Menu]);
    // Only the 12 typed cells are read, with their blanks trimmed. Esc also leaves the field
    // blank, because GraphEntry blanks it, so it gives the default name too.
    const std::string_view typed = fixedio::TrimBlanks(std::string_view(field.data(), 12));
    // The stored name becomes the default shown in brackets the next time either Read or Write
    // asks.
    labels.labelFileName.Assign(typed.empty() ? std::string_view("torvik.lab") : typed);
    return std::string(labels.labelFileName.Trimmed());
}

}  // namespace

Next LabelMenu(platform::Pc& pc, ViewerState& state) {
    LabelTable& labels = state.labels;
    bool wantsRedraw = false;
    int choice = kAdd;
    for (;;) {
        WriteMenuLine(pc, state, "Label:   Add   Read   Write DelOne DelAll  Bind");
        // A negative result ends the menu. `choice` is passed by reference and kept across rounds
        // of the loop.
        if (SelectItem(pc, state, kAdd, kBind, choice) < 0) {
            break;
        }
        switch (choice) {
            case kAdd:
                AddLabel(pc, state);
                break;
            case kRead: {
                fixedio::ReadStatus status;
                // The read status is not inspected; the labels are drawn only after a successful
                // load.
                if (LoadLabelFile(AskLabelFileName(pc, state), labels, status)) {
                    DrawLabels(pc, state);
                }
                break;
            }
            case kWrite:
                if (labels.labelCount > 0) {
                    // Whole or not at all: a failed write leaves the old file in place.
                    (void)fixedio::ReplaceFile(AskLabelFileName(pc, state), LabelFileText(labels));
                }
                break;
            case kDelOne:
                if (labels.labelCount > 0) {
                    // Only the count shrinks, so the most recently added label drops out while its
                    // entry stays in the table.
                    --labels.labelCount;
                    // The deletion is not drawn at once; the plot is redrawn without the label
                    // after the menu ends.
                    wantsRedraw = true;
                }
                break;
            case kDelAll:
                if (labels.labelCount > 0) {
                    labels.labelCount = 0;
                    wantsRedraw = true;
                }
                break;
            case kBind:
                ChooseLabelBinding(pc, state);
                break;
            default:
                break;
        }
    }
    return wantsRedraw ? Next::Redraw : Next::Wait;
}

}  // namespace viewer
