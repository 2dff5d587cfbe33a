#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The File and Print menus on the menu line, and the exit question.

#include "viewer/core/key_codes.h"
#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// Commands the main loop itself hands to the dispatcher.
constexpr KeyCode kFileCommand = 'F';   // the File menu (also when nothing is loaded)
constexpr KeyCode kPrintCommand = 'P';  // the Print menu (again after the printer set-up)

Next FileMenu(platform::Pc& pc, ViewerState& state);
// A file dropped on the window (Pc::TakeDroppedFile): read as File then reaD would read it.
Next OpenDroppedFile(platform::Pc& pc, ViewerState& state);
Next PrintMenu(platform::Pc& pc, ViewerState& state);
// Esc: ends the background-setting mode, or asks whether to end the program.
Next EscapeCommand(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
