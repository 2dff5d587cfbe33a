#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Text on both screens: the graphics text routine with the program's 8x8 font, the text-cell
// services of the 80x25 screen, the start-up title panel and the two status-line indicators.

#include <cstdint>
#include <string_view>

#include "platform/video.h"
#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

// Direction of graphics text: left to right; bottom to top with the glyphs turned a quarter
// turn counter-clockwise; top to bottom with upright glyphs.
enum class TextDirection { Right = 0, Up = 1, Down = 2 };

struct PixelPos {
    int x = 0;
    int y = 0;
};

// Draws `text` (code page 437, every character including trailing blanks) with its first
// character's top-left corner at (x, y), one 8x8 image per character put with `action`.
// `color` above the mode's highest colour number is drawn in that highest colour. Returns the
// position after the text: x + 8 per character to the right, y - 8 up, y + 8 down.
PixelPos GraphText(platform::Pc& pc,
                   int x,
                   int y,
                   std::string_view text,
                   platform::PutAction action,
                   int color,
                   TextDirection direction = TextDirection::Right);

// Text attributes used by the screens.
constexpr std::uint8_t kAttrBlackOnCyan = 48;
constexpr std::uint8_t kAttrGreenOnCyan = 58;
constexpr std::uint8_t kAttrGreyOnBlack = 7;

// Writes the characters from (column, row) with `attribute`, one cell after the other.
void WriteCells(
    platform::Pc& pc, int column, int row, std::string_view text, std::uint8_t attribute);
// Puts the cursor at (column, row) and writes through the BIOS teletype service.
void WriteTeletype(platform::Pc& pc, int column, int row, std::string_view text);
// Gives `count` cells from (column, row) the attribute, keeping their characters.
void RecolourCells(platform::Pc& pc, int column, int row, int count, std::uint8_t attribute);
void SetTextCursor(platform::Pc& pc, int column, int row);
// Sets the cursor shape; start <= end selects the adapter's standard underline instead.
// Start 32, end 12 hides the cursor.
void SetCursorShape(platform::Pc& pc, int startLine, int endLine);
void HideTextCursor(platform::Pc& pc);
// Block cursor in insert mode, underline otherwise.
void SetInsertCursorShape(platform::Pc& pc, bool insert);
// One line of a report on the text screen, through the BIOS teletype, ended by CR LF.
void TextLine(platform::Pc& pc, std::string_view text);
// Clears the 80x25 screen by scrolling the whole window.
void ClearTextScreen(platform::Pc& pc, std::uint8_t attribute = kAttrGreyOnBlack);

// The start-up panel: program name in block letters, what it is for, version and date, and
// the credit lines, black on cyan over rows 0..12.
void TitlePanel(platform::Pc& pc);

// Six characters naming the radiation: the anode with K-alpha/K-beta and the line, or the
// single wavelength typed by the user (F6.4).
FixedText<6> RadiationText(const ScanInfo& scan, const InputSettings& input);
// Draws the radiation indicator at (x, y) in `color`.
void DrawRadiationIndicator(platform::Pc& pc, const ViewerState& state, int x, int y, int color);
// Raw-data mode: the file name of each loaded plot at x = 104 k - 100 on row y in its colour.
void DrawPlotLegend(platform::Pc& pc, const ViewerState& state, int y);

}  // namespace viewer
