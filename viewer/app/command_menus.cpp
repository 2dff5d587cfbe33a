// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/command_menus.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pc.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/menu.h"
#include "viewer/core/screen_mode.h"
#include "viewer/core/text_services.h"
#include "viewer/core/state.h"
#include "viewer/display/select_item.h"
#include "viewer/hardcopy/hpgl.h"
#include "viewer/hardcopy/postscript.h"
#include "viewer/hardcopy/printer_setup.h"
#include "viewer/hardcopy/screen_dump.h"
#include "viewer/input/input_selection.h"

namespace viewer {
namespace {

using Operation = Next (*)(platform::Pc& pc, ViewerState& state);

// Operations of the Print menu items 0..8 that exist; null for the empty cells and for outputs
// this program does not have yet. The printer set-up (item 2) sets commandCode to the Print
// menu's code before it asks for the redraw, so that the Print menu shows itself again.
constexpr std::array<Operation, 9> kPrintItems = {&PrintProfileA,    &PrintProfileB, &PrinterConfig,
                                                  nullptr,           &HpglOutput,    nullptr,
                                                  &PostScriptOutput, nullptr,        nullptr};
constexpr int kPrintLabelItem = 8;
constexpr KeyCode kLabelCode = 'L';

// With raw-data plots shown, the slot that the next raw file fills: an existing plot, or the
// one after the last. False when the user cancels the choice.
bool ChooseRawSlot(platform::Pc& pc, ViewerState& state) {
    MainState& main = state.main;
    if (main.plotCount <= 0) {
        state.reading.currentPlot = 0;
        return true;
    }
    WriteMenuLine(pc, state, "SELECT plot 1 plot 2 plot 3 plot 4 ");
    const int offered = std::min(kMaxRawPlots, main.plotCount + 1);
    int choice = std::clamp(state.reading.currentPlot, 1, offered);
    const int item = SelectItem(pc, state, 1, offered, choice, "1234");
    if (item < 1) {
        return false;
    }
    state.reading.currentPlot = item;
    main.plotCount = static_cast<std::int16_t>(std::max<int>(main.plotCount, item));
    return true;
}

}  // namespace

Next FileMenu(platform::Pc& pc, ViewerState& state) {
    WriteStatusLine(pc, state, "FILE:");
    WriteMenuLine(pc, state, " Exit   reaD  reRead Config ");
    int choice = state.main.fileChoice;
    const int item = SelectItem(pc, state, 0, 3, choice, "edrc");
    state.main.fileChoice = static_cast<std::int16_t>(choice);
    switch (item) {
        case 0:
            return Next::End;
        case 1: {
            const std::int16_t remembered = state.main.plotCount;
            if (!ChooseRawSlot(pc, state)) {
                return Next::Wait;
            }
            return ReadFromFileMenu(pc, state, remembered);
        }
        case 2:
            return RereadFile(pc, state);
        case 3:
            return ExtensionConfiguration(pc, state);
        default:
            break;
    }
    if (item < 0 && pc.HasDroppedFile()) {
        // A file dropped on the window while the menu was open is read as reaD would.
        state.main.commandCode = key::kDroppedFile;
        return Next::Dispatch;
    }
    if (state.main.plotCount == kNothingLoaded) {
        // Without data there is nothing to go back to: the File menu opens again.
        state.main.commandCode = kFileCommand;
        return Next::Dispatch;
    }
    return Next::Wait;
}

Next OpenDroppedFile(platform::Pc& pc, ViewerState& state) {
    const std::string path = pc.TakeDroppedFile();
    if (path.empty()) {
        return Next::Wait;
    }
    // As File then reaD with the file chosen in the picker: the raw-plot slot first, then the
    // load sequence, the format by the table of formats.
    const std::int16_t remembered = state.main.plotCount;
    if (!ChooseRawSlot(pc, state)) {
        state.main.plotCount = remembered;
        return Next::Wait;
    }
    EnterTextScreen(pc, state);
    ClearTextScreen(pc);
    SetTextCursor(pc, 0, 0);
    state.reading.dataFileName = path;
    return Next::Reload;
}

Next PrintMenu(platform::Pc& pc, ViewerState& state) {
    WriteStatusLine(pc, state, "Screen dumping or plotting");
    WriteMenuLine(pc, state, "printA printB Config");
    WriteMenuText(pc, state, 224, " HP-GL        PScript        Label");
    int choice = state.main.printChoice;
    const int item = SelectItem(pc, state, 0, 8, choice, "abc h p l");
    state.main.printChoice = static_cast<std::int16_t>(choice);
    if (item == kPrintLabelItem) {
        WriteStatusLine(pc, state, "");
        state.main.commandCode = kLabelCode;
        return Next::Dispatch;
    }
    if (item < 0) {
        return Next::Wait;
    }
    const Operation operation = kPrintItems[static_cast<std::size_t>(item)];
    if (operation != nullptr) {
        // A redraw after an output shows the plot alone; only the printer set-up puts the
        // Print menu's code back so that the menu reappears over the fresh plot.
        state.main.commandCode = cmd::kNothing;
        return operation(pc, state);
    }
    if (item == 0 || item == 1 || item == 2 || item == 4 || item == 6) {
        BeepUnknown(pc);
    }
    return Next::Wait;
}

Next EscapeCommand(platform::Pc& pc, ViewerState& state) {
    MainState& main = state.main;
    if (main.menuMode == kMenuBackground) {
        main.menuMode = main.previousMenuMode;
        return Next::Wait;
    }
    WriteMenuLine(pc, state, " Exit:  Yes     No    ");
    DiscardPendingInput(pc, state.devices);
    int choice = main.exitAnswer;
    const int item = SelectItem(pc, state, 1, 2, choice, "yn");
    // A cancel leaves -1, so that "Yes" is offered first next time.
    main.exitAnswer = static_cast<std::int16_t>(choice);
    return item == 1 ? Next::End : Next::Wait;
}

}  // namespace viewer
