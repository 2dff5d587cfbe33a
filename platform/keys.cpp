// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keys.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/scan_codes.h"

namespace platform {

namespace {

// One key of the US layout: the character without Shift, with Shift, and its scan code.
struct CharKey {
    char normal;
    char shifted;
    std::uint8_t scan;
};

// The character keys of the US layout.
// clang-format off
constexpr std::array<CharKey, 47> kCharKeys = {{
    {'1', '!', 0x02}, {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08}, {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D},
    {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12}, {'r', 'R', 0x13}, {'t', 'T', 0x14},
    {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17}, {'o', 'O', 0x18}, {'p', 'P', 0x19},
    {'[', '{', 0x1A}, {']', '}', 0x1B},
    {'a', 'A', 0x1E}, {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21}, {'g', 'G', 0x22},
    {'h', 'H', 0x23}, {'j', 'J', 0x24}, {'k', 'K', 0x25}, {'l', 'L', 0x26},
    {';', ':', 0x27}, {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B},
    {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E}, {'v', 'V', 0x2F}, {'b', 'B', 0x30},
    {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35},
}};

// Navigation keys: scan code and the codes with Ctrl and with Alt (enhanced keyboard BIOS).
struct NavKey {
    KeyName name;
    ScanCode scan;
    ScanCode ctrl;
    ScanCode alt;
};
// Shift has no column, so Shift with a navigation key gives the plain code.
constexpr std::array<NavKey, 10> kNavKeys = {{
    {KeyName::Home,  ScanCode::Home,  ScanCode::CtrlHome,  ScanCode::AltHome},
    {KeyName::Up,    ScanCode::Up,    ScanCode::CtrlUp,    ScanCode::AltUp},
    {KeyName::PgUp,  ScanCode::PgUp,  ScanCode::CtrlPgUp,  ScanCode::AltPgUp},
    {KeyName::Left,  ScanCode::Left,  ScanCode::CtrlLeft,  ScanCode::AltLeft},
    {KeyName::Right, ScanCode::Right, ScanCode::CtrlRight, ScanCode::AltRight},
    {KeyName::End,   ScanCode::End,   ScanCode::CtrlEnd,   ScanCode::AltEnd},
    {KeyName::Down,  ScanCode::Down,  ScanCode::CtrlDown,  ScanCode::AltDown},
    {KeyName::PgDn,  ScanCode::PgDn,  ScanCode::CtrlPgDn,  ScanCode::AltPgDn},
    {KeyName::Ins,   ScanCode::Ins,   ScanCode::CtrlIns,   ScanCode::AltIns},
    {KeyName::Del,   ScanCode::Del,   ScanCode::CtrlDel,   ScanCode::AltDel},
}};
// clang-format on

constexpr BiosKey Key(int ascii, int scan) {
    // Both values are cut to 8 bits.
    return {static_cast<std::uint8_t>(ascii), static_cast<std::uint8_t>(scan)};
}
constexpr BiosKey Key(int ascii, ScanCode scan) {
    return Key(ascii, ScanValue(scan));
}

// Either Shift key counts.
bool HasShift(int s) {
    return (s & (kShiftLeft | kShiftRight)) != 0;
}
bool HasCtrl(int s) {
    return (s & kShiftCtrl) != 0;
}
bool HasAlt(int s) {
    return (s & kShiftAlt) != 0;
}

// Alt wins over Ctrl, and Ctrl over Shift. F1 to F10 use a base code plus the index, and F11 and
// F12 use another base, which relies on each group's codes running in order. Ctrl+F3 is index 2,
// so CtrlF1 + 2.
BiosKey FunctionKey(int index, int shiftState) {  // index 0 = F1
    if (index < 10) {
        if (HasAlt(shiftState)) {
            return Key(0, ScanValue(ScanCode::AltF1) + index);
        }
        if (HasCtrl(shiftState)) {
            return Key(0, ScanValue(ScanCode::CtrlF1) + index);
        }
        if (HasShift(shiftState)) {
            return Key(0, ScanValue(ScanCode::ShiftF1) + index);
        }
        return Key(0, ScanValue(ScanCode::F1) + index);
    }
    // Index 10 gives k 0 (F11) and 11 gives k 1 (F12).
    const int k = index - 10;  // F11, F12
    if (HasAlt(shiftState)) {
        return Key(0, ScanValue(ScanCode::AltF11) + k);
    }
    if (HasCtrl(shiftState)) {
        return Key(0, ScanValue(ScanCode::CtrlF11) + k);
    }
    if (HasShift(shiftState)) {
        return Key(0, ScanValue(ScanCode::ShiftF11) + k);
    }
    return Key(0, ScanValue(ScanCode::F11) + k);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

BiosKey NamedKeyToBios(KeyName key, int s) {
    // Relies on F1..F12 being consecutive in KeyName; F12 becomes index 11.
    if (key >= KeyName::F1 && key <= KeyName::F12) {
        return FunctionKey(static_cast<int>(key) - static_cast<int>(KeyName::F1), s);
    }
    // Alt is checked before Ctrl, so Ctrl+Alt+Home gives the Alt code.
    for (const NavKey& nav : kNavKeys) {
        if (nav.name == key) {
            if (HasAlt(s)) {
                return Key(0, nav.alt);
            }
            if (HasCtrl(s)) {
                return Key(0, nav.ctrl);
            }
            return Key(0, nav.scan);
        }
    }
    switch (key) {
        case KeyName::Enter:
        case KeyName::KeypadEnter:
            if (HasAlt(s)) {
                return Key(0, ScanCode::Enter);
            }
            // Ctrl+Enter gives line feed 0x0A, plain Enter carriage return 0x0D, Alt+Enter ascii
            // 0; all three keep the Enter scan code.
            return HasCtrl(s) ? Key(0x0A, ScanCode::Enter) : Key(0x0D, ScanCode::Enter);
        case KeyName::Esc:
            return HasAlt(s) ? Key(0, ScanCode::Esc) : Key(0x1B, ScanCode::Esc);
        case KeyName::Tab:
            if (HasAlt(s)) {
                return Key(0, ScanCode::AltTab);
            }
            if (HasCtrl(s)) {
                return Key(0, ScanCode::CtrlTab);
            }
            // Shift+Tab gives ascii 0 with the Tab scan code, which is not the plain Tab key's
            // 0x09.
            return HasShift(s) ? Key(0, ScanCode::Tab) : Key(0x09, ScanCode::Tab);
        case KeyName::Backspace:
            if (HasAlt(s)) {
                return Key(0, ScanCode::Backspace);
            }
            // Ctrl+Backspace gives 0x7F, plain Backspace 0x08.
            return HasCtrl(s) ? Key(0x7F, ScanCode::Backspace) : Key(0x08, ScanCode::Backspace);
        case KeyName::Space:
            // Space ignores the shift state.
            return Key(0x20, ScanCode::Space);
        case KeyName::KeypadPlus:
            return HasAlt(s) ? Key(0, ScanCode::KeypadPlus) : Key('+', ScanCode::KeypadPlus);
        case KeyName::KeypadMinus:
            return HasAlt(s) ? Key(0, ScanCode::KeypadMinus) : Key('-', ScanCode::KeypadMinus);
        case KeyName::KeypadStar:
            return HasAlt(s) ? Key(0, ScanCode::KeypadStar) : Key('*', ScanCode::KeypadStar);
        case KeyName::KeypadSlash:
            // Without Alt the keypad slash reports 0x35, the same scan code as the main '/' key in
            // kCharKeys.
            return HasAlt(s) ? Key(0, ScanCode::AltKeypadSlash) : Key('/', 0x35);
        case KeyName::Keypad5:
            // The centre key gives ascii 0 in every case; only Ctrl changes its code.
            return HasCtrl(s) ? Key(0, ScanCode::CtrlKeypad5) : Key(0, ScanCode::Keypad5);
        default:
            // KeyName::None lands here; {0, 0} tells callers there is no key.
            return {};
    }
}

BiosKey KeyCharToBios(char ch, int s) {
    if (ch == ' ') {
        // Space is not in kCharKeys, so it goes through the named key.
        return NamedKeyToBios(KeyName::Space, s);
    }
    // The first key whose unshifted or shifted character equals ch wins, so '!' finds the '1' key.
    for (const CharKey& k : kCharKeys) {
        const bool isNormal = k.normal == ch;
        if (!isNormal && k.shifted != ch) {
            continue;
        }
        // Judged by the unshifted character, so 'A', found as a shifted character, still counts as
        // a letter.
        const bool isLetter = k.normal >= 'a' && k.normal <= 'z';
        if (HasAlt(s)) {
            if (k.normal >= '1' && k.normal <= '9') {
                // Alt+'3' gives Alt1 + 2; Alt+'#' gives the same, since it is the same key.
                return Key(0, ScanValue(ScanCode::Alt1) + (k.normal - '1'));
            }
            switch (k.normal) {
                case '0':
                    return Key(0, ScanCode::Alt0);
                case '-':
                    return Key(0, ScanCode::AltMinus);
                case '=':
                    return Key(0, ScanCode::AltEquals);
                default:
                    // Other Alt keys give ascii 0 with their plain scan code: Alt+Q gives {0,
                    // 0x10}.
                    return Key(0, k.scan);
            }
        }
        if (HasCtrl(s)) {
            if (isLetter) {
                // Control codes 1..26: Ctrl+C gives 'c' - 'a' + 1 = 3 with scan code 0x2E,
                // whichever case was typed.
                return Key(k.normal - 'a' + 1, k.scan);
            }
            switch (k.normal) {
                case '2':
                    // Ctrl+2 gives NUL with a scan code of its own.
                    return Key(0, ScanCode::Ctrl2);
                case '6':
                    // The remaining Ctrl keys give the ASCII control characters RS, US, ESC, GS
                    // and FS.
                    return Key(0x1E, k.scan);
                case '-':
                    return Key(0x1F, k.scan);
                case '[':
                    return Key(0x1B, k.scan);
                case ']':
                    return Key(0x1D, k.scan);
                case '\\':
                    return Key(0x1C, k.scan);
                default:
                    // Any other key with Ctrl gives no key.
                    return {};
            }
        }
        // Shift given with a letter typed as lower case gives the capital; a character that is
        // itself the shifted one stays what it is.
        if (isNormal && HasShift(s)) {
            // Shift+'a' gives 'A', Shift+'1' gives '!'.
            return Key(static_cast<unsigned char>(k.shifted), k.scan);
        }
        // Otherwise the character stays as given: 'A' without Shift is still 'A', with the scan
        // code of the A key.
        return Key(static_cast<unsigned char>(ch), k.scan);
    }
    return {};
}

// ASCII bytes are looked up with no shift state. Bytes from 0x80 up, and ASCII bytes with no key
// such as control characters, come back as the byte with scan code 0.
BiosKey CharToBios(std::uint8_t cp437) {
    if (cp437 < 0x80) {
        const BiosKey key = KeyCharToBios(static_cast<char>(cp437), 0);
        // Scan code 0 means no key types the byte.
        if (key.scan != 0) {
            return key;
        }
    }
    return Key(cp437, 0);
}

bool ParseScriptKey(std::string_view text, BiosKey& key, int& shiftState) {
    // Set before parsing, so after a failure it holds only the prefixes read so far.
    shiftState = 0;
    // Runs only while more than one character is left, so a lone "+" is a key, not part of a
    // prefix. "Shift+Alt+f5" sets the left Shift and Alt bits and leaves "f5".
    while (text.size() > 1) {
        // Up to six characters, lower-cased, so prefixes are matched case-blind.
        const std::string head = Lower(text.substr(0, std::min<std::size_t>(text.size(), 6)));
        if (head.rfind("shift+", 0) == 0) {
            // Shift+ sets only the left Shift bit.
            shiftState |= kShiftLeft;
            text.remove_prefix(6);
        } else if (head.rfind("ctrl+", 0) == 0) {
            shiftState |= kShiftCtrl;
            text.remove_prefix(5);
        } else if (head.rfind("alt+", 0) == 0) {
            shiftState |= kShiftAlt;
            text.remove_prefix(4);
        } else {
            break;
        }
    }
    // A text made only of prefixes, such as "ctrl+", has nothing left and fails.
    if (text.empty()) {
        return false;
    }
    if (text.size() == 1) {
        key = KeyCharToBios(text[0], shiftState);
        // Success means the key is not {0, 0}; Ctrl+'1', for example, gives {0, 0} and fails.
        return key.scan != 0 || key.ascii != 0;
    }
    const std::string name = Lower(text);
    struct Named {
        const char* name;
        KeyName key;
    };
    // clang-format off
    static constexpr std::array<Named, 27> kNames = {{
        {"enter", KeyName::Enter}, {"esc", KeyName::Esc}, {"tab", KeyName::Tab},
        {"backspace", KeyName::Backspace}, {"space", KeyName::Space}, {"up", KeyName::Up},
        {"down", KeyName::Down}, {"left", KeyName::Left}, {"right", KeyName::Right},
        {"home", KeyName::Home}, {"end", KeyName::End}, {"pgup", KeyName::PgUp},
        {"pgdn", KeyName::PgDn}, {"ins", KeyName::Ins}, {"del", KeyName::Del},
        {"f1", KeyName::F1}, {"f2", KeyName::F2}, {"f3", KeyName::F3}, {"f4", KeyName::F4},
        {"f5", KeyName::F5}, {"f6", KeyName::F6}, {"f7", KeyName::F7}, {"f8", KeyName::F8},
        {"f9", KeyName::F9}, {"f10", KeyName::F10}, {"f11", KeyName::F11},
        {"f12", KeyName::F12},
    }};
    // clang-format on
    for (const Named& n : kNames) {
        if (name == n.name) {
            key = NamedKeyToBios(n.key, shiftState);
            return key.scan != 0 || key.ascii != 0;
        }
    }
    // "plus" is the '=' key: with Alt or Ctrl the '=' key is used (Alt+plus gives AltEquals,
    // Ctrl+plus gives {0, 0} and fails); otherwise '+' with the same scan code.
    if (name == "minus" || name == "plus") {
        key = KeyCharToBios(name == "minus" ? '-' : '=', shiftState);
        if (name == "plus" && !HasAlt(shiftState) && !HasCtrl(shiftState)) {
            key = KeyCharToBios('+', shiftState);
        }
        return key.scan != 0 || key.ascii != 0;
    }
    // Unknown names fail and leave `key` unchanged.
    return false;
}

}  // namespace platform
