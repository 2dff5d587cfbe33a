// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/radiation.h"

#include <cmath>
#include <string>

#include "fixedio/reading.h"
#include "fixedio/writing.h"
#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/menu.h"
#include "viewer/core/text_services.h"
#include "viewer/display/select_item.h"

namespace viewer {
namespace {

// These codes go into state.main.commandCode and the menus return Next::Dispatch. kTubeCode and
// kLineCode open the anode and line menus. kRadiationCode brings back the "Radiation:" menu.
// kSetupCode (Alt+F8) leads to the set-up line, as BackToSetupLine does.
constexpr KeyCode kRadiationCode = 88;
constexpr KeyCode kLineCode = 175;
constexpr KeyCode kTubeCode = key::kAltK;
constexpr KeyCode kSetupCode = key::kAltF8;

// Redrawn after each change of anode, line or wavelength, at x 592 on the status line in the
// slider colour.
void DrawIndicator(platform::Pc& pc, const ViewerState& state) {
    DrawRadiationIndicator(pc, state, 592, state.main.statusLineY, state.colors[ColorItem::Slider]);
}

// Asks for one wavelength for all four lines on the status line. Only the first six characters
// count; an empty field or a value of 0 or below changes nothing. A wavelength that the
// configuration file's F8.5 field cannot hold (100 angstrom or more) is asked for again: it
// would be saved as asterisks and cost every preference at the next start.
void WavelengthEntry(platform::Pc& pc, ViewerState& state) {
    for (;;) {
        std::string prompt = "Enter wavelenght [";
        // The prompt shows the wavelength in use (F8.6) as the default that an empty answer keeps.
        prompt += fixedio::FormatReal(fixedio::F(8, 6), state.scan.WavelengthInUse());
        prompt += "]:";
        WriteStatusLine(pc, state, prompt);
        std::array<char, 8> field{};
        GraphEntry(pc, state.devices, 228, state.main.statusLineY, field,
                   platform::PutAction::PReset, state.colors[ColorItem::Menu]);
        // A field left all blank skips the reading, so value stays 0 and the last test below
        // returns without changing anything.
        const std::string_view typed(field.data(), 6);
        float value = 0.0F;
        if (typed.find_first_not_of(' ') != std::string_view::npos &&
            fixedio::ReadReal(typed, fixedio::F(6, 0), fixedio::Blanks::Ignore, value).code !=
                fixedio::FieldCode::Ok) {
            continue;  // not a number: ask again
        }
        // Only positive values are tested. For example, 99.99999 fits F8.5 in eight characters,
        // but 100.0 needs nine ("100.00000") and loops back to the prompt.
        if (value > 0.0F && !fixedio::FitsField(fixedio::F(8, 5), value)) {
            continue;
        }
        // The anode is blanked so that SettleWavelengths, at the next start, treats the first
        // wavelength as a user value and copies it to all four lines.
        if (value > 0.0F) {
            state.scan.wavelength.fill(value);
            state.input.anodeSymbol.Assign("");
        }
        return;
    }
}

}  // namespace

// clang-format off
const std::array<Anode, 6> kAnodeTable = {{
    {"Cr", 2.28962F, 2.29351F, 2.08480F},
    {"Fe", 1.93597F, 1.93991F, 1.75653F},
    {"Co", 1.78892F, 1.79278F, 1.62075F},
    {"Ni", 1.65784F, 1.66169F, 1.50010F},
    {"Cu", 1.54051F, 1.54433F, 1.39217F},
    {"Mo", 0.70926F, 0.71354F, 0.63225F},
}};
// clang-format on

void SetAnodeWavelengths(FixedText<2>& symbol, std::array<float, kWavelengthCount>& wavelength) {
    // %32 folds either case of a letter to one value. For example, 'c' (99) and 'C' (67) both give
    // 3, and +64 makes 'C' (67); for the second character, +96 makes the lower-case letter.
    const auto first = static_cast<unsigned char>(symbol.chars[0]);
    const auto second = static_cast<unsigned char>(symbol.chars[1]);
    symbol.chars[0] = static_cast<char>(first % 32 + 64);
    if (second != ' ') {
        symbol.chars[1] = static_cast<char>(second % 32 + 96);
    }
    // kDefaultAnodeRow is 1-based, hence the -1; this row is kept when no table symbol matches.
    const Anode* anode = &kAnodeTable[kDefaultAnodeRow - 1];
    bool found = false;
    for (const Anode& row : kAnodeTable) {
        if (symbol.View() == row.symbol) {
            anode = &row;
            found = true;
            break;
        }
    }
    // Only an unknown symbol is overwritten, so the stored symbol always names the row whose
    // wavelengths are set below.
    if (!found) {
        symbol.Assign(anode->symbol);
    }
    // The slots follow LineMenu's order (average, K-alpha1, K-alpha2, K-beta1), so lineIndex 0..3
    // selects one directly.
    wavelength[1] = anode->kAlpha1;
    wavelength[2] = anode->kAlpha2;
    // For Cu: 1.54051 × 2/3 + 1.54433/3 ≈ 1.02701 + 0.51478 = 1.54179.
    wavelength[0] = anode->kAlpha1 * 2.0F / 3.0F + anode->kAlpha2 / 3.0F;
    wavelength[3] = anode->kBeta1;
}

void SettleWavelengths(ViewerState& state) {
    ScanInfo& scan = state.scan;
    // With a blank anode and a first wavelength of 0 this falls through. The blank symbol matches
    // no row and so becomes "Cu".
    if (state.input.anodeSymbol.IsBlank() && scan.Wavelength(1) != 0.0F) {
        scan.Wavelength(2) = scan.Wavelength(1);
        scan.Wavelength(3) = scan.Wavelength(1);
        scan.Wavelength(4) = scan.Wavelength(1);
        return;
    }
    SetAnodeWavelengths(state.input.anodeSymbol, scan.wavelength);
}

float DSpacing(float lambda, float twoTheta) {
    return lambda / 2.0F / std::sin(twoTheta * 0.0087264F);
}

Next RadiationMenu(platform::Pc& pc, ViewerState& state) {
    WriteMenuLine(pc, state, " Radiation:   Anode   Line  laMbda ");
    // SelectItem writes -1 back after a cancel. The stored -1 is clamped into range when the menu
    // next opens.
    int choice = state.main.radiationChoice;
    const int item = SelectItem(pc, state, 2, 4, choice, "alm");
    state.main.radiationChoice = static_cast<std::int16_t>(choice);
    switch (item) {
        case 2:
            state.main.commandCode = kTubeCode;
            return Next::Dispatch;
        case 3:
            state.main.commandCode = kLineCode;
            return Next::Dispatch;
        case 4:
            WavelengthEntry(pc, state);
            DrawIndicator(pc, state);
            state.main.commandCode = kRadiationCode;
            return Next::Dispatch;
        // A cancel (-1) lands here and leads on to the set-up line.
        default:
            state.main.commandCode = kSetupCode;
            return Next::Dispatch;
    }
}

Next LineMenu(platform::Pc& pc, ViewerState& state) {
    std::string line = "Wavelenght ";
    line += state.input.anodeSymbol.View();
    // K-alpha average, K-alpha1, K-alpha2, K-beta1 in the code page's alpha (E0) and beta (E1).
    line +=
        " K\xE0-av.  K\xE0"
        "1    K\xE0"
        "2     K\xE1"
        "1   ";
    WriteMenuLine(pc, state, line);
    int choice = state.main.lineChoice;
    const int item = SelectItem(pc, state, 2, 5, choice);
    state.main.lineChoice = static_cast<std::int16_t>(choice);
    int lineIndex = state.scan.lineIndex;
    // A cancel (-1) keeps the current line. Cells 2..5 map to line indexes 0..3.
    if (item >= 2) {
        lineIndex = item - 2;
    }
    // Wraps any stored value into 0..3. For example, -1 gives ((-1 % 4) + 4) % 4 = 3.
    state.scan.lineIndex = static_cast<std::int16_t>(((lineIndex % 4) + 4) % 4);
    DrawIndicator(pc, state);
    state.main.commandCode = kRadiationCode;
    return Next::Dispatch;
}

Next TubeMenu(platform::Pc& pc, ViewerState& state) {
    WriteMenuLine(pc, state, " Tube:   Cr     Fe     Co     Ni     Cu     Mo  ");
    int choice = state.main.tubeChoice;
    const int item = SelectItem(pc, state, 1, 6, choice);
    state.main.tubeChoice = static_cast<std::int16_t>(choice);
    // Esc leaves for the plot (Next::Wait) and does not reopen the "Radiation:" menu.
    if (item < 1) {
        return Next::Wait;
    }
    // The menu lists the anodes in the order of the table.
    state.input.anodeSymbol.Assign(kAnodeTable[static_cast<std::size_t>(item - 1)].symbol);
    SetAnodeWavelengths(state.input.anodeSymbol, state.scan.wavelength);
    DrawIndicator(pc, state);
    state.main.commandCode = kRadiationCode;
    return Next::Dispatch;
}

}  // namespace viewer
