// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/text_services.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/fonts.h"
#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "tests/support/viewer_geometry.h"

namespace viewer {
namespace {

using testsupport::HeadlessPc;

// Bounding box of all set pixels. The starting values lie beyond any screen so that the first set
// pixel replaces them; a maxX or maxY of -1 means no pixel was set.
struct Extent {
    int minX = 1 << 20;
    int maxX = -1;
    int minY = 1 << 20;
    int maxY = -1;
    int count = 0;
};

// Scans the whole screen, row by row, for pixels other than 0.
Extent SetPixels(const platform::Video& video) {
    Extent e;
    for (int y = 0; y < video.Height(); ++y) {
        for (int x = 0; x < video.Width(); ++x) {
            if (video.GetPixel(x, y) != 0) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
                ++e.count;
            }
        }
    }
    return e;
}

TEST(GraphText, DrawsTheFontGlyphInTheColour) {
    HeadlessPc h("");
    ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
    // The returned position is where the next character would start, one 8-pixel cell to the
    // right.
    const PixelPos end = GraphText(*h.pc, 40, 30, "A", platform::PutAction::PSet, 12);
    EXPECT_EQ(end.x, 48);
    EXPECT_EQ(end.y, 30);
    for (int row = 0; row < 8; ++row) {
        const std::uint8_t bits = platform::kFont8x8[8 * 'A' + row];
        for (int col = 0; col < 8; ++col) {
            // Each font row is one byte with the leftmost pixel in the top bit, so column col
            // tests bit 0x80 >> col. Bits that are off are expected as 0 on the cleared screen.
            const bool on = (bits & (0x80 >> col)) != 0;
            EXPECT_EQ(h.pc->video.GetPixel(40 + col, 30 + row), on ? 12 : 0)
                << "row " << row << " col " << col;
        }
    }
}

TEST(GraphText, ClampsTheColourToTheMode) {
    HeadlessPc h("", "herc");
    ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
    ASSERT_EQ(h.pc->video.NumColors(), 2);
    // Colour 15 in the 2-colour mode comes out as 1, the highest colour there.
    GraphText(*h.pc, 0, 0, "\xDB", platform::PutAction::PSet, 15);
    EXPECT_EQ(h.pc->video.GetPixel(3, 3), 1);
    // Colour 2 in a 2-colour mode would vanish if it were only masked; clamped, it shows.
    GraphText(*h.pc, 16, 0, "\xDB", platform::PutAction::PSet, 2);
    EXPECT_EQ(h.pc->video.GetPixel(19, 3), 1);
}

TEST(GraphText, AdvancesInEachDirection) {
    HeadlessPc h("");
    ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
    // Each character moves the position 8 pixels: right adds to x, Up subtracts from y and Down
    // adds to y, so three characters move it 24.
    const PixelPos right = GraphText(*h.pc, 100, 100, "abc", platform::PutAction::PSet, 1);
    EXPECT_EQ(right.x, 124);
    EXPECT_EQ(right.y, 100);
    const PixelPos up =
        GraphText(*h.pc, 200, 100, "abc", platform::PutAction::PSet, 1, TextDirection::Up);
    EXPECT_EQ(up.x, 200);
    EXPECT_EQ(up.y, 76);
    const PixelPos down =
        GraphText(*h.pc, 300, 100, "abc", platform::PutAction::PSet, 1, TextDirection::Down);
    EXPECT_EQ(down.x, 300);
    EXPECT_EQ(down.y, 124);
}

TEST(GraphText, UpLabelOfFiveCharactersSpansFortyRowsAboveItsStart) {
    HeadlessPc h("");
    ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
    GraphText(*h.pc, 100, 200, "\xDB\xDB\xDB\xDB\xDB", platform::PutAction::PSet, 9,
              TextDirection::Up);
    const Extent e = SetPixels(h.pc->video);
    EXPECT_EQ(e.minX, 100);
    EXPECT_EQ(e.maxX, 107);
    // The first character fills rows 200 to 207 and each further one sits 8 rows higher, so the
    // fifth ends at 200 - 32 = 168. The turned glyphs stay within 8 columns.
    EXPECT_EQ(e.minY, 168);
    EXPECT_EQ(e.maxY, 207);
}

TEST(GraphText, UpTurnsTheGlyphCounterClockwise) {
    HeadlessPc h("");
    ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
    GraphText(*h.pc, 0, 0, "L", platform::PutAction::PSet, 1, TextDirection::Up);
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t bits = platform::kFont8x8[8 * 'L' + i];
        for (int j = 0; j < 8; ++j) {
            const bool on = (bits & (0x80 >> j)) != 0;
            // Glyph row i, column j lands on row 7 - j, column i.
            EXPECT_EQ(h.pc->video.GetPixel(i, 7 - j), on ? 1 : 0);
        }
    }
}

