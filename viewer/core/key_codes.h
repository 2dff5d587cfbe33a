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
constexpr KeyCode kAlt1 = -120;
constexpr KeyCode kAlt2 = -121;
constexpr KeyCode kAlt3 = -122;
constexpr KeyCode kAlt4 = -123;
constexpr KeyCode kAlt5 = -124;
constexpr KeyCode kAlt6 = -125;
constexpr KeyCode kAlt7 = -126;
constexpr KeyCode kAlt8 = -127;
constexpr KeyCode kAlt9 = -128;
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

// Internal command codes: no key gives them; a menu item, a mouse position or one operation for
// another does.
namespace cmd {

constexpr KeyCode kNothing = 0;             // items without a function, Shift+left button
constexpr KeyCode kToggleVerticalLine = 1;  // Enter or left button inside the frame
constexpr KeyCode kRawPlot1 = 161;          // items "Plot 1".."Plot 4"
constexpr KeyCode kRawPlot2 = 162;
constexpr KeyCode kRawPlot3 = 163;
constexpr KeyCode kRawPlot4 = 164;
constexpr KeyCode kSetBackPoint = 166;       // Enter or left button in background setting
constexpr KeyCode kLineMenu = 175;           // the line menu of the radiation menu
constexpr KeyCode kReplotMenu = -70;         // "Replot" item, Alt+left button
constexpr KeyCode kNextSubrangeFit = 730;    // right button right of the frame
constexpr KeyCode kPreviousSubrangeFit = 810;  // right button left of the frame
constexpr KeyCode kFitIntensity = key::kAltF9;  // also Enter or left button above the frame
constexpr KeyCode kFromSlider = key::kAltMinus;  // also Enter or left button on the slider

}  // namespace cmd
}  // namespace viewer
