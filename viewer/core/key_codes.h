#pragma once
// Key codes: every input of the viewer is one signed 16-bit code. A typed character is its
// code (1..255), an extended key is minus its BIOS scan code, and the mouse has codes of its
// own. Codes that no key produces serve as internal command codes between operations.

#include <cstdint>

namespace viewer {

using KeyCode = std::int16_t;

namespace key {

constexpr KeyCode kNone = 0;
constexpr KeyCode kCtrlG = 7;
constexpr KeyCode kBackspace = 8;
constexpr KeyCode kTab = 9;
constexpr KeyCode kEnter = 13;
constexpr KeyCode kEsc = 27;

constexpr KeyCode kF1 = -59;
constexpr KeyCode kF2 = -60;
constexpr KeyCode kF3 = -61;
constexpr KeyCode kF4 = -62;
constexpr KeyCode kF5 = -63;
constexpr KeyCode kF6 = -64;
constexpr KeyCode kF7 = -65;
constexpr KeyCode kF8 = -66;
constexpr KeyCode kF9 = -67;
constexpr KeyCode kF10 = -68;
constexpr KeyCode kHome = -71;
constexpr KeyCode kUp = -72;
constexpr KeyCode kPgUp = -73;
constexpr KeyCode kLeft = -75;
constexpr KeyCode kRight = -77;
constexpr KeyCode kEnd = -79;
constexpr KeyCode kDown = -80;
constexpr KeyCode kPgDn = -81;
constexpr KeyCode kIns = -82;
constexpr KeyCode kDel = -83;
constexpr KeyCode kShiftF8 = -91;
constexpr KeyCode kShiftF9 = -92;
constexpr KeyCode kShiftF10 = -93;
constexpr KeyCode kCtrlF1 = -94;
constexpr KeyCode kCtrlF2 = -95;
constexpr KeyCode kCtrlF3 = -96;
constexpr KeyCode kCtrlF7 = -100;
constexpr KeyCode kCtrlF8 = -101;
constexpr KeyCode kCtrlF9 = -102;
constexpr KeyCode kAltF8 = -111;
constexpr KeyCode kAltF9 = -112;
constexpr KeyCode kAlt1 = -120;  // Alt+1 .. Alt+9 = -120 .. -128, Alt+0 = -129
constexpr KeyCode kAlt0 = -129;
constexpr KeyCode kAltMinus = -130;
constexpr KeyCode kAltK = -37;
constexpr KeyCode kAltB = -48;
constexpr KeyCode kAltC = -46;
constexpr KeyCode kAltW = -17;
constexpr KeyCode kAltR = -19;
constexpr KeyCode kAltL = -38;

// Mouse codes. The button codes are those the viewer sets at start-up.
constexpr KeyCode kLeftButton = 12;
constexpr KeyCode kRightButton = 26;
constexpr KeyCode kBothButtons = 28;
constexpr KeyCode kMiddleButton = 29;
constexpr KeyCode kMouseMoved = 255;

}  // namespace key
}  // namespace viewer
