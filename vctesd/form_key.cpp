#include "vctesd/form_key.h"

#include "vctesd/crt.h"

namespace vctesd {

std::uint8_t MapScanCode(int scanCode) {
    const auto key = [](int code) { return static_cast<std::uint8_t>(code); };
    if (scanCode >= 59 && scanCode <= 68) {  // F1..F10
        return key(scanCode + 69);
    }
    if (scanCode >= 84 && scanCode <= 113) {  // Shift-, Ctrl-, Alt-F1..F10
        return key(scanCode + 54);
    }
    if (scanCode >= 133 && scanCode <= 140) {  // F11, F12 and their Shift, Ctrl, Alt forms
        return key(scanCode + 35);
    }
    if (scanCode >= 120 && scanCode <= 129) {  // Alt-1..Alt-9, Alt-0
        return key(scanCode + 56);
    }
    // Alt-A..Alt-Z by the scan codes of the letter keys, in alphabetical order.
    static constexpr int kLetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    for (int i = 0; i < 26; ++i) {
        if (kLetterScans[i] == scanCode) {
            return key(186 + i);
        }
    }
    switch (scanCode) {
        case 72:
            return kKeyUp;
        case 80:
            return kKeyDown;
        case 75:
            return kKeyLeft;
        case 77:
            return kKeyRight;
        case 71:
            return kKeyHome;
        case 79:
            return kKeyEnd;
        case 73:
            return kKeyPgUp;
        case 81:
            return kKeyPgDn;
        case 131:  // Alt-=
            return 220;
        case 130:  // Alt-minus
            return 221;
        case 115:  // Ctrl-Left
            return 222;
        case 116:  // Ctrl-Right
            return 223;
        case 119:  // Ctrl-Home
            return 224;
        case 117:  // Ctrl-End
            return 225;
        case 132:  // Ctrl-PgUp
            return 226;
        case 118:  // Ctrl-PgDn
            return 227;
        case 15:
            return kKeyShiftTab;
        case 82:
            return kKeyIns;
        case 83:
            return kKeyDel;
        case 114:  // Ctrl-PrtSc
            return 231;
        default:
            return 0;
    }
}

std::uint8_t ReadFormKey(Crt& crt) {
    const int ch = crt.ReadKey();
    if (ch != 0) {
        return static_cast<std::uint8_t>(ch);
    }
    return MapScanCode(crt.ReadKey());
}

}  // namespace vctesd
