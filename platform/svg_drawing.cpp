// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/svg_drawing.h"

#include <algorithm>
#include <charconv>

#include "platform/cp437.h"

namespace platform {

namespace {

// Writes `value` in decimal through std::to_chars; 16 chars hold any int, sign included.
void AppendInt(std::string& out, int value) {
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// A pixel's centre: lines of one pixel's width then cover exactly the pixels the adapter sets.
void AppendCentre(std::string& out, int value) {
    // Writes value + 0.5. Negative values need care because the fraction must carry the right
    // sign: -1 gives "-0.5" (−(−1)−1 = 0), 0 gives "0.5", 3 gives "3.5".
    if (value < 0) {
        // -3 + 0.5 is -2.5
        out += '-';
        AppendInt(out, -value - 1);
    } else {
        AppendInt(out, value);
    }
    out += ".5";
}

// Writes "#rrggbb". The index is masked to 0..15, and each 6-bit channel is widened by Channel8
// before being split into two hex nibbles.
void AppendColor(std::string& out, const std::array<Rgb63, 16>& palette, int index) {
    static constexpr std::string_view kHex = "0123456789abcdef";
    const Rgb63 c = palette[static_cast<std::size_t>(index & 15)];
    out += '#';
    for (const std::uint8_t v63 : {c.r, c.g, c.b}) {
        const std::uint8_t v = Channel8(v63);
        out += kHex[v >> 4U];
        out += kHex[v & 15U];
    }
}

// The mask as dash and gap lengths from its bit 15 on; "" for a solid line.
std::string DashArray(std::uint16_t style) {
    // Walks the mask from bit 15 down, counting runs of equal bits and writing each run's length.
    // The list always starts with a dash, so a mask that starts with a gap gets a dash of 0 first.
    // For example 0xF0F0 gives "4 4 4 4", and 0x0FFF gives "0 4 12" and then " 0".
    if (style == 0xFFFF) {
        return {};
    }
    std::string out;
    bool on = true;
    int run = 0;
    for (int bit = 15; bit >= 0; --bit) {
        const bool set = ((style >> static_cast<unsigned>(bit)) & 1U) != 0;
        if (set != on) {
            if (!out.empty()) {
                out += ' ';
            }
            AppendInt(out, run);
            on = set;
            run = 0;
        }
        ++run;
    }
    if (!out.empty()) {
        out += ' ';
    }
    AppendInt(out, run);
    if (!on) {
        return out;  // ends in a gap: dash, gap, ... pairs are complete
    }
    // Ends in a dash: the mask repeats, so the last dash joins the first.
    out += " 0";
    return out;
}

// Converts each code page 437 byte to Unicode and writes it as UTF-8. &, < and > are escaped so
// the text stays well-formed XML content.
void AppendText(std::string& out, std::string_view cp437) {
    for (const char ch : cp437) {
        const char32_t cp = Cp437ToUnicode(static_cast<std::uint8_t>(ch));
        switch (cp) {
            case U'&':
                out += "&amp;";
                break;
            case U'<':
                out += "&lt;";
                break;
            case U'>':
                out += "&gt;";
                break;
            default:
                // XML has no place for the C0 controls; they show as blanks.
                AppendUtf8(out, cp < 0x20 ? U' ' : cp);
                break;
        }
    }
}

}  // namespace

// Once the screen is cleared, nothing drawn before can show, so every recorded element is dropped.
// Document's background rectangle in colour 0 then stands for the cleared screen.
void SvgDrawing::Cleared() {
    elements_.clear();
}

// Only merges with the element recorded just before. For example, pixels (5,2) then (6,2) in the
// same colour become one rectangle at x 5 with width 2. Runs that sit in a column are joined
// later, in Document.
void SvgDrawing::AddRect(int x, int y, int w, int h, int color) {
    if (!elements_.empty()) {
        Element& last = elements_.back();
        // Pixels of a row in one colour make one run.
        if (last.kind == Kind::Rect && last.color == color && last.h == 1 && h == 1 &&
            last.y == y && last.x + last.w == x) {
            last.w += w;
            return;
        }
    }
    Element e;
    e.kind = Kind::Rect;
    e.color = static_cast<std::uint8_t>(color);
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    elements_.push_back(std::move(e));
}

// A segment that starts where the last polyline ended, with the same colour and style, extends
// that polyline. A zero-length continuation adds no point. A standalone zero-length line is
// recorded as a single pixel.
void SvgDrawing::Line(int x0, int y0, int x1, int y1, int color, std::uint16_t style) {
    if (style == 0) {
        return;  // a mask without bits draws nothing
    }
    if (!elements_.empty()) {
        Element& last = elements_.back();
        const std::size_t n = last.points.size();
        if (last.kind == Kind::Polyline && last.color == color && last.style == style && n >= 2 &&
            last.points[n - 2] == x0 && last.points[n - 1] == y0) {
            if (x1 != x0 || y1 != y0) {
                last.points.push_back(x1);
                last.points.push_back(y1);
            }
            return;
        }
    }
    if (x0 == x1 && y0 == y1) {
        AddRect(x0, y0, 1, 1, color);
        return;
    }
    Element e;
    e.kind = Kind::Polyline;
    e.color = static_cast<std::uint8_t>(color);
    e.style = style;
    e.points = {x0, y0, x1, y1};
    elements_.push_back(std::move(e));
}

// The corners are inclusive, so (2,3)-(5,3) becomes a rectangle 4 wide and 1 high.
void SvgDrawing::Fill(int x1, int y1, int x2, int y2, int color) {
    AddRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1, color);
}

void SvgDrawing::Pixel(int x, int y, int color) {
    AddRect(x, y, 1, 1, color);
}

// Each image row holds `image.planes` plane rows of bpr bytes, one after another. Bit 7 of a byte
// is the leftmost of its 8 pixels, and plane p supplies bit p of the colour. Planes beyond
// `planes` are ignored.
void SvgDrawing::Image(int x, int y, const ImageView& image, PutAction action, int planes) {
    const int bpr = image.BytesPerPlaneRow();
    const int used = std::min(image.planes, planes);
    const int mask = (1 << planes) - 1;
    for (int row = 0; row < image.height; ++row) {
        const std::size_t rowStart =
            static_cast<std::size_t>(row) * static_cast<std::size_t>(image.planes * bpr);
        for (int col = 0; col < image.width; ++col) {
            int v = 0;
            for (int p = 0; p < used; ++p) {
                const std::uint8_t byte =
                    image.bytes[rowStart + static_cast<std::size_t>(p * bpr + col / 8)];
                v |= ((byte >> (7 - col % 8)) & 1) << p;
            }
            // What the pixel becomes where that does not depend on what was under it.
            switch (action) {
                case PutAction::PSet:
                    AddRect(x + col, y + row, 1, 1, v);
                    break;
                case PutAction::PReset:
                    // PReset inverts only the bits of the screen's planes. With 2 planes, v = 1
                    // becomes ~1 & 3 = 2.
                    AddRect(x + col, y + row, 1, 1, ~v & mask);
                    break;
                case PutAction::And:
                    // ANDing with 0 gives 0 whatever was underneath. Every other And result
                    // depends on the screen, so nothing is recorded for it.
                    if (v == 0) {
                        AddRect(x + col, y + row, 1, 1, 0);
                    }
                    break;
                case PutAction::Or:
                case PutAction::Xor:
                    // A zero pixel leaves the screen as it was under Or and Xor, so only nonzero
                    // pixels are recorded, in their own colour.
                    if (v != 0) {
                        AddRect(x + col, y + row, 1, 1, v);
                    }
                    break;
            }
        }
    }
}

void SvgDrawing::Text(
    int x, int y, std::string_view text, int color, int direction, PutAction action) {
    if (text.empty()) {
        return;
    }
    // Each glyph takes an 8-pixel cell along the direction of writing.
    const int length = 8 * static_cast<int>(text.size());
    if (action == PutAction::PSet) {
        // The glyphs' cells are set whole: their background is colour 0.
        switch (direction) {
            // Direction 1 runs upward from the first glyph at y, so its cells span from y − length
            // + 8 down to y + 8.
            case 1:
                AddRect(x, y - length + 8, 8, length, 0);
                break;
            case 2:
                AddRect(x, y, 8, length, 0);
                break;
            default:
                AddRect(x, y, length, 8, 0);
                break;
        }
    }
    // Leading and trailing blanks only paint the background.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return;
    }
    const std::size_t last = text.find_last_not_of(' ');
    // Moves the start past the leading blanks. With "  AB " at x 10 and direction 0, the
    // background covers x 10 with width 40, and "AB" starts at x 26. Direction 1 moves the start
    // up; direction 2 moves it down.
    const int skipped = 8 * static_cast<int>(first);
    Element e;
    e.kind = Kind::Text;
    e.color = static_cast<std::uint8_t>(color);
    e.direction = static_cast<std::uint8_t>(direction);
    e.x = direction == 0 ? x + skipped : x;
    e.y = direction == 1 ? y - skipped : (direction == 2 ? y + skipped : y);
    e.text = std::string(text.substr(first, last - first + 1));
    elements_.push_back(std::move(e));
}

