// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics side of the adapter: configuration, lines with style masks, pixels and the five
// put actions on planar images.

#include "platform/video.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::Adapter;
using platform::PutAction;
using platform::Video;
using platform::VideoMode;

// Builds a Video on the given adapter and switches it to graphics mode. A refused switch is
// recorded as a test failure, but the video is still returned, so the calling test runs on.
Video GraphicsVideo(Adapter adapter = Adapter::Vga) {
    Video video(adapter);
    EXPECT_TRUE(video.SetVideoMode(VideoMode::Graphics));
    return video;
}

TEST(Video, ConfigurationOfEachAdapter) {
    struct Case {
        Adapter adapter;
        int x, y, colors, bits, mode, kind;
    };
    // Each row gives width, height, colour count, bits per pixel, mode number and adapter kind.
    // The colour count is 2 to the power of the bits: 2^4 = 16 and 2^1 = 2.
    const Case cases[] = {
        {Adapter::Vga, 640, 480, 16, 4, 18, platform::kAdapterVga},
        {Adapter::Ega, 640, 350, 16, 4, 16, platform::kAdapterEga},
        {Adapter::Hercules, 720, 348, 2, 1, 11, platform::kAdapterHercules},
    };
    for (const Case& c : cases) {
        const Video video = GraphicsVideo(c.adapter);
        const platform::VideoInfo info = video.GetVideoConfig();
        EXPECT_EQ(info.numXPixels, c.x);
        EXPECT_EQ(info.numYPixels, c.y);
        EXPECT_EQ(info.numColors, c.colors);
        EXPECT_EQ(info.bitsPerPixel, c.bits);
        EXPECT_EQ(info.mode, c.mode);
        EXPECT_EQ(info.adapter, c.kind);
    }
    // The MDA refuses graphics mode, yet it still reports its adapter kind and its 80 text
    // columns.
    Video mda(Adapter::Mda);
    EXPECT_FALSE(mda.SetVideoMode(VideoMode::Graphics));
    EXPECT_EQ(mda.GetVideoConfig().adapter, platform::kAdapterMda);
    EXPECT_EQ(mda.GetVideoConfig().numTextCols, 80);
}

// Reads columns x0 to x1 inclusive of row y, so Row(video, 0, 0, 19) returns 20 values.
std::vector<int> Row(const Video& video, int y, int x0, int x1) {
    std::vector<int> out;
    for (int x = x0; x <= x1; ++x) {
        out.push_back(video.GetPixel(x, y));
    }
    return out;
}

TEST(Video, LineStyleMaskRotatesAlongTheLineAndAcrossSegments) {
    Video video = GraphicsVideo();
    video.SetColor(2);
    // Fills the area under the lines with colour 2. Pixels whose mask bit is 0 are left untouched,
    // so they show up as 2 rather than 0.
    video.Rectangle(true, 0, 0, 40, 3);
    video.SetColor(5);
    // The mask is read from bit 15 downward, one bit per pixel. 0xF0F0 gives four pixels on and
    // four off, and pixel 16 wraps back to bit 15.
    video.SetLineStyle(0xF0F0);
    video.MoveTo(0, 0);
    video.LineTo(19, 0);
    const std::vector<int> dashed = {5, 5, 5, 5, 2, 2, 2, 2, 5, 5, 5, 5, 2, 2, 2, 2, 5, 5, 5, 5};
    EXPECT_EQ(Row(video, 0, 0, 19), dashed);

    // The pattern goes on from segment to segment; the shared end point is drawn twice.
    video.SetLineStyle(0xFF00);
    video.MoveTo(0, 1);
    video.LineTo(7, 1);
    // The first segment uses bits 15..8 for pixels 0..7. The second segment starts at pixel 7
    // again with bit 7, which is 0, so pixel 7 keeps its 5. Pixels 8..14 take bits 6..0 and stay
    // 2. Pixel 15 wraps to bit 15 and becomes 5, and pixel 16 is never drawn.
    video.LineTo(15, 1);
    EXPECT_EQ(Row(video, 1, 0, 16),
              (std::vector<int>{5, 5, 5, 5, 5, 5, 5, 5, 2, 2, 2, 2, 2, 2, 2, 5, 2}));

    // A vertical line walks the mask pixel by pixel too, also when clipped at the edge.
    video.SetLineStyle(0xAAAA);
    // With 0xAAAA the pixels at y = -2, -1, 0, 1 and 2 take bits 15, 14, 13, 12 and 11, which are
    // 1, 0, 1, 0 and 1. The two hidden pixels still use up mask bits.
    video.MoveTo(30, -2);
    video.LineTo(30, 3);
    EXPECT_EQ(video.GetPixel(30, 0), 5);  // pixel 2 of the line: bit 13 = 1
    EXPECT_EQ(video.GetPixel(30, 1), 2);
    EXPECT_EQ(video.GetPixel(30, 2), 5);
    // The current position ends at the given end point even though part of the line was clipped.
    EXPECT_EQ(video.CurrentX(), 30);
    EXPECT_EQ(video.CurrentY(), 3);
}

