#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One-byte key codes of the form toolkit: ordinary keys give their character, extended keys
// (0 and a scan code from the keyboard) are mapped into 128..231.

#include <cstdint>

namespace vctesd {

class Crt;

// The codes the toolkit itself acts on.
constexpr std::uint8_t kKeyBackspace = 8;
constexpr std::uint8_t kKeyEnter = 13;
constexpr std::uint8_t kKeyCtrlR = 18;
constexpr std::uint8_t kKeyCtrlY = 25;
constexpr std::uint8_t kKeyEsc = 27;
constexpr std::uint8_t kKeyF2 = 129;
constexpr std::uint8_t kKeyUp = 212;
constexpr std::uint8_t kKeyDown = 213;
constexpr std::uint8_t kKeyLeft = 214;
constexpr std::uint8_t kKeyRight = 215;
constexpr std::uint8_t kKeyHome = 216;
constexpr std::uint8_t kKeyEnd = 217;
constexpr std::uint8_t kKeyPgUp = 218;
constexpr std::uint8_t kKeyPgDn = 219;
constexpr std::uint8_t kKeyShiftTab = 228;
constexpr std::uint8_t kKeyIns = 229;
constexpr std::uint8_t kKeyDel = 230;

// The FormKey of an extended key's scan code; 0 for keys the toolkit has no code for.
std::uint8_t MapScanCode(int scanCode);

// Reads one key and maps it.
std::uint8_t ReadFormKey(Crt& crt);

}  // namespace vctesd
