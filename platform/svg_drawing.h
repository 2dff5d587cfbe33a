#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics screen as an SVG picture: the drawing operations of the video adapter recorded
// as they happen (lines joined into polylines, filled rectangles, images and single pixels as
// runs of squares, text as text) and written out in the screen's colours. The picture shows
// what the pixels show, at any size.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video.h"

namespace platform {

class SvgDrawing final : public DrawingRecorder {
public:
    void Cleared() override;
    void Line(int x0, int y0, int x1, int y1, int color, std::uint16_t style) override;
    void Fill(int x1, int y1, int x2, int y2, int color) override;
    void Pixel(int x, int y, int color) override;
    void Image(int x, int y, const ImageView& image, PutAction action, int planes) override;
    void Text(int x,
              int y,
              std::string_view text,
              int color,
              int direction,
              PutAction action) override;

    // The document for a screen of width x height pixels shown `scale` times as large, with
    // the palette of the mode (numColors entries used).
    std::string Document(int width,
                         int height,
                         int scale,
                         const std::array<Rgb63, 16>& palette,
                         int numColors) const;

    std::size_t ElementCount() const { return elements_.size(); }

private:
    enum class Kind : std::uint8_t { Polyline, Rect, Text };
    struct Element {
        Kind kind = Kind::Rect;
        std::uint8_t color = 0;
        std::uint8_t direction = 0;
        std::uint16_t style = 0xFFFF;
        int x = 0, y = 0, w = 0, h = 0;  // Rect; Text: the start
        std::vector<int> points;         // Polyline: x, y, x, y, ...
        std::string text;                // code page 437
    };
    void AddRect(int x, int y, int w, int h, int color);

    std::vector<Element> elements_;
};

}  // namespace platform
