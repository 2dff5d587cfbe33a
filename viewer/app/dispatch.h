#pragma once
// The one dispatcher: every command code, whether from a key, a mouse button, a menu item or
// another operation, goes through one table to its operation. Also the File and Print menus,
// the help screen and the exit question, which belong to the dispatcher's own commands.

#include "viewer/core/key_codes.h"
#include "viewer/core/next.h"
#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

using Operation = Next (*)(platform::Pc& pc, ViewerState& state);

// Commands the main loop itself hands to the dispatcher.
constexpr KeyCode kFileCommand = 70;   // the File menu (also when nothing is loaded)
constexpr KeyCode kPrintCommand = 80;  // the Print menu (again after the printer set-up)

// The operation of a command code, or null when the code has none (yet).
Operation FindOperation(KeyCode code);

// Carries out state.main.commandCode. A code without an operation beeps (2800 Hz, 5
// hundredths) and goes back to waiting.
Next Dispatch(platform::Pc& pc, ViewerState& state);

// The dispatcher's own operations.
Next FileMenu(platform::Pc& pc, ViewerState& state);
Next PrintMenu(platform::Pc& pc, ViewerState& state);
Next HelpScreen(platform::Pc& pc, ViewerState& state);
// Esc: ends the background-setting mode, or asks whether to end the program.
Next EscapeCommand(platform::Pc& pc, ViewerState& state);

// Leaves graphics for a full-screen text dialogue, and comes back to the graphics mode (the
// caller then asks for a redraw).
void EnterTextScreen(platform::Pc& pc, ViewerState& state);
void ReturnToGraphics(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
