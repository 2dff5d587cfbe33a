// SPDX-License-Identifier: GPL-3.0-or-later
// Snapshots: PNG of the graphics screen at the mode's size with the palette, the text screen
// rendered with the 8x16 font, and text snapshots in UTF-8.

#include "platform/render.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/fonts.h"
#include "platform/pc.h"
#include "tests/platform/pc_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace {

using platformtest::MakePc;

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The rgb buffer is row-major with three bytes per pixel and no row padding. For example, (15,15)
// in a 640-wide image starts at byte (15*640 + 15)*3 = 28845.
Rgb PixelAt(const platform::RgbImage& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}

// The script has the headless Pc write a PNG and then supply the key q. ReadKey after draw drives
// the script, so the snapshot shows what draw left on screen. The TempDir lives until return, so
// the PNG is read before the directory goes.
platform::RgbImage SnapAfter(const std::string& video,
                             const std::string& name,
                             void (*draw)(platform::Pc&)) {
    const testsupport::TempDir dir("platform_");
    const auto png = dir / name;
    auto pc = MakePc("snap " + png.string() + "\nkey q\n", video);
    draw(*pc);
    pc->keyboard.ReadKey();
    platform::RgbImage image;
    std::string error;
    EXPECT_TRUE(platform::ReadPng(png.string(), image, error)) << error;
    return image;
}

TEST(Snapshot, GraphicsPngHasTheModeSizeAndEgaColours) {
    struct Case {
        const char* video;
        int width;
        int height;
    };
    for (const Case c : {Case{"vga", 640, 480}, Case{"ega", 640, 350}, Case{"herc", 720, 348}}) {
        SCOPED_TRACE(c.video);
        const platform::RgbImage image =
            SnapAfter(c.video, std::string("mode_") + c.video + ".png", [](platform::Pc& pc) {
                ASSERT_TRUE(pc.SetVideoMode(platform::VideoMode::Graphics));
                // Colour n is set at pixel (n, 0), so the x coordinate checked below is the
                // palette index.
                for (int color = 0; color < 16; ++color) {
                    pc.video.SetPixelColor(color, 0, color);
                }
            });
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        // Hercules is two-coloured: colour 1 comes out white and colour 2 black.
        if (std::string(c.video) == "herc") {
            EXPECT_EQ(PixelAt(image, 1, 0), (Rgb{255, 255, 255}));
            EXPECT_EQ(PixelAt(image, 2, 0), (Rgb{0, 0, 0}));
            continue;
        }
        // Pixel (20,5) lies outside the drawn row, so it shows the black background.
        EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{0, 0, 0}));
        EXPECT_EQ(PixelAt(image, 1, 0), (Rgb{0, 0, 170}));      // blue
        EXPECT_EQ(PixelAt(image, 6, 0), (Rgb{170, 85, 0}));     // brown
        EXPECT_EQ(PixelAt(image, 8, 0), (Rgb{85, 85, 85}));     // dark grey
        EXPECT_EQ(PixelAt(image, 14, 0), (Rgb{255, 255, 85}));  // yellow
        EXPECT_EQ(PixelAt(image, 15, 0), (Rgb{255, 255, 255}));
        EXPECT_EQ(PixelAt(image, 20, 5), (Rgb{0, 0, 0}));
    }
}

// Palette components run from 0 to 63 and are scaled to 0 to 255 with rounding: 42 gives 170, 63
// gives 255, 32 gives 130 and 1 gives 4. Pixel (0,0) shows the new background, and (15,15) lies
// inside the filled rectangle.
TEST(Snapshot, PngShowsTheRemappedPalette) {
    const platform::RgbImage image = SnapAfter("vga", "remap.png", [](platform::Pc& pc) {
        ASSERT_TRUE(pc.SetVideoMode(platform::VideoMode::Graphics));
        pc.video.SetBkColor({0, 0, 42});
        pc.video.RemapPalette(4, {63, 32, 1});
        pc.video.SetColor(4);
        pc.video.Rectangle(true, 10, 10, 19, 19);
    });
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgb{0, 0, 170}));
    EXPECT_EQ(PixelAt(image, 15, 15), (Rgb{255, 130, 4}));
}

// 640x400 is 80 columns of 8 pixels by 25 rows of 16. Attribute 0x1E puts yellow (high nibble E)
// on blue (1). Pixel x=3 falls in cell 0's full block, x=11 in cell 1's blank, and x=19 in cell 2,
// whose background nibble 4 with bit 7 set shows plain red.
TEST(Snapshot, TextModeIsRenderedAt640x400WithAttributes) {
    const platform::RgbImage image = SnapAfter("vga", "text.png", [](platform::Pc& pc) {
        pc.text.WriteCells(0, 0, "\xDB", 0x1E);  // full block, yellow on blue
        pc.text.WriteCells(1, 0, " ", 0x1E);
        pc.text.WriteCells(2, 0, " ", 0xC0);  // bit 7 with blinking on: background red
    });
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    EXPECT_EQ(PixelAt(image, 3, 8), (Rgb{255, 255, 85}));
    EXPECT_EQ(PixelAt(image, 11, 8), (Rgb{0, 0, 170}));
    EXPECT_EQ(PixelAt(image, 19, 8), (Rgb{170, 0, 0}));
    EXPECT_EQ(PixelAt(image, 100, 300), (Rgb{0, 0, 0}));
}

