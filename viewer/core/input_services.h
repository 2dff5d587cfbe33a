#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard, mouse, speaker and clock services of the viewer: keys and mouse buttons become key
// codes, mouse movement and the shift keys are reported, the speaker beeps for a given time.
// Everything above this layer works only with key codes.

#include <cstdint>

#include "viewer/core/key_codes.h"
#include "viewer/core/state.h"

namespace platform {
class Pc;
struct DosTime;
}  // namespace platform

namespace viewer {

// What one poll found. `code` is a key code, 255 for movement, or 0 for nothing.
struct InputEvent {
    KeyCode code = key::kNone;
    int dx = 0;          // mickeys moved to the right since the last poll (PollInput)
    int dy = 0;          // mickeys moved down
    int shiftState = 0;  // the whole BIOS shift state (PollInput)
    int column = 0;      // mouse text cell (PollInputAt)
    int row = 0;
};

// Resets the mouse driver; the devices remember whether a mouse answered.
void MouseReset(platform::Pc& pc, InputDevices& devices);
// The codes the left and right buttons give (the viewer uses 12 and 26).
void SetButtonCodes(InputDevices& devices, KeyCode leftCode, KeyCode rightCode);
// Non-zero exchanges the codes of the left and right buttons.
void SetReverseButtons(InputDevices& devices, int flag);

// A key, or a newly pressed mouse button. With `wait` false returns 0 at once when there is
// neither; with `wait` true waits for one.
KeyCode ReadKeyOrButton(platform::Pc& pc, InputDevices& devices, bool wait);

// The input of the plot cursor: a key, a newly pressed button (both-buttons code when both are
// down), or 255 with the mouse movement. Also ends with code 0 when Shift, Ctrl or Alt changed
// since the last poll, so a caller can switch between coarse and fine movement at once.
InputEvent PollInput(platform::Pc& pc, InputDevices& devices, bool wait);

// The input of the text-mode screens: a key, a newly pressed button or 255 for movement, with
// the mouse position in text cells.
InputEvent PollInputAt(platform::Pc& pc, InputDevices& devices, bool wait);

// Drops every typed key, counted button press and movement that has not been read yet.
void DiscardPendingInput(platform::Pc& pc, InputDevices& devices);

void ShowMousePointer(platform::Pc& pc);
void HideMousePointer(platform::Pc& pc);

// Sounds the speaker; frequencies outside 21..20000 Hz are silently skipped.
void Beep(platform::Pc& pc, int frequencyHz, int hundredths);
// The "unknown command" beep.
inline void BeepUnknown(platform::Pc& pc) {
    Beep(pc, 2800, 5);
}

// Returns after n hundredths of a second, measured on the DOS time of day.
void DelayHundredths(platform::Pc& pc, int n);
// Hundredths from `start` to `now` with borrows across the hundredths, seconds and minutes
// fields, as an unsigned 16-bit number (an earlier `now` gives a large value).
std::uint16_t ElapsedHundredths(const platform::DosTime& start, const platform::DosTime& now);

// The BIOS tick count (18.2065 per second since midnight).
std::uint32_t ClockTicks(platform::Pc& pc);

}  // namespace viewer
