#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Key codes: every input of the viewer is one signed 16-bit code. A typed character is its
// code (1..255), an extended key is minus its BIOS scan code, and the mouse has codes of its
// own. Codes that no key produces serve as internal command codes between operations.

#include <cstdint>

#include "platform/scan_codes.h"

namespace viewer {

using KeyCode = std::int16_t;

namespace key {

// An extended key (ASCII 0) is minus its scan code.
constexpr KeyCode Extended(platform::ScanCode scan) {
    return static_cast<KeyCode>(-platform::ScanValue(scan));
}

constexpr KeyCode kNone = 0;
constexpr KeyCode kCtrlG = 7;
// Ctrl+Z: the same code as the right button once the program has set its button codes.
constexpr KeyCode kCtrlZ = 26;
constexpr KeyCode kBackspace = 8;
constexpr KeyCode kTab = 9;
constexpr KeyCode kEnter = 13;
constexpr KeyCode kEsc = 27;

constexpr KeyCode kF1 = Extended(platform::ScanCode::F1);
constexpr KeyCode kF2 = Extended(platform::ScanCode::F2);
constexpr KeyCode kF3 = Extended(platform::ScanCode::F3);
constexpr KeyCode kF4 = Extended(platform::ScanCode::F4);
constexpr KeyCode kF5 = Extended(platform::ScanCode::F5);
constexpr KeyCode kF6 = Extended(platform::ScanCode::F6);
constexpr KeyCode kF7 = Extended(platform::ScanCode::F7);
constexpr KeyCode kF8 = Extended(platform::ScanCode::F8);
constexpr KeyCode kF9 = Extended(platform::ScanCode::F9);
constexpr KeyCode kF10 = Extended(platform::ScanCode::F10);
constexpr KeyCode kHome = Extended(platform::ScanCode::Home);
constexpr KeyCode kUp = Extended(platform::ScanCode::Up);
constexpr KeyCode kPgUp = Extended(platform::ScanCode::PgUp);
constexpr KeyCode kLeft = Extended(platform::ScanCode::Left);
constexpr KeyCode kRight = Extended(platform::ScanCode::Right);
constexpr KeyCode kEnd = Extended(platform::ScanCode::End);
constexpr KeyCode kDown = Extended(platform::ScanCode::Down);
constexpr KeyCode kPgDn = Extended(platform::ScanCode::PgDn);
constexpr KeyCode kIns = Extended(platform::ScanCode::Ins);
constexpr KeyCode kDel = Extended(platform::ScanCode::Del);
constexpr KeyCode kShiftF8 = Extended(platform::ScanCode::ShiftF8);
constexpr KeyCode kShiftF9 = Extended(platform::ScanCode::ShiftF9);
constexpr KeyCode kShiftF10 = Extended(platform::ScanCode::ShiftF10);
constexpr KeyCode kCtrlF1 = Extended(platform::ScanCode::CtrlF1);
constexpr KeyCode kCtrlF2 = Extended(platform::ScanCode::CtrlF2);
constexpr KeyCode kCtrlF3 = Extended(platform::ScanCode::CtrlF3);
constexpr KeyCode kCtrlF7 = Extended(platform::ScanCode::CtrlF7);
constexpr KeyCode kCtrlF8 = Extended(platform::ScanCode::CtrlF8);
constexpr KeyCode kCtrlF9 = Extended(platform::ScanCode::CtrlF9);
constexpr KeyCode kAltF8 = Extended(platform::ScanCode::AltF8);
constexpr KeyCode kAltF9 = Extended(platform::ScanCode::AltF9);
constexpr KeyCode kAlt1 = Extended(platform::ScanCode::Alt1);
constexpr KeyCode kAlt2 = Extended(platform::ScanCode::Alt2);
constexpr KeyCode kAlt3 = Extended(platform::ScanCode::Alt3);
constexpr KeyCode kAlt4 = Extended(platform::ScanCode::Alt4);
constexpr KeyCode kAlt5 = Extended(platform::ScanCode::Alt5);
constexpr KeyCode kAlt6 = Extended(platform::ScanCode::Alt6);
constexpr KeyCode kAlt7 = Extended(platform::ScanCode::Alt7);
constexpr KeyCode kAlt8 = Extended(platform::ScanCode::Alt8);
constexpr KeyCode kAlt9 = Extended(platform::ScanCode::Alt9);
constexpr KeyCode kAlt0 = Extended(platform::ScanCode::Alt0);
constexpr KeyCode kAltMinus = Extended(platform::ScanCode::AltMinus);
constexpr KeyCode kAltK = Extended(platform::ScanCode::AltK);
constexpr KeyCode kAltB = Extended(platform::ScanCode::AltB);
constexpr KeyCode kAltC = Extended(platform::ScanCode::AltC);
constexpr KeyCode kAltW = Extended(platform::ScanCode::AltW);
constexpr KeyCode kAltR = Extended(platform::ScanCode::AltR);
constexpr KeyCode kAltL = Extended(platform::ScanCode::AltL);

// Mouse codes. The button codes are those the viewer sets at start-up.
// The codes the commands are known by.
static_assert(kF1 == -59 && kF10 == -68 && kHome == -71 && kPgUp == -73 && kDel == -83);
static_assert(kAltF9 == -112 && kAlt1 == -120 && kAlt0 == -129 && kAltMinus == -130);
static_assert(kAltK == -37 && kAltB == -48 && kCtrlF2 == -95 && kShiftF8 == -91);

constexpr KeyCode kLeftButton = 12;
constexpr KeyCode kRightButton = 26;
constexpr KeyCode kBothButtons = 28;
constexpr KeyCode kMiddleButton = 29;
constexpr KeyCode kMouseMoved = 255;
// A file dropped on the window (platform::kDroppedFileKey, scan code FFh).
constexpr KeyCode kDroppedFile = -255;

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
