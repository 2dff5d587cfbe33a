#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The 80x25 colour text screen: cells of a code page 437 character and a PC attribute, the
// cursor, the BIOS teletype and scroll services and what the BIOS answers about the adapter.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/video.h"

namespace platform {

constexpr int kTextCols = 80;
constexpr int kTextRows = 25;

// A PC text attribute: low nibble foreground, high nibble background (bit 7 blinks unless
// blinking is switched off, then it brightens the background).
struct TextCell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const TextCell&, const TextCell&) = default;
};

// What the video BIOS answers about the adapter (used to detect the display kind).
struct AdapterReport {
    int displayCombination = -1;  // INT 10h AX=1A00h active display code; -1: not supported
    int egaInfo = -1;             // INT 10h AH=12h BL=10h: 0 colour, 1 mono; -1: no EGA BIOS
    bool equipmentMono = false;   // equipment word says 80x25 monochrome
    int herculesId = -1;          // bits 4-5 of port 3BAh on a Hercules card; -1: no Hercules
    int charHeight = 16;          // INT 10h AX=1130h: scan lines per character
    int biosMode = 3;             // INT 10h AH=0Fh: current mode
    int columns = kTextCols;      // INT 10h AH=0Fh: columns
};

// Cursor shape as the BIOS keeps it: start and end scan line; start with bit 5 set (0x20)
// hides the cursor.
struct CursorShape {
    int start = 6;
    int end = 7;
    friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

class TextScreen {
public:
    explicit TextScreen(Adapter adapter);

    // Direct access to the text video memory (2 bytes per cell, 80 cells per row). Positions
    // outside 80x25 are ignored (reads give a blank light-grey cell).
    TextCell Cell(int col, int row) const;
    void SetCell(int col, int row, TextCell cell);
    // Writes the characters one cell after the other from (col, row) with `attr`; stops at the
    // end of the screen. Does not move the cursor.
    void WriteCells(int col, int row, std::string_view cp437, std::uint8_t attr);
    // Gives `count` cells from (col, row) the attribute, keeping their characters.
    void Recolour(int col, int row, int count, std::uint8_t attr);
    // Whole rows of cells, row-major, for backends and snapshots.
    const std::array<TextCell, kTextCols * kTextRows>& Cells() const { return cells_; }

    // Cursor position (clamped to the screen).
    void SetCursor(int col, int row);
    int CursorCol() const { return cursorCol_; }
    int CursorRow() const { return cursorRow_; }
    // INT 10h AH=01h: the shape is stored as given (start with 0x20 hides the cursor).
    void SetCursorShape(CursorShape shape) { shape_ = shape; }
    CursorShape Shape() const { return shape_; }
    bool IsCursorVisible() const { return (shape_.start & 0x20) == 0; }
    // The adapter's standard shapes: underline (lines 6..7 colour, 12..13 monochrome) and block.
    CursorShape UnderlineShape() const;
    CursorShape BlockShape() const;

    // BIOS teletype (INT 10h AH=0Eh): writes the character at the cursor keeping the cell's
    // attribute and advances; CR, LF, BS and BEL (ignored here; the caller may beep) act as
    // controls; past the last row the screen scrolls up one line with the attribute of the
    // cell at the cursor.
    void Teletype(std::uint8_t ch);
    void TeletypeString(std::string_view cp437);
    // Teletype with an attribute for written characters, as the console output of DOS programs
    // that set a text colour does.
    void TeletypeAttr(std::uint8_t ch, std::uint8_t attr);

    // INT 10h AH=06h / 07h: scroll the window (inclusive corners) up / down by `lines`, filling
    // with blanks of `attr`; lines = 0 (or more than the height) clears the window.
    void ScrollUp(int top, int left, int bottom, int right, int lines, std::uint8_t attr);
    void ScrollDown(int top, int left, int bottom, int right, int lines, std::uint8_t attr);
    // Clears the whole screen to blanks of `attr` and homes the cursor.
    void Clear(std::uint8_t attr = 0x07);

    // INT 10h AX=1003h: bit 7 of the attribute blinks (true, the default) or brightens the
    // background (false).
    void SetBlink(bool on) { blink_ = on; }
    bool IsBlinkOn() const { return blink_; }

    AdapterReport AdapterInfo() const;

    // Back to the state after a text-mode set: cleared, cursor home, standard shape, blinking on.
    void Reset();

private:
    platform::Adapter adapter_;
    std::array<TextCell, kTextCols * kTextRows> cells_{};
    int cursorCol_ = 0;
    int cursorRow_ = 0;
    CursorShape shape_{};
    bool blink_ = true;
};

}  // namespace platform
