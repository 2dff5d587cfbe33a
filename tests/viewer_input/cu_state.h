#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A viewer state with the copper wavelengths set (average, K-alpha1, K-alpha2, K-beta1), as the
// K-alpha pairing and the readers' tests need them.

#include <memory>

#include "viewer/core/state.h"

namespace viewer::testing {

inline std::unique_ptr<ViewerState> CuState() {
    auto state = std::make_unique<ViewerState>();
    state->scan.Wavelength(1) = 1.54180F;
    state->scan.Wavelength(2) = 1.54056F;
    state->scan.Wavelength(3) = 1.54439F;
    state->scan.Wavelength(4) = 1.39222F;
    return state;
}

}  // namespace viewer::testing
