#include "viewer/display/radiation.h"

#include <cmath>

namespace viewer {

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
    const auto first = static_cast<unsigned char>(symbol.chars[0]);
    const auto second = static_cast<unsigned char>(symbol.chars[1]);
    symbol.chars[0] = static_cast<char>(first % 32 + 64);
    if (second != ' ') {
        symbol.chars[1] = static_cast<char>(second % 32 + 96);
    }
    const Anode* anode = &kAnodeTable[kDefaultAnodeRow - 1];
    bool found = false;
    for (const Anode& row : kAnodeTable) {
        if (symbol.View() == row.symbol) {
            anode = &row;
            found = true;
            break;
        }
    }
    if (!found) {
        symbol.Assign(anode->symbol);
    }
    wavelength[1] = anode->kAlpha1;
    wavelength[2] = anode->kAlpha2;
    wavelength[0] = anode->kAlpha1 * 2.0F / 3.0F + anode->kAlpha2 / 3.0F;
    wavelength[3] = anode->kBeta1;
}

void SettleWavelengths(ViewerState& state) {
    ScanInfo& scan = state.scan;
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

}  // namespace viewer