TEST(Video, SolidDiagonalLineAndClipping) {
    // The EGA screen is 640x350. Only the part of the diagonal from (0,0) to (5,5) is visible.
    Video video = GraphicsVideo(Adapter::Ega);
    video.SetColor(9);
    video.MoveTo(-10, -10);
    video.LineTo(5, 5);
    EXPECT_EQ(video.GetPixel(0, 0), 9);
    EXPECT_EQ(video.GetPixel(5, 5), 9);
    EXPECT_EQ(video.GetPixel(6, 6), 0);
    video.MoveTo(600, 340);
    video.LineTo(700, 360);  // leaves the 640x350 screen without harm
    EXPECT_EQ(video.GetPixel(600, 340), 9);
    // Reading a pixel off the screen gives -1 instead of a colour.
    EXPECT_EQ(video.GetPixel(-1, 0), -1);
}

TEST(Video, LongLinesAreClippedToTheirVisiblePixels) {
    Video video = GraphicsVideo();
    video.SetColor(7);
    // Both ends are far outside the screen. Every visible point satisfies y = 3x/4, for example
    // (4,3) and (636,477).
    video.MoveTo(-32000, -24000);  // slope 3/4 through the origin
    video.LineTo(32000, 24000);
    int count = 0;
    for (int y = 0; y < video.Height(); ++y) {
        for (int x = 0; x < video.Width(); ++x) {
            count += video.GetPixel(x, y) == 7 ? 1 : 0;
        }
    }
    // Because |dx| > |dy|, each of the 640 columns gets exactly one pixel and no column gets two.
    EXPECT_EQ(count, 640);  // one pixel per column, the line being x-major
    for (const auto& [x, y] : {std::pair{0, 0}, {4, 3}, {320, 240}, {636, 477}}) {
        EXPECT_EQ(video.GetPixel(x, y), 7) << x << "," << y;
    }
    // The style mask counts the hidden pixels too: 16 off screen, then bit 15 again at x = 0.
    video.SetColor(9);
    // Only bit 15 is set, so pixels 0, 16, 32 and so on of the line are drawn. The line starts at
    // x = -16, so x = 0 is pixel 16 and x = 16 is pixel 32. Both show colour 9.
    video.SetLineStyle(0x8000);
    video.MoveTo(-16, 300);
    video.LineTo(100, 300);
    EXPECT_EQ(Row(video, 300, 0, 17),
              (std::vector<int>{9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0}));
}

