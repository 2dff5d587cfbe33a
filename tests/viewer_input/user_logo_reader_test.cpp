// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/user_logo_reader.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace viewer {
namespace {

TEST(UserLogoReader, IconRowsBottomFirstHighNibbleFirst) {
    std::string icon(kUserLogoFileBytes, '\0');
    icon[126] = '\xF1';                 // bottom row: pixels 15 and 1
    icon[126 + 31 * 16 + 15] = '\x0C';  // top row, last two pixels: 0 and 12
    auto logo = std::make_unique<UserLogo>();
    EXPECT_EQ(ReadUserLogo(icon.substr(0, icon.size() - 1), *logo).code,
              fixedio::ReadCode::Truncated);
    EXPECT_EQ(logo->image[31 * 16], 0);  // a short file leaves the logo as it was
    ASSERT_TRUE(ReadUserLogo(icon, *logo).IsOk());
    // Row 31 (the bottom), planes 0..3 at bytes 0, 4, 8, 12: pixel 0 is 15, pixel 1 is 1.
    EXPECT_EQ(logo->image[31 * 16 + 0], 0xC0);
    EXPECT_EQ(logo->image[31 * 16 + 4], 0x80);
    EXPECT_EQ(logo->image[31 * 16 + 8], 0x80);
    EXPECT_EQ(logo->image[31 * 16 + 12], 0x80);
    // Row 0 (the top), pixel 31 is 12: planes 2 and 3.
    EXPECT_EQ(logo->image[0 * 16 + 0 + 3], 0x00);
    EXPECT_EQ(logo->image[0 * 16 + 8 + 3], 0x01);
    EXPECT_EQ(logo->image[0 * 16 + 12 + 3], 0x01);
}

}  // namespace
}  // namespace viewer