TEST(GraphText, InvertedActionShowsTheComplementOnTheHighestColour) {
    HeadlessPc h("");
    ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
    // With PReset, the pixels the glyph leaves off take the highest colour, 15 here. The pixels it
    // sets take 15 minus the colour, so colour 9 gives 6.
    GraphText(*h.pc, 0, 0, " ", platform::PutAction::PReset, 9);
    EXPECT_EQ(h.pc->video.GetPixel(0, 0), 15);
    GraphText(*h.pc, 8, 0, "\xDB", platform::PutAction::PReset, 9);
    EXPECT_EQ(h.pc->video.GetPixel(12, 4), 15 - 9);
}

TEST(GraphText, XorTwiceRemovesTheText) {
    HeadlessPc h("");
    ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
    GraphText(*h.pc, 10, 10, "Zoom", platform::PutAction::Xor, 14);
    EXPECT_GT(SetPixels(h.pc->video).count, 0);
    // Xor with the same text and colour at the same place restores every pixel, which leaves the
    // blank screen.
    GraphText(*h.pc, 10, 10, "Zoom", platform::PutAction::Xor, 14);
    EXPECT_EQ(SetPixels(h.pc->video).count, 0);
}

TEST(TitlePanel, NamesTheProgramAndItsPurposeInPlace) {
    HeadlessPc h("");
    TitlePanel(*h.pc);
    const auto row = [&](int r) {
        std::string s;
        for (int c = 0; c < 80; ++c) {
            // The text screen has 80 columns, and each cell holds a character and an attribute.
            s += static_cast<char>(h.pc->text.Cell(c, r).ch);
        }
        return s;
    };
    EXPECT_EQ(row(1).substr(17, 21), "Plot View Program for");
    EXPECT_EQ(row(2).substr(15, 26), "Rietveld Refinement Method");
    // In rows 0 to 12, columns 0 and 78 are black on cyan and column 79 is grey on black; row 13
    // is back to grey on black.
    for (int r = 0; r <= 12; ++r) {
        EXPECT_EQ(h.pc->text.Cell(0, r).attr, kAttrBlackOnCyan) << r;
        EXPECT_EQ(h.pc->text.Cell(78, r).attr, kAttrBlackOnCyan) << r;
        EXPECT_EQ(h.pc->text.Cell(79, r).attr, kAttrGreyOnBlack) << r;
    }
    EXPECT_EQ(h.pc->text.Cell(0, 13).attr, kAttrGreyOnBlack);
    // The banner is made of block characters only.
    for (int r = 3; r <= 9; ++r) {
        for (const char ch : row(r)) {
            const auto c = static_cast<unsigned char>(ch);
            EXPECT_TRUE(c == ' ' || c == 0xB2 || c == 0xDB || c == 0xDC || c == 0xDF) << r;
        }
    }
}

TEST(RadiationText, NamesTheAnodeLineOrTheTypedWavelength) {
    ScanInfo scan;
    InputSettings input;
    // Codes 224 and 225 are the code page 437 characters used for alpha and beta.
    const std::string alpha(1, static_cast<char>(224));
    const std::string beta(1, static_cast<char>(225));
    scan.lineIndex = 0;
    // The anode symbol is not assigned before this, yet the text names Cu. Line index 0 leaves a
    // blank after K-alpha, while indices 2 and 3 add the digit.
    EXPECT_EQ(RadiationText(scan, input).View(), "Cu K" + alpha + " ");
    scan.lineIndex = 2;
    EXPECT_EQ(RadiationText(scan, input).View(), "Cu K" + alpha + "2");
    scan.lineIndex = 3;
    EXPECT_EQ(RadiationText(scan, input).View(), "Cu K" + beta + "1");
    // With a blank anode the text is the wavelength itself, written with four decimals.
    input.anodeSymbol.Assign("");
    scan.Wavelength(1) = 1.5405F;
    EXPECT_EQ(RadiationText(scan, input).View(), "1.5405");
}

}  // namespace
}  // namespace viewer