// Solid vertical and horizontal segments, in both directions, on and across the edges, far off
// and as single points, set exactly the pixels of the segment that lie on the screen (the
// model: every point of the segment, kept when inside).
TEST(Video, SolidStraightSegmentsSetTheirVisibleRun) {
    struct Segment {
        int x0, y0, x1, y1;
    };
    // The table covers segments drawn in both directions, segments just outside each edge (x =
    // 640, x = -1, y < 0, y >= 480), single points, and ends at ±2000000000. For those last ends
    // the span of 4000000000 does not fit in an int.
    const Segment segments[] = {
        {10, 5, 10, 40},
        {10, 40, 10, 5},
        {3, 7, 90, 7},
        {90, 8, 3, 8},
        {639, -5, 639, 500},
        {-3, 479, 700, 479},
        {640, 0, 640, 100},
        {-1, 0, -1, 100},
        {5, -100, 5, -1},
        {5, 480, 5, 900},
        {0, 0, 0, 0},
        {639, 479, 639, 479},
        {-5, -5, -5, -5},
        {20, -2000000000, 20, 2000000000},
        {-2000000000, 33, 2000000000, 33},
    };
    for (const Segment& g : segments) {
        SCOPED_TRACE(std::to_string(g.x0) + "," + std::to_string(g.y0) + " to " +
                     std::to_string(g.x1) + "," + std::to_string(g.y1));
        Video video = GraphicsVideo();
        video.SetColor(11);
        video.MoveTo(g.x0, g.y0);
        video.LineTo(g.x1, g.y1);
        EXPECT_EQ(video.CurrentX(), g.x1);
        EXPECT_EQ(video.CurrentY(), g.y1);
        int mismatches = 0;
        for (int y = 0; y < video.Height(); ++y) {
            for (int x = 0; x < video.Width(); ++x) {
                // The model treats x0 == x1 as vertical, which includes single points. Every other
                // segment in the table is horizontal at y0.
                const bool onSegment =
                    g.x0 == g.x1
                        ? x == g.x0 && y >= std::min(g.y0, g.y1) && y <= std::max(g.y0, g.y1)
                        : y == g.y0 && x >= std::min(g.x0, g.x1) && x <= std::max(g.x0, g.x1);
                // Counts both missing pixels and extra pixels of colour 11 anywhere on the screen.
                mismatches += (video.GetPixel(x, y) == 11) != onSegment ? 1 : 0;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Runs of pixels set as SetPixel on each would set them (the model), on and across the edges.
TEST(Video, RunsOfPixelsAreSetPixelOnEach) {
    struct Run {
        bool column;
        int at, from, to;
    };
    const Run runs[] = {{true, 5, 10, 20},   {true, 639, -3, 2},     {true, 0, 470, 485},
                        {true, -1, 0, 10},   {true, 640, 0, 10},     {true, 7, -20, -1},
                        {false, 5, -1, 1},   {false, 479, 637, 641}, {false, 0, 0, 0},
                        {false, 480, 0, 10}, {false, -1, 0, 10},     {false, 9, 700, 710}};
    for (const Run& r : runs) {
        SCOPED_TRACE(std::to_string(r.column) + " " + std::to_string(r.at) + " " +
                     std::to_string(r.from) + ".." + std::to_string(r.to));
        Video run = GraphicsVideo();
        Video model = GraphicsVideo();
        run.SetColor(13);
        model.SetColor(13);
        // A position is set first so that the test can check that neither run moves it.
        run.MoveTo(3, 4);
        if (r.column) {
            // A column run holds x at 'at' and covers y from 'from' to 'to'. A row run holds y at
            // 'at'.
            run.SetColumnRun(r.at, r.from, r.to);
        } else {
            run.SetRowRun(r.from, r.to, r.at);
        }
        for (int k = r.from; k <= r.to; ++k) {
            (void)(r.column ? model.SetPixel(r.at, k) : model.SetPixel(k, r.at));
        }
        // The whole pixel buffer is compared, so a run must not touch anything outside its own
        // points either.
        EXPECT_TRUE(std::equal(run.Pixels().begin(), run.Pixels().end(), model.Pixels().begin()));
        EXPECT_EQ(run.CurrentX(), 3);
        EXPECT_EQ(run.CurrentY(), 4);
    }
}

TEST(Video, PutActionsCombinePlanarImageWithScreen) {
    // One row of 3 pixels, values 6, 15, 0: planes 0..3 of row 0 are one byte each.
    const std::vector<std::uint8_t> bytes = {
        0x40,  // plane 0: pixel 1
        0xC0,  // plane 1: pixels 0, 1
        0xC0,  // plane 2: pixels 0, 1
        0x40,  // plane 3: pixel 1
    };
    // The view is 3 pixels wide, 1 row high and has 4 planes. The high bit of each byte is pixel
    // 0, so the planes give pixel 0 the value 2+4 = 6, pixel 1 the value 15 and pixel 2 the value
    // 0.
    const platform::ImageView image{3, 1, 4, bytes};
    struct Case {
        PutAction action;
        int expected[3];
    };
    // Screen pixels are 10 (binary 1010) under the image.
    const Case cases[] = {
        {PutAction::PSet, {6, 15, 0}}, {PutAction::PReset, {9, 0, 15}},
        {PutAction::Or, {14, 15, 10}}, {PutAction::And, {2, 10, 0}},
        {PutAction::Xor, {12, 5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        Video video = GraphicsVideo();
        video.SetColor(10);
        video.Rectangle(true, 0, 0, 20, 20);
        video.PutImage(4, 7, image, c.action);
        EXPECT_EQ(video.GetPixel(4, 7), c.expected[0]);
        EXPECT_EQ(video.GetPixel(5, 7), c.expected[1]);
        EXPECT_EQ(video.GetPixel(6, 7), c.expected[2]);
        // The pixels to the right of the image and below it keep the screen colour 10.
        EXPECT_EQ(video.GetPixel(7, 7), 10);
        EXPECT_EQ(video.GetPixel(4, 8), 10);
    }
}

TEST(Video, GetImageAndPutImageRoundTripAndClip) {
    Video video = GraphicsVideo();
    for (int i = 0; i < 10; ++i) {
        // Pixel i goes to column 100+i and row 50+i%3 with colour i+3, which spreads the ten
        // pixels over three rows.
        video.SetPixelColor(100 + i, 50 + i % 3, i + 3);
    }
    platform::Image saved;
    video.GetImage(100, 50, 109, 52, saved);
    EXPECT_EQ(saved.width, 10);
    EXPECT_EQ(saved.height, 3);
    EXPECT_EQ(static_cast<int>(saved.bytes.size()), video.ImageSize(100, 50, 109, 52));
    // Each of the 3 rows stores 4 planes. Each plane row of 10 pixels needs 2 bytes at 8 pixels
    // per byte, giving 3 × 4 × 2 = 24 bytes.
    EXPECT_EQ(saved.bytes.size(), 3U * 4U * 2U);
    // Only columns 635..639 fit on the screen, so i runs to 4. Row 478+2 is off the screen, so i =
    // 2 is skipped below.
    video.PutImage(635, 478, saved.View(), PutAction::PSet);  // partly off screen
    for (int i = 0; i < 5; ++i) {
        if (478 + i % 3 < 480) {
            EXPECT_EQ(video.GetPixel(635 + i, 478 + i % 3), i + 3);
        }
    }
    video.ClearScreen();
    video.PutImage(0, 0, saved.View(), PutAction::PSet);
    // (9,0) holds pixel i = 9, which lies on row 9%3 = 0 with colour 12. (2,2) holds i = 2 with
    // colour 5.
    EXPECT_EQ(video.GetPixel(9, 0), 12);
    EXPECT_EQ(video.GetPixel(2, 2), 5);
}

TEST(Video, AbsurdImageSizesAreRefusedNotAllocated) {
    Video video = GraphicsVideo();
    platform::Image image;
    video.GetImage(-2000000000, -2000000000, 2000000000, 2000000000, image);
    // Both sides of the requested rectangle are cut down to 4096.
    EXPECT_EQ(image.width, 4096);
    EXPECT_EQ(image.height, 4096);
    // The width is cut to 4096, which is 512 bytes per plane row, times 4 planes and 1 row.
    EXPECT_EQ(video.ImageSize(0, 0, 2000000000, 0), 4 * 512);
    const std::vector<std::uint8_t> bytes(64, 0xFF);
    video.PutImage(0, 0, {2000000000, 1, 4, bytes}, PutAction::PSet);  // far too few bytes
    // 100 rows of 4 one-byte plane rows need 400 bytes but only 64 are given. Neither put draws
    // anything, so (0,0) stays 0.
    video.PutImage(0, 0, {8, 100, 4, bytes}, PutAction::PSet);
    EXPECT_EQ(video.GetPixel(0, 0), 0);
}

TEST(Video, TwoColourModeUsesOnePlaneAndReducesColours) {
    Video video = GraphicsVideo(Adapter::Hercules);
    video.SetColor(15);
    // In the two-colour mode, colour 15 is kept as 1.
    EXPECT_EQ(video.Color(), 1);
    const std::vector<std::uint8_t> glyphRow = {0xA5};
    // 0xA5 is 10100101. PReset inverts it to 01011010, which is the row expected below.
    video.PutImage(0, 0, {8, 1, 1, glyphRow}, PutAction::PReset);
    EXPECT_EQ(Row(video, 0, 0, 7), (std::vector<int>{0, 1, 0, 1, 1, 0, 1, 0}));
}

TEST(Video, PaletteRemapAndReset) {
    Video video = GraphicsVideo();
    // The low byte of the long becomes the first component and the high byte the third.
    video.RemapPalette(3, platform::Rgb63::FromLong(0x3F0015));
    EXPECT_EQ(video.Palette()[3], (platform::Rgb63{0x15, 0, 0x3F}));
    // The background colour is palette entry 0.
    video.SetBkColor({0, 0, 42});
    EXPECT_EQ(video.Palette()[0], (platform::Rgb63{0, 0, 42}));
    // Setting the graphics mode again puts back the default palette.
    ASSERT_TRUE(video.SetVideoMode(VideoMode::Graphics));
    EXPECT_EQ(video.Palette(), platform::kEgaDefaultPalette);
}

}  // namespace
