// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/byte_cursor.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace fixedio {
namespace {

// Checks fixedio::ByteCursor against hand-built byte images, which Bytes assembles by pushing each
// int as one char so that values up to 0xFF become raw bytes. The images store each value lowest
// byte first, so the expected numbers come out only if the cursor decodes little-endian: 0x34,
// 0x12 must give 0x1234 on any host. The failure cases require that a read, Skip, Seek or
// ReadBytes asking for more than remains returns false and leaves both the output and Offset
// unchanged, while a shorter request afterwards still succeeds. PastEnd must report Truncated at
// the current offset, 3 here. On an empty image, Seek(0) and AtEnd hold, and Skip of the largest
// size_t fails.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

TEST(ByteCursor, DecodesLittleEndianWhateverTheHost) {
    // 0x1234, -2, 0x89ABCDEF, 1.5f (0x3FC00000), -1 as i32
    const std::string image = Bytes({0x34, 0x12, 0xFE, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x00, 0x00,
                                     0xC0, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF});
    ByteCursor in(image);
    std::uint16_t u16 = 0;
    std::int16_t i16 = 0;
    std::uint32_t u32 = 0;
    float f = 0.0F;
    std::int32_t i32 = 0;
    ASSERT_TRUE(in.ReadU16(u16));
    ASSERT_TRUE(in.ReadI16(i16));
    ASSERT_TRUE(in.ReadU32(u32));
    ASSERT_TRUE(in.ReadF32(f));
    ASSERT_TRUE(in.ReadI32(i32));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x89ABCDEFU);
    EXPECT_EQ(f, 1.5F);
    EXPECT_EQ(i32, -1);
    EXPECT_TRUE(in.AtEnd());
}

TEST(ByteCursor, DecodesLittleEndianDoubles) {
    // 1.5406 (0x3FF8A64C2F837B4A), then 7 bytes: too few for another
    const std::string image =
        Bytes({0x4A, 0x7B, 0x83, 0x2F, 0x4C, 0xA6, 0xF8, 0x3F, 0, 0, 0, 0, 0, 0xF8, 0x3F});
    ByteCursor in(image);
    double d = 0.0;
    ASSERT_TRUE(in.ReadF64(d));
    EXPECT_EQ(d, 1.5406);
    d = 7.0;
    EXPECT_FALSE(in.ReadF64(d));
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(in.Offset(), 8U);
}

TEST(ByteCursor, ReadPastTheEndFailsWithoutMovingOrWriting) {
    const std::string image = Bytes({1, 2, 3});
    ByteCursor in(image);
    std::uint32_t u32 = 77;
    EXPECT_FALSE(in.ReadU32(u32));
    EXPECT_EQ(u32, 77U);
    EXPECT_EQ(in.Offset(), 0U);
    std::uint16_t u16 = 0;
    ASSERT_TRUE(in.ReadU16(u16));
    float f = 2.0F;
    EXPECT_FALSE(in.ReadF32(f));
    EXPECT_EQ(f, 2.0F);
    EXPECT_FALSE(in.Skip(2));
    EXPECT_FALSE(in.Seek(4));
    std::string_view view;
    EXPECT_FALSE(in.ReadBytes(2, view));
    ASSERT_TRUE(in.ReadBytes(1, view));
    EXPECT_EQ(view, std::string(1, '\3'));
    const ReadStatus status = in.PastEnd("header");
    EXPECT_EQ(status.code, ReadCode::Truncated);
    EXPECT_EQ(status.offset, 3);
}

TEST(ByteCursor, EmptyImageAndHugeCounts) {
    ByteCursor in(std::string_view{});
    std::uint8_t b = 0;
    EXPECT_FALSE(in.ReadU8(b));
    EXPECT_FALSE(in.Skip(static_cast<std::size_t>(-1)));
    EXPECT_TRUE(in.Seek(0));
    EXPECT_TRUE(in.AtEnd());
}

}  // namespace
}  // namespace fixedio
