#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's logo "user.ico", drawn in the top left corner of the plot: a 16-colour 32 x 32
// icon, 126 header bytes, then 32 rows of 16 bytes (two pixels per byte, high nibble first),
// bottom row first.

#include <cstddef>
#include <string_view>

#include "fixedio/types.h"
#include "viewer/core/view_state.h"

namespace platform {
class Pc;
}

namespace viewer {

constexpr std::size_t kUserLogoFileBytes = 126 + 32 * 16;

// Turns the icon file into the logo's 4-plane 32 x 32 image. Truncated when the file is short;
// the logo is then left as it was.
fixedio::ReadStatus ReadUserLogo(std::string_view bytes, UserLogo& logo);

// Looks for "user.ico" beside the program, else where the configuration file lives, and loads
// it; marks the logo as tried either way, so the file is looked for once a run.
void LoadUserLogo(platform::Pc& pc, UserLogo& logo);

}  // namespace viewer
