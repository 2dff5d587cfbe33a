// SPDX-License-Identifier: GPL-3.0-or-later
// The SVG recording of the adapter's drawing: what a renderer needs to show the same picture.

#include "platform/svg_drawing.h"

#include <gtest/gtest.h>

#include "platform/video.h"

namespace platform {
namespace {

class SvgDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        video.SetVideoMode(VideoMode::Graphics);
        video.SetRecorder(&svg);
    }
    std::string Document() const {
        return svg.Document(video.Width(), video.Height(), 2, video.Palette(), video.NumColors());
    }
    Video video{Adapter::Vga};
    SvgDrawing svg;
};

// A curve is drawn as one segment after the other: it stays one polyline through pixel
// centres, and a change of colour or style starts another.
TEST_F(SvgDrawingTest, JoinedSegmentsMakeOnePolyline) {
    video.SetColor(4);
    video.MoveTo(10, 20);
    video.LineTo(11, 25);
    video.LineTo(12, 22);
    video.LineTo(12, 22);  // a point on itself adds nothing
    video.SetColor(2);
    video.LineTo(13, 21);
    video.SetLineStyle(0xF0F0);
    video.MoveTo(0, 5);
    video.LineTo(50, 5);
    const std::string doc = Document();
    EXPECT_NE(doc.find("points=\"10.5,20.5 11.5,25.5 12.5,22.5\""), std::string::npos) << doc;
    EXPECT_NE(doc.find("points=\"12.5,22.5 13.5,21.5\""), std::string::npos);
    EXPECT_NE(doc.find("stroke-dasharray=\"4 4 4 4\""), std::string::npos);
    EXPECT_NE(doc.find("width=\"1280\" height=\"960\" viewBox=\"0 0 640 480\""),
              std::string::npos);
    EXPECT_EQ(svg.ElementCount(), 3U);
}

// Text is XML-escaped and in Unicode; leading blanks move the start; with PSet the cells'
// background is painted first; the screen being cleared forgets what was drawn before.
TEST_F(SvgDrawingTest, TextIsEscapedAndClearingForgets) {
    video.SetColor(1);
    video.Rectangle(true, 0, 0, 9, 9);
    video.ClearScreen();
    video.BeginText(8, 16, "  a<b&c \xE9", 14, 0, PutAction::PSet);
    video.EndText();
    const std::string doc = Document();
    EXPECT_NE(doc.find("<rect x=\"8\" y=\"16\" width=\"72\" height=\"8\" fill=\"#000000\"/>"),
              std::string::npos)
        << doc;
    EXPECT_NE(doc.find("<text x=\"24\" y=\"23\" textLength=\"56\""), std::string::npos);
    EXPECT_NE(doc.find(">a&lt;b&amp;c \xCE\x98</text>"), std::string::npos);
    EXPECT_EQ(doc.find("width=\"10\""), std::string::npos) << "the cleared rectangle stayed";
}

// Pixels of one row and colour make one run; an image put with PSet paints its zeros too.
TEST_F(SvgDrawingTest, PixelsAndImagesBecomeRuns) {
    video.SetColor(3);
    for (int x = 5; x < 9; ++x) {
        video.SetPixel(x, 7);
    }
    const std::array<std::uint8_t, 1> bits = {0xF0};
    video.PutImage(100, 50, ImageView{8, 1, 1, bits}, PutAction::PSet);
    const std::string doc = Document();
    EXPECT_NE(doc.find("<rect x=\"5\" y=\"7\" width=\"4\" height=\"1\""), std::string::npos);
    EXPECT_NE(doc.find("<rect x=\"100\" y=\"50\" width=\"4\" height=\"1\""), std::string::npos);
    EXPECT_NE(doc.find("<rect x=\"104\" y=\"50\" width=\"4\" height=\"1\" fill=\"#000000\""),
              std::string::npos);
}

// A square of pixels drawn row by row is one rectangle; a run that is wider, in another colour
// or not right below stays apart.
TEST_F(SvgDrawingTest, RowsOfTheSameRunMakeOneRectangle) {
    video.SetColor(5);
    for (int y = 10; y < 13; ++y) {
        for (int x = 20; x < 23; ++x) {
            video.SetPixel(x, y);
        }
    }
    for (int x = 20; x < 24; ++x) {
        video.SetPixel(x, 13);  // wider
    }
    video.SetColor(6);
    for (int x = 20; x < 24; ++x) {
        video.SetPixel(x, 14);  // another colour
    }
    video.SetPixel(30, 16);
    video.SetPixel(30, 18);  // a row skipped
    const std::string doc = Document();
    EXPECT_NE(doc.find("<rect x=\"20\" y=\"10\" width=\"3\" height=\"3\""), std::string::npos)
        << doc;
    EXPECT_NE(doc.find("<rect x=\"20\" y=\"13\" width=\"4\" height=\"1\""), std::string::npos);
    EXPECT_NE(doc.find("<rect x=\"20\" y=\"14\" width=\"4\" height=\"1\""), std::string::npos);
    EXPECT_NE(doc.find("<rect x=\"30\" y=\"16\" width=\"1\" height=\"1\""), std::string::npos);
    EXPECT_NE(doc.find("<rect x=\"30\" y=\"18\" width=\"1\" height=\"1\""), std::string::npos);
}

}  // namespace
}  // namespace platform
