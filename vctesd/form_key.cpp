// SPDX-License-Identifier: GPL-3.0-or-later

#include "vctesd/form_key.h"

#include <array>
#include <cstddef>

#include "platform/scan_codes.h"
#include "vctesd/crt.h"

namespace vctesd {

// Each function-key range maps by a fixed offset, so consecutive scan codes give consecutive key
// codes and each range keeps its order. The ranges are tested by ScanValue, so they rely on the
// scan codes of each range being contiguous.
std::uint8_t MapScanCode(int scanCode) {
    using platform::ScanCode;
    using platform::ScanValue;
    const auto key = [](int code) { return static_cast<std::uint8_t>(code); };
    const auto in = [scanCode](ScanCode first, ScanCode last) {
        return scanCode >= ScanValue(first) && scanCode <= ScanValue(last);
    };
    if (in(ScanCode::F1, ScanCode::F10)) {
        return key(scanCode + 69);
    }
    // The Shift, Ctrl and Alt forms of F1..F10 are taken as one block and share one offset.
    if (in(ScanCode::ShiftF1, ScanCode::AltF10)) {  // Shift-, Ctrl-, Alt-F1..F10
        return key(scanCode + 54);
    }
    if (in(ScanCode::F11, ScanCode::AltF12)) {  // F11, F12 and their Shift, Ctrl, Alt forms
        return key(scanCode + 35);
    }
    // Alt-1..Alt-0 form a run, so a single offset covers all ten.
    if (in(ScanCode::Alt1, ScanCode::Alt0)) {
        return key(scanCode + 56);
    }
    // Alt-A..Alt-Z by the scan codes of the letter keys, in alphabetical order.
    static constexpr std::array<ScanCode, 26> kAltLetters = {
        ScanCode::AltA, ScanCode::AltB, ScanCode::AltC, ScanCode::AltD, ScanCode::AltE,
        ScanCode::AltF, ScanCode::AltG, ScanCode::AltH, ScanCode::AltI, ScanCode::AltJ,
        ScanCode::AltK, ScanCode::AltL, ScanCode::AltM, ScanCode::AltN, ScanCode::AltO,
        ScanCode::AltP, ScanCode::AltQ, ScanCode::AltR, ScanCode::AltS, ScanCode::AltT,
        ScanCode::AltU, ScanCode::AltV, ScanCode::AltW, ScanCode::AltX, ScanCode::AltY,
        ScanCode::AltZ};
    // A linear search, because the letter keys' scan codes are not in alphabetical order. Alt-A
    // gives 186 and Alt-Z gives 186 + 25 = 211, just below kKeyUp (212).
    for (std::size_t i = 0; i < kAltLetters.size(); ++i) {
        if (ScanValue(kAltLetters[i]) == scanCode) {
            return key(186 + static_cast<int>(i));
        }
    }
    // Only 0..255 goes on to the switch; a negative or larger code maps to 0, like any scan code
    // the toolkit has no code for.
    if (scanCode < 0 || scanCode > 0xFF) {
        return 0;
    }
    // Keys named in form_key.h return those constants. The rest get fixed codes in 220..231 that
    // the toolkit does not act on. The Tab scan code reached here, after a 0, is reported as
    // kKeyShiftTab.
    switch (static_cast<ScanCode>(scanCode)) {
        case ScanCode::Up:
            return kKeyUp;
        case ScanCode::Down:
            return kKeyDown;
        case ScanCode::Left:
            return kKeyLeft;
        case ScanCode::Right:
            return kKeyRight;
        case ScanCode::Home:
            return kKeyHome;
        case ScanCode::End:
            return kKeyEnd;
        case ScanCode::PgUp:
            return kKeyPgUp;
        case ScanCode::PgDn:
            return kKeyPgDn;
        case ScanCode::AltEquals:
            return 220;
        case ScanCode::AltMinus:
            return 221;
        case ScanCode::CtrlLeft:
            return 222;
        case ScanCode::CtrlRight:
            return 223;
        case ScanCode::CtrlHome:
            return 224;
        case ScanCode::CtrlEnd:
            return 225;
        case ScanCode::CtrlPgUp:
            return 226;
        case ScanCode::CtrlPgDn:
            return 227;
        case ScanCode::Tab:
            return kKeyShiftTab;
        case ScanCode::Ins:
            return kKeyIns;
        case ScanCode::Del:
            return kKeyDel;
        case ScanCode::CtrlPrtSc:
            return 231;
        default:
            return 0;
    }
}

// A first read of 0 marks an extended key, and the second read is its scan code. Any other value
// is returned as the character itself.
std::uint8_t ReadFormKey(Crt& crt) {
    const int ch = crt.ReadKey();
    if (ch != 0) {
        return static_cast<std::uint8_t>(ch);
    }
    return MapScanCode(crt.ReadKey());
}

}  // namespace vctesd