std::string SvgDrawing::Document(int width,
                                 int height,
                                 int scale,
                                 const std::array<Rgb63, 16>& palette,
                                 int numColors) const {
    // Used as a bit mask: 16 colours give 15, 4 give 3, and 0 or 1 give 0, which folds every
    // colour onto palette entry 0.
    const int colorMask = std::max(numColors, 1) - 1;
    std::string out;
    out.reserve(256 + elements_.size() * 48);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    out += " width=\"";
    // The width and height are scaled, but the viewBox stays in screen pixels, so every element's
    // coordinates are written in pixels.
    AppendInt(out, width * scale);
    out += "\" height=\"";
    AppendInt(out, height * scale);
    out += "\" viewBox=\"0 0 ";
    AppendInt(out, width);
    out += ' ';
    AppendInt(out, height);
    out += "\" shape-rendering=\"crispEdges\">\n<rect width=\"";
    AppendInt(out, width);
    out += "\" height=\"";
    AppendInt(out, height);
    out += "\" fill=\"";
    // The background rectangle comes first, and elements follow in recorded order, so later
    // drawing covers earlier drawing just as it did on the screen.
    AppendColor(out, palette, 0);
    // In the group, fill "none" keeps polylines unfilled, and the square caps make a line cover
    // the whole pixel at each end.
    out += "\"/>\n<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\""
           " font-family=\"monospace\" font-size=\"9\">\n";
    for (std::size_t k = 0; k < elements_.size(); ++k) {
        const Element& e = elements_[k];
        const int color = e.color & colorMask;
        switch (e.kind) {
            case Kind::Polyline: {
                out += "<polyline stroke=\"";
                AppendColor(out, palette, color);
                if (const std::string dashes = DashArray(e.style); !dashes.empty()) {
                    // Dashed lines switch to butt caps so that each dash covers exactly as many
                    // pixels as its run in the mask.
                    out += "\" stroke-linecap=\"butt\" stroke-dasharray=\"";
                    out += dashes;
                }
                out += "\" points=\"";
                for (std::size_t i = 0; i + 1 < e.points.size(); i += 2) {
                    if (i != 0) {
                        out += ' ';
                    }
                    // Points are written as pixel centres, so a stroke 1 pixel wide covers exactly
                    // that pixel row or column.
                    AppendCentre(out, e.points[i]);
                    out += ',';
                    AppendCentre(out, e.points[i + 1]);
                }
                out += "\"/>\n";
                break;
            }
            case Kind::Rect: {
                // Runs of the same columns on the rows just below, next in the drawing (a
                // point's square or an error bar, drawn row by row), make one rectangle.
                int rows = e.h;
                // Consumes the following elements by advancing k. For example, single pixels drawn
                // at (3,4), (3,5) and (3,6) become one rectangle at y 4 with height 3.
                while (k + 1 < elements_.size()) {
                    const Element& below = elements_[k + 1];
                    if (below.kind != Kind::Rect || (below.color & colorMask) != color ||
                        below.x != e.x || below.w != e.w || below.y != e.y + rows) {
                        break;
                    }
                    rows += below.h;
                    ++k;
                }
                out += "<rect x=\"";
                AppendInt(out, e.x);
                out += "\" y=\"";
                AppendInt(out, e.y);
                out += "\" width=\"";
                AppendInt(out, e.w);
                out += "\" height=\"";
                AppendInt(out, rows);
                out += "\" fill=\"";
                AppendColor(out, palette, color);
                out += "\"/>\n";
                break;
            }
            case Kind::Text: {
                // textLength with spacingAndGlyphs stretches the 9-unit monospace font to exactly
                // 8 pixels per glyph. The baseline at y + 7 keeps the glyphs inside their 8-pixel
                // cells.
                const int length = 8 * static_cast<int>(e.text.size());
                if (e.direction == 2) {
                    // Upright glyphs one under the other: one text per glyph.
                    for (std::size_t i = 0; i < e.text.size(); ++i) {
                        if (e.text[i] == ' ') {
                            continue;
                        }
                        out += "<text x=\"";
                        AppendInt(out, e.x);
                        out += "\" y=\"";
                        // Glyph i sits in the cell starting at y + 8i. Blanks are skipped because
                        // the text itself paints no background.
                        AppendInt(out, e.y + 8 * static_cast<int>(i) + 7);
                        out += "\" textLength=\"8\" lengthAdjust=\"spacingAndGlyphs\" fill=\"";
                        AppendColor(out, palette, color);
                        out += "\">";
                        AppendText(out, e.text.substr(i, 1));
                        out += "</text>\n";
                    }
                    break;
                }
                out += "<text ";
                if (e.direction == 1) {
                    // Read from bottom to top: the first glyph's bottom-left corner is the start.
                    out += "transform=\"translate(";
                    AppendInt(out, e.x);
                    out += ' ';
                    AppendInt(out, e.y + 8);
                    out += ") rotate(-90)\" x=\"0\" y=\"7";
                } else {
                    out += "x=\"";
                    AppendInt(out, e.x);
                    out += "\" y=\"";
                    AppendInt(out, e.y + 7);
                }
                out += "\" textLength=\"";
                AppendInt(out, length);
                out += "\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\" fill=\"";
                AppendColor(out, palette, color);
                out += "\">";
                AppendText(out, e.text);
                out += "</text>\n";
                break;
            }
        }
    }
    // Closes the group and the svg element that were opened above.
    out += "</g>\n</svg>\n";
    return out;
}

}  // namespace platform
