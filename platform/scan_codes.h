#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The scan codes of the PC keyboard BIOS that programs see for extended keys (ASCII 0): one
// vocabulary for the key translation of the backends and for the programs that read keys.

#include <cstdint>

namespace platform {

// clang-format off
enum class ScanCode : std::uint8_t {
    None = 0x00,
    Esc = 0x01,
    Ctrl2 = 0x03,            // Ctrl+2 (NUL)
    Backspace = 0x0E,
    Tab = 0x0F,              // Shift+Tab gives it with ASCII 0
    // Alt+letter gives the letter key's scan code.
    AltQ = 0x10, AltW = 0x11, AltE = 0x12, AltR = 0x13, AltT = 0x14, AltY = 0x15, AltU = 0x16,
    AltI = 0x17, AltO = 0x18, AltP = 0x19,
    Enter = 0x1C,
    AltA = 0x1E, AltS = 0x1F, AltD = 0x20, AltF = 0x21, AltG = 0x22, AltH = 0x23, AltJ = 0x24,
    AltK = 0x25, AltL = 0x26,
    AltZ = 0x2C, AltX = 0x2D, AltC = 0x2E, AltV = 0x2F, AltB = 0x30, AltN = 0x31, AltM = 0x32,
    KeypadStar = 0x37,
    Space = 0x39,
    F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42,
    F9 = 0x43, F10 = 0x44,
    Home = 0x47, Up = 0x48, PgUp = 0x49, KeypadMinus = 0x4A, Left = 0x4B, Keypad5 = 0x4C,
    Right = 0x4D, KeypadPlus = 0x4E, End = 0x4F, Down = 0x50, PgDn = 0x51, Ins = 0x52,
    Del = 0x53,
    ShiftF1 = 0x54, ShiftF8 = 0x5B, ShiftF9 = 0x5C, ShiftF10 = 0x5D,
    CtrlF1 = 0x5E, CtrlF2 = 0x5F, CtrlF3 = 0x60, CtrlF7 = 0x64, CtrlF8 = 0x65, CtrlF9 = 0x66,
    CtrlF10 = 0x67,
    AltF1 = 0x68, AltF8 = 0x6F, AltF9 = 0x70, AltF10 = 0x71,
    CtrlPrtSc = 0x72, CtrlLeft = 0x73, CtrlRight = 0x74, CtrlEnd = 0x75, CtrlPgDn = 0x76,
    CtrlHome = 0x77,
    Alt1 = 0x78, Alt2 = 0x79, Alt3 = 0x7A, Alt4 = 0x7B, Alt5 = 0x7C, Alt6 = 0x7D, Alt7 = 0x7E,
    Alt8 = 0x7F, Alt9 = 0x80, Alt0 = 0x81, AltMinus = 0x82, AltEquals = 0x83,
    CtrlPgUp = 0x84,
    F11 = 0x85, F12 = 0x86, ShiftF11 = 0x87, ShiftF12 = 0x88, CtrlF11 = 0x89, CtrlF12 = 0x8A,
    AltF11 = 0x8B, AltF12 = 0x8C,
    CtrlUp = 0x8D, CtrlKeypad5 = 0x8F, CtrlDown = 0x91, CtrlIns = 0x92, CtrlDel = 0x93,
    CtrlTab = 0x94,
    AltHome = 0x97, AltUp = 0x98, AltPgUp = 0x99, AltLeft = 0x9B, AltRight = 0x9D, AltEnd = 0x9F,
    AltDown = 0xA0, AltPgDn = 0xA1, AltIns = 0xA2, AltDel = 0xA3, AltKeypadSlash = 0xA4,
    AltTab = 0xA5,
};
// clang-format on

constexpr int ScanValue(ScanCode code) {
    return static_cast<int>(code);
}

}  // namespace platform
