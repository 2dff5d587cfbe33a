#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Host keys to BIOS keys: every backend names the key it saw and the shift state, and gets the
// (ASCII, scan code) pair a PC keyboard would have produced (US layout).

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

namespace platform {

// Keys that are not plain characters. Keypad digits are given as characters (NumLock on) or as
// the navigation keys (NumLock off); Keypad5 is the centre key with NumLock off.
enum class KeyName {
    None,
    Enter,
    Esc,
    Tab,
    Backspace,
    Space,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    KeypadEnter,
    KeypadPlus,
    KeypadMinus,
    KeypadStar,
    KeypadSlash,
    Keypad5,
};

// A named key with the shift state (kShift... bits) at the moment it was pressed. Returns
// {0, 0} for combinations the BIOS drops (e.g. Alt+Backspace is kept, Ctrl+Up on old BIOSes
// not: here the enhanced-keyboard codes are used, which the programs only see as scan codes).
BiosKey NamedKeyToBios(KeyName key, int shiftState);
// A character key of the US layout given by the character it types without Shift (or, for
// letters, either case; shifted symbols such as '!' are accepted too). With Ctrl a letter gives
// 1..26, with Alt a letter or digit gives ascii 0 and the Alt scan code (Alt+1 = 120 ...
// Alt+0 = 129, Alt+minus = 130, Alt+= 131). Returns {0, 0} for characters not on the keyboard;
// use CharToBios for those.
BiosKey KeyCharToBios(char ch, int shiftState);
// A typed character (CP437 byte, e.g. from text input of the host, which may be a letter the
// US layout has no key for): ascii = the byte, scan = its key's scan code or 0.
BiosKey CharToBios(std::uint8_t cp437);

// Parses a key as the headless scripts write it: a single character ("a", "5", "+"), or a name
// (Enter Esc Tab Backspace Space Up Down Left Right Home End PgUp PgDn Ins Del F1..F12, minus,
// plus), with optional prefixes Shift+ Ctrl+ Alt+ in any order. Names are case-insensitive.
// On success `key` gets the BIOS key and `shiftState` the shift bits of the prefixes.
bool ParseScriptKey(std::string_view text, BiosKey& key, int& shiftState);

}  // namespace platform
