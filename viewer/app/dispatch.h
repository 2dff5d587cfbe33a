#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one dispatcher: every command code, whether from a key, a mouse button, a menu item or
// another operation, goes through one table to its operation.

#include "viewer/core/key_codes.h"
#include "viewer/core/next.h"
#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

using Operation = Next (*)(platform::Pc& pc, ViewerState& state);

// The operation of a command code, or null when the code has none.
Operation FindOperation(KeyCode code);

// Carries out state.main.commandCode. A code without an operation, or whose operation this
// program does not have yet, beeps (2800 Hz, 5 hundredths) and goes back to waiting.
Next Dispatch(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
