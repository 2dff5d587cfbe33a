#pragma once
// One-byte key codes of the form toolkit: ordinary keys give their character, extended keys
// (0 and a scan code from the keyboard) are mapped into 128..231.

#include <cstdint>

namespace vctesd {

class Crt;

// clang-format off
enum FormKeyCode : std::uint8_t {
    kKeyBackspace = 8, kKeyEnter = 13, kKeyCtrlR = 18, kKeyCtrlY = 25, kKeyEsc = 27,
    kKeyF1 = 128, kKeyF2 = 129,
    kKeyUp = 212, kKeyDown = 213, kKeyLeft = 214, kKeyRight = 215,
    kKeyHome = 216, kKeyEnd = 217, kKeyPgUp = 218, kKeyPgDn = 219,
    kKeyShiftTab = 228, kKeyIns = 229, kKeyDel = 230,
};
// clang-format on

// The FormKey of an extended key's scan code; 0 for keys the toolkit has no code for.
std::uint8_t MapScanCode(int scanCode);

// Reads one key and maps it.
std::uint8_t ReadFormKey(Crt& crt);

}  // namespace vctesd
