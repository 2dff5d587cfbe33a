#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// X-ray tube anodes and their wavelengths, the settlement of the wavelengths at start-up, and
// the conversion of 2-theta to d-spacing.

#include <array>
#include <string_view>

#include "viewer/core/next.h"
#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

struct Anode {
    std::string_view symbol;
    float kAlpha1 = 0.0F;  // angstrom
    float kAlpha2 = 0.0F;
    float kBeta1 = 0.0F;
};

// Searched in this order; the K-alpha average is computed, not stored.
extern const std::array<Anode, 6> kAnodeTable;
constexpr int kDefaultAnodeRow = 5;  // "Cu", 1-based

// Normalises `symbol` (first letter upper case, second lower case), looks it up (an unknown
// symbol becomes "Cu") and sets the four wavelengths: K-alpha average (2/3 K-alpha1 + 1/3
// K-alpha2), K-alpha1, K-alpha2, K-beta1.
void SetAnodeWavelengths(FixedText<2>& symbol, std::array<float, kWavelengthCount>& wavelength);

// Start-up: a blank anode with a first wavelength other than 0 is a single wavelength given by
// the user and is copied to all four lines; otherwise the anode decides.
void SettleWavelengths(ViewerState& state);

// d-spacing in angstrom of `twoTheta` degrees with `lambda` angstrom. The factor 0.0087264 is
// the one the axis labels and the read-out have always used (not pi/360).
float DSpacing(float lambda, float twoTheta);

// The "Radiation:" menu on the menu line: the anode (TubeMenu), the line (LineMenu) or a
// typed wavelength; Esc goes on to the set-up line.
Next RadiationMenu(platform::Pc& pc, ViewerState& state);
// Chooses which line of the anode converts 2-theta to d; back to the "Radiation:" menu.
Next LineMenu(platform::Pc& pc, ViewerState& state);
// Chooses the anode; back to the "Radiation:" menu, or to the plot after Esc.
Next TubeMenu(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
