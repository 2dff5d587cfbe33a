#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one-line entry fields through which every number, name and text is typed: TextEntry on
// the 80x25 text screen and GraphEntry on the graphics screen. Both edit the caller's
// blank-padded text in place; the caller reads and checks what was typed.

#include <cstdint>
#include <span>

#include "platform/video.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"

namespace platform {
class Pc;
}

namespace viewer {

// Edits `text` in a field of `width` cells from (column, row) of the text screen. `width` is
// reduced to the length of the text when larger (written back). start = 0 blanks the field and
// starts at its first cell; start = k >= 1 keeps the text and starts at cell k - 1. Keys:
// characters (overwrite, or insert with Ins; the insert mode is kept in `devices` for the
// run), Backspace, Del, Left, Right, Home, End, Tab (blanks the text), Enter or the left
// button (accept: the field gets `finalAttribute`), Esc or the right button (cancel: the text
// is blank). Returns true when accepted. The text cursor is hidden on return.
bool TextEntry(platform::Pc& pc,
               InputDevices& devices,
               int column,
               int row,
               std::span<char> text,
               int& width,
               int start,
               std::uint8_t editAttribute,
               std::uint8_t finalAttribute);

// Edits `text` (blanked first) at pixel (x, y) of the graphics screen, drawn with GraphText in
// `action`, `color` and `direction`. Characters are appended (a full field keeps replacing its
// last character), Backspace removes the last one, Enter or the left button accepts, Esc or
// the right button cancels with a blank text. Returns true when accepted.
bool GraphEntry(platform::Pc& pc,
                InputDevices& devices,
                int x,
                int y,
                std::span<char> text,
                platform::PutAction action,
                int color,
                TextDirection direction = TextDirection::Right);

}  // namespace viewer