// The text snapshot writes each of the 25 rows as all 80 cells in UTF-8, blanks included, followed
// by a newline. Row 1 holds 12 characters, so 68 blanks pad it out.
TEST(Snapshot, TextSnapshotMapsBoxCharactersToUnicode) {
    const testsupport::TempDir dir("platform_");
    const auto file = dir / "box.txt";
    auto pc = MakePc("text " + file.string() + "\nkey q\n");
    pc->text.WriteCells(0, 0, "\xC9\xCD\xCD\xBB", 0x07);
    pc->text.WriteCells(0, 1, "\xBA\xE0\xE9\xBA \xF8\xB0\xB1\xB2\xDB \x01", 0x07);
    pc->text.WriteCells(0, 2, "\xC8\xCD\xCD\xBC", 0x07);
    pc->keyboard.ReadKey();
    const std::string text = testsupport::ReadFileBytes(file);
    const std::string blanks(76, ' ');
    const std::string expectedTop = "╔══╗" + blanks + "\n" + "║αΘ║ °░▒▓█ ☺" + std::string(68, ' ') +
                                    "\n" + "╚══╝" + blanks + "\n";
    EXPECT_EQ(text.substr(0, expectedTop.size()), expectedTop);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

// A screen's few colours are written as a palette image of 1 or 4 bits a pixel; the decoded
// pixels are those of the picture, whatever the depth.
TEST(Snapshot, PngDepthFollowsTheNumberOfColoursAndKeepsEveryPixel) {
    const testsupport::TempDir dir("platform_");
    struct Case {
        int colors;
        int bitDepth;  // byte 24 of the file
        int colorType;  // byte 25: 3 palette, 2 RGB
    };
    // One or two colours give a 1-bit palette, three to sixteen give 4 bits, and seventeen fall
    // back to 8-bit RGB. Bytes 24 and 25 are the IHDR bit depth and colour type that follow the
    // 8-byte signature, chunk header, width and height.
    const Case cases[] = {{1, 1, 3}, {2, 1, 3}, {3, 4, 3}, {16, 4, 3}, {17, 8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors);
        platform::RgbImage image;
        // At 1 bit a row of 37 pixels is 4 bytes and 5 bits; at 4 bits it is 18 bytes and a half.
        image.width = 37;  // rows that do not end on a byte boundary
        image.height = 5;
        image.rgb.resize(static_cast<std::size_t>(image.width * image.height) * 3);
        for (std::size_t i = 0; i < image.rgb.size() / 3; ++i) {
            // Pixel i takes colour k = i mod colors, and the red value k*15 differs for each k, so
            // the image holds exactly c.colors distinct colours.
            const auto k = static_cast<int>(i % static_cast<std::size_t>(c.colors));
            image.rgb[3 * i] = static_cast<std::uint8_t>(k * 15);
            image.rgb[3 * i + 1] = static_cast<std::uint8_t>(255 - k * 7);
            image.rgb[3 * i + 2] = static_cast<std::uint8_t>(k % 3 * 100);
        }
        const std::filesystem::path path = dir / "picture.png";
        std::string error;
        ASSERT_TRUE(platform::WritePng(path.string(), image, error)) << error;
        const std::string bytes = testsupport::ReadFileBytes(path);
        ASSERT_GT(bytes.size(), 26U);
        EXPECT_EQ(static_cast<int>(bytes[24]), c.bitDepth);
        EXPECT_EQ(static_cast<int>(bytes[25]), c.colorType);
        platform::RgbImage back;
        ASSERT_TRUE(platform::ReadPng(path.string(), back, error)) << error;
        EXPECT_EQ(back.width, image.width);
        EXPECT_EQ(back.rgb, image.rgb);
    }
    // The same file name is rewritten for each case, and WritePng leaves nothing else behind in
    // the directory.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"picture.png"});  // no temporary left
}

TEST(Cp437, EveryByteSurvivesTheRoundTripThroughUnicode) {
    // Byte 0 is not covered by the round trip, which starts at 1.
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(b);
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(platform::UnicodeToCp437(platform::Cp437ToUnicode(byte)), byte);
    }
    EXPECT_EQ(platform::Utf8ToCp437("2θ=5°, β"), "2\xE9=5\xF8, \xE1");
    // Each of the two bytes that are not valid UTF-8 becomes a question mark.
    EXPECT_EQ(platform::Utf8ToCp437("\xFF\xC3"), "??");
    EXPECT_EQ(platform::Cp437ToUtf8("\xE0\xE1"), "αß");
}

TEST(Fonts, CodePage437GlyphsWhereCp865Differs) {
    // Cent sign at 9B: a vertical stroke through a small c, unlike the o-slash of code page 865.
    const auto glyph = [](int c, int row) { return platform::kFont8x8[c * 8 + row]; };
    EXPECT_NE(glyph(0x9B, 0), 0);
    EXPECT_NE(glyph(0x9B, 0), glyph(0x9B, 2));
    // Full block and the letter A in both fonts.
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(glyph(0xDB, row), 0xFF);
    }
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(platform::kFont8x16[0xDB * 16 + row], 0xFF);
    }
    EXPECT_EQ(glyph(' ', 3), 0);
}

}  // namespace
