// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/text_services.h"

#include <array>
#include <string>

#include "fixedio/writing.h"
#include "platform/cp437.h"
#include "platform/fonts.h"
#include "platform/pc.h"

namespace viewer {
namespace {

constexpr int kMaxPlanes = 4;

// The panel as it is shown, rows 1..11, in UTF-8; converted to code page 437 when drawn.
// clang-format off
constexpr std::array<std::string_view, 11> kTitleRows = {
    "  ▓▓▓▓▓▓▓▓▓▓▓▓▓  Plot View Program for             Version 1.0   ▓▓▓▓▓▓▓▓▓▓▓▓  ",
    "  ▓▓▓▓▓▓▓▓▓▓▓  Rietveld Refinement Method           December 2026   ▓▓▓▓▓▓▓▓▓  ",
    "    ██████████   ▄████████▄   █████████▄   ██      ██   ██████   ██    ▄██▀    ",
    "        ██       ██▀    ▀██   ██      ██   ██      ██     ██     ██  ▄██▀      ",
    "        ██       ██      ██   ██▄▄▄▄▄██▀   ▀██    ██▀     ██     ██▄██▀        ",
    "        ██       ██      ██   ██▀▀▀███      ▀██  ██▀      ██     ███▀██▄       ",
    "        ██       ██▄    ▄██   ██    ▀██▄     ▀████▀       ██     ██   ▀██▄     ",
    "        ██       ▀████████▀   ██      ██      ▀██▀      ██████   ██     ▀██    ",
    "         ▓▓       ▓▓▓▓▓▓▓▓▓▓   ▓▓      ▓▓      ▓▓▓▓      ▓▓▓▓▓▓   ▓▓     ▓▓▓   ",
    "   X-ray and neutron powder diffraction: observed, calculated and difference   ",
    "     patterns, Bragg markers, cursor read-out, hard copy.  Free software.      ",
};
// clang-format on

constexpr int kPanelWidth = 79;

}  // namespace

PixelPos GraphText(platform::Pc& pc,
                   int x,
                   int y,
                   std::string_view text,
                   platform::PutAction action,
                   int color,
                   TextDirection direction) {
    // The colour is clamped into 0..NumColors()-1; in a 16-colour mode, 20 becomes 15 and -3
    // becomes 0.
    const int highest = pc.video.NumColors() - 1;
    if (color > highest) {
        color = highest;
    }
    if (color < 0) {
        color = 0;
    }
    // The plane count is the mode's bits per pixel, capped at kMaxPlanes, so the 32-byte image
    // buffer always fits. Colour bits at or above the plane count have no effect on the image.
    const int planes = pc.video.BitsPerPixel() < kMaxPlanes ? pc.video.BitsPerPixel() : kMaxPlanes;
    std::array<std::uint8_t, std::size_t{8} * kMaxPlanes> image{};
    pc.video.BeginText(x, y, text, color, static_cast<int>(direction), action);
    for (const char ch : text) {
        // The char goes through unsigned char so code page 437 bytes 128..255, such as the block
        // characters of the title panel, give positive offsets.
        const std::size_t glyphStart = static_cast<std::size_t>(static_cast<unsigned char>(ch)) * 8;
        std::array<std::uint8_t, 8> glyph{};
        for (std::size_t row = 0; row < 8; ++row) {
            glyph[row] = platform::kFont8x8[glyphStart + row];
        }
        if (direction == TextDirection::Up) {
            // A quarter turn counter-clockwise: glyph row i, column j goes to row 7 - j, column i.
            std::array<std::uint8_t, 8> turned{};
            // Row 0, column 0 (bit 0x80) lands in row 7, bit 0x80, so the glyph's top-left pixel
            // ends up bottom-left.
            for (int i = 0; i < 8; ++i) {
                for (int j = 0; j < 8; ++j) {
                    if ((glyph[static_cast<std::size_t>(i)] & (0x80U >> j)) != 0) {
                        turned[static_cast<std::size_t>(7 - j)] |=
                            static_cast<std::uint8_t>(0x80U >> i);
                    }
                }
            }
            glyph = turned;
        }
        // Bytes are interleaved as row * planes + plane. A plane gets the glyph row when its
        // colour bit is set and zero otherwise. For colour 5 (binary 0101) with 4 planes, planes 0
        // and 2 carry the glyph and planes 1 and 3 stay empty.
        for (std::size_t row = 0; row < 8; ++row) {
            for (int plane = 0; plane < planes; ++plane) {
                image[row * static_cast<std::size_t>(planes) + static_cast<std::size_t>(plane)] =
                    ((color >> plane) & 1) != 0 ? glyph[row] : std::uint8_t{0};
            }
        }
        // The view covers only the first 8 * planes bytes of the buffer.
        const platform::ImageView view{
            8, 8, planes,
            std::span<const std::uint8_t>(image.data(), 8 * static_cast<std::size_t>(planes))};
        // Each glyph is put with its top-left at (x, y), whatever the direction; the position
        // advances only after the put.
        pc.video.PutImage(x, y, view, action);
        switch (direction) {
            case TextDirection::Right:
                x += 8;
                break;
            case TextDirection::Up:
                y -= 8;
                break;
            case TextDirection::Down:
                y += 8;
                break;
        }
    }
    pc.video.EndText();
    // An empty string returns (x, y) unchanged, though BeginText and EndText are still called.
    return {x, y};
}

void WriteCells(
    platform::Pc& pc, int column, int row, std::string_view text, std::uint8_t attribute) {
    pc.text.WriteCells(column, row, text, attribute);
}

// The cursor is placed first because teletype output starts wherever the cursor is.
void WriteTeletype(platform::Pc& pc, int column, int row, std::string_view text) {
    pc.text.SetCursor(column, row);
    pc.text.TeletypeString(text);
}

void RecolourCells(platform::Pc& pc, int column, int row, int count, std::uint8_t attribute) {
    pc.text.Recolour(column, row, count, attribute);
}

// No position is set here, so consecutive calls stack report lines from the current cursor.
void TextLine(platform::Pc& pc, std::string_view text) {
    pc.text.TeletypeString(text);
    pc.text.TeletypeString("\r\n");
}

void SetTextCursor(platform::Pc& pc, int column, int row) {
    pc.text.SetCursor(column, row);
}

// Only start > end reaches the adapter as given, as with 32, 12 from HideTextCursor; equal or
// ascending lines such as 6, 7 become the standard underline.
void SetCursorShape(platform::Pc& pc, int startLine, int endLine) {
    if (startLine <= endLine) {
        pc.text.SetCursorShape(pc.text.UnderlineShape());
        return;
    }
    pc.text.SetCursorShape({startLine, endLine});
}

void HideTextCursor(platform::Pc& pc) {
    SetCursorShape(pc, 32, 12);
}

void SetInsertCursorShape(platform::Pc& pc, bool insert) {
    pc.text.SetCursorShape(insert ? pc.text.BlockShape() : pc.text.UnderlineShape());
}

void ClearTextScreen(platform::Pc& pc, std::uint8_t attribute) {
    // A line count of 0 over rows 0..kTextRows-1 and columns 0..kTextCols-1 makes the scroll blank
    // the whole screen in `attribute`.
    pc.text.ScrollUp(0, 0, platform::kTextRows - 1, platform::kTextCols - 1, 0, attribute);
}

// Row 0 and row 12 hold the blanks left by the clear, recoloured cyan, and rows 1..11 hold the
// title lines. Column 79 stays grey on black because the panel is only 79 cells wide.
void TitlePanel(platform::Pc& pc) {
    ClearTextScreen(pc, kAttrGreyOnBlack);
    RecolourCells(pc, 0, 0, kPanelWidth, kAttrBlackOnCyan);
    for (std::size_t i = 0; i < kTitleRows.size(); ++i) {
        // Conversion turns each multi-byte block character into one byte, so a row's length
        // changes. The resize pads it with blanks to exactly 79 cells, or cuts it there.
        std::string line = platform::Utf8ToCp437(kTitleRows[i]);
        line.resize(kPanelWidth, ' ');
        WriteCells(pc, 0, static_cast<int>(i) + 1, line, kAttrBlackOnCyan);
    }
    RecolourCells(pc, 0, 12, kPanelWidth, kAttrBlackOnCyan);
    // The readers report below the panel.
    SetTextCursor(pc, 0, 13);
}

// With no anode symbol the text is wavelength 1 as F6.4 (six characters, four decimals). Otherwise
// it is the symbol, " K", then two characters chosen by the line index; for example "Cu" with
// index 1 gives "Cu Kα1". Bytes 224 and 225 are the code page 437 characters the font draws.
FixedText<6> RadiationText(const ScanInfo& scan, const InputSettings& input) {
    FixedText<6> text;
    if (input.anodeSymbol.IsBlank()) {
        text.Assign(fixedio::FormatReal(fixedio::F(6, 4), scan.Wavelength(1)));
        return text;
    }
    constexpr char kAlpha = static_cast<char>(224);
    constexpr char kBeta = static_cast<char>(225);
    std::string s(input.anodeSymbol.View());
    s += " K";
    // Only the low two bits count, so an index of 5 selects the same line as 1.
    switch (scan.lineIndex & 3) {
        case 0:
            s += kAlpha;
            s += ' ';
            break;
        case 1:
            s += kAlpha;
            s += '1';
            break;
        case 2:
            s += kAlpha;
            s += '2';
            break;
        default:
            s += kBeta;
            s += '1';
            break;
    }
    text.Assign(s);
    return text;
}

void DrawRadiationIndicator(platform::Pc& pc, const ViewerState& state, int x, int y, int color) {
    const FixedText<6> text = RadiationText(state.scan, state.input);
    GraphText(pc, x, y, text.View(), platform::PutAction::PSet, color);
}

void DrawPlotLegend(platform::Pc& pc, const ViewerState& state, int y) {
    const int count = state.main.plotCount < kMaxRawPlots ? state.main.plotCount : kMaxRawPlots;
    for (int k = 1; k <= count; ++k) {
        // Plot k starts at x = 104 k - 100, so plot 1 is at 4, plot 2 at 108 and plot 3 at 212, 13
        // characters apart.
        GraphText(pc, 104 * k - 100, y, state.plots.PlotFileName(k).View(),
                  platform::PutAction::PSet, state.plots.PlotColor(k));
    }
}

}  // namespace viewer
