#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The headless script language: one command per line.
//
//   key NAME          one key ("key a", "key Alt+1", "key Ctrl+F2", "key Shift+F9", "key Esc")
//   type TEXT         the characters of the rest of the line (after one blank), one key each
//   mouse X Y         pointer to (X, Y) in mouse-driver coordinates (text mode: cell * 8)
//   click BUTTON [X Y]  press and release left, right, middle or both (after moving to X Y)
//   press BUTTON [X Y]  press a button and keep it down (a drag: `mouse` events follow)
//   up BUTTON [X Y]     let a pressed button go
//   hold KEYS         keep Shift, Ctrl, Alt (joined with +) down for the following events
//   release           let them go
//   wait TICKS        advance the virtual clock
//   snap FILE.png     write the screen as a PNG
//   text FILE         write the text screen as 25 lines of UTF-8
//
// A click's press is one input event; its release arrives with the program's next blocking or
// timed wait, so until the program waits again the button reads as down (and pressed once).
// `ahead` before an input command (key, type, mouse, click, press, up) marks input typed while the
// program is busy: only such events are seen by a poll that does not wait. A line whose first
// non-blank character is '#' is a comment; so is the rest of a line from " #" on, except for
// `key` and `type`, whose argument may contain '#'. Relative file names are taken from the
// directory the program started in.

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace platform {

enum class ScriptKind { Key, Mouse, Click, Press, Up, Hold, Release, Wait, Snap, Text };

struct ScriptCommand {
    ScriptKind kind = ScriptKind::Key;
    int line = 0;
    bool isAhead = false;
    BiosKey key{};
    int keyShift = 0;     // Key: shift bits of the key's own prefixes
    std::string keyText;  // Key: as written after `key` (combined with held keys when sent)
    int x = 0;            // Mouse, Click (when hasPosition)
    int y = 0;
    bool hasPosition = false;
    int buttons = 0;   // Click, Press, Up: kButton...Bit
    int shift = 0;     // Hold
    long ticks = 0;    // Wait
    std::string path;  // Snap, Text
};

// Parses the whole script. On a bad line returns false with `error` =
// "script line N: ..." naming the line.
bool ParseScript(std::string_view text,
                 const std::string& baseDirectory,
                 std::vector<ScriptCommand>& out,
                 std::string& error);

}  // namespace platform
