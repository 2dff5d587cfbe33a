// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the user's logo "user.ico": the reader returns a status, takes only a file that
// holds the whole icon, and leaves the logo as it was when it refuses one.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "viewer/core/view_state.h"
#include "viewer/input/user_logo_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    viewer::UserLogo logo;
    logo.image.fill(0xA5);
    const viewer::UserLogo before = logo;
    const fixedio::ReadStatus status = viewer::ReadUserLogo(bytes, logo);
    if (status.IsOk() ? size < viewer::kUserLogoFileBytes : logo.image != before.image) {
        std::abort();
    }
    return 0;
}
