// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/text_screen.h"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

// Row-major offset into cells_, which callers check with OnScreen first. For example, column 5 of
// row 2 is 2 * 80 + 5 = 165.
std::size_t Index(int col, int row) {
    return static_cast<std::size_t>(row) * kTextCols + static_cast<std::size_t>(col);
}

bool OnScreen(int col, int row) {
    return col >= 0 && row >= 0 && col < kTextCols && row < kTextRows;
}

bool IsMono(Adapter adapter) {
    return adapter == Adapter::Hercules || adapter == Adapter::Mda;
}

// Clamps a scroll window to the screen and its line count to the window's height: 0, or more
// lines than the window holds, blank the whole window, as the BIOS does. False when nothing of
// the window is left.
bool FitScrollWindow(int& top, int& left, int& bottom, int& right, int& lines) {
    top = std::clamp(top, 0, kTextRows - 1);
    bottom = std::clamp(bottom, 0, kTextRows - 1);
    left = std::clamp(left, 0, kTextCols - 1);
    right = std::clamp(right, 0, kTextCols - 1);
    if (top > bottom || left > right) {
        return false;
    }
    // Both corners count: rows 3..7 give a height of 5, so lines = 0 or lines = 9 becomes 5 and
    // every row of the window is blanked.
    const int height = bottom - top + 1;
    if (lines <= 0 || lines > height) {
        lines = height;
    }
    return true;
}

}  // namespace

// Reset picks the cursor shape from adapter_, so adapter_ must be set in the initialiser list
// before Reset runs.
TextScreen::TextScreen(Adapter adapter) : adapter_(adapter) {
    Reset();
}

void TextScreen::Reset() {
    // Each cell becomes a space with attribute 0x07, the TextCell default.
    cells_.fill(TextCell{});
    cursorCol_ = 0;
    cursorRow_ = 0;
    shape_ = UnderlineShape();
    blink_ = true;
}

// Off-screen reads give a default blank cell instead of indexing outside cells_.
TextCell TextScreen::Cell(int col, int row) const {
    if (!OnScreen(col, row)) {
        return TextCell{};
    }
    return cells_[Index(col, row)];
}

void TextScreen::SetCell(int col, int row, TextCell cell) {
    if (OnScreen(col, row)) {
        cells_[Index(col, row)] = cell;
    }
}

// cells_ is one row-major array, so the text runs past the end of a row into the next one and
// stops only after the last cell of row 24. Only the starting position is checked.
void TextScreen::WriteCells(int col, int row, std::string_view cp437, std::uint8_t attr) {
    if (!OnScreen(col, row)) {
        return;
    }
    std::size_t index = Index(col, row);
    for (const char c : cp437) {
        if (index >= cells_.size()) {
            break;
        }
        cells_[index++] = {static_cast<std::uint8_t>(c), attr};
    }
}

// A count of 0 or less changes nothing. As in WriteCells, the run continues into the following
// rows.
void TextScreen::Recolour(int col, int row, int count, std::uint8_t attr) {
    if (!OnScreen(col, row)) {
        return;
    }
    std::size_t index = Index(col, row);
    for (int i = 0; i < count && index < cells_.size(); ++i) {
        cells_[index++].attr = attr;
    }
}

// Out-of-range positions are pinned to the nearest edge, so (100, -2) becomes (79, 0).
void TextScreen::SetCursor(int col, int row) {
    cursorCol_ = std::clamp(col, 0, kTextCols - 1);
    cursorRow_ = std::clamp(row, 0, kTextRows - 1);
}

CursorShape TextScreen::UnderlineShape() const {
    return IsMono(adapter_) ? CursorShape{12, 13} : CursorShape{6, 7};
}

CursorShape TextScreen::BlockShape() const {
    return IsMono(adapter_) ? CursorShape{0, 13} : CursorShape{0, 7};
}

void TextScreen::TeletypeAttr(std::uint8_t ch, std::uint8_t attr) {
    switch (ch) {
        // CR only returns to column 0 and LF only moves down, so a DOS-style new line needs both.
        case '\r':
            cursorCol_ = 0;
            return;
        case '\n':
            break;
        case '\b':
            if (cursorCol_ > 0) {
                --cursorCol_;
            }
            return;
        // BEL (7) neither writes nor moves the cursor.
        case 7:
            return;
        default:
            // The cursor is kept on the screen by the clamps, the guarded backspace and the wrap
            // below, so the cell is written without a bounds check.
            cells_[Index(cursorCol_, cursorRow_)] = {ch, attr};
            // Writing at column 79 makes the column 80, which wraps to column 0 and falls through
            // to the line feed.
            if (++cursorCol_ < kTextCols) {
                return;
            }
            cursorCol_ = 0;
            break;
    }
    // Line feed (or wrap): next row, scrolling at the bottom with the attribute under the cursor.
    if (cursorRow_ < kTextRows - 1) {
        ++cursorRow_;
        return;
    }
    // After a wrap the column is already 0, so the fill attribute comes from column 0 of the
    // bottom row. The cursor stays on that last row.
    const std::uint8_t fill = cells_[Index(cursorCol_, cursorRow_)].attr;
    ScrollUp(0, 0, kTextRows - 1, kTextCols - 1, 1, fill);
}

void TextScreen::Teletype(std::uint8_t ch) {
    // The attribute already in the cell under the cursor is reused, so the character takes on the
    // colour that position had.
    TeletypeAttr(ch, cells_[Index(cursorCol_, cursorRow_)].attr);
}

void TextScreen::TeletypeString(std::string_view cp437) {
    for (const char c : cp437) {
        Teletype(static_cast<std::uint8_t>(c));
    }
}

void TextScreen::ScrollUp(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
    if (!FitScrollWindow(top, left, bottom, right, lines)) {
        return;
    }
    // Rows are copied top to bottom, so each source row below is read before it is overwritten.
    for (int row = top; row <= bottom; ++row) {
        const int from = row + lines;
        for (int col = left; col <= right; ++col) {
            cells_[Index(col, row)] =
                from <= bottom ? cells_[Index(col, from)] : TextCell{' ', attr};
        }
    }
}

void TextScreen::ScrollDown(
    int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
    if (!FitScrollWindow(top, left, bottom, right, lines)) {
        return;
    }
    // Bottom to top for the same reason: the source row lies above the destination row.
    for (int row = bottom; row >= top; --row) {
        const int from = row - lines;
        for (int col = left; col <= right; ++col) {
            cells_[Index(col, row)] = from >= top ? cells_[Index(col, from)] : TextCell{' ', attr};
        }
    }
}

void TextScreen::Clear(std::uint8_t attr) {
    // A line count of 0 makes FitScrollWindow blank all 25 rows with attr.
    ScrollUp(0, 0, kTextRows - 1, kTextCols - 1, 0, attr);
    cursorCol_ = 0;
    cursorRow_ = 0;
}

// Fields not set here keep the AdapterReport defaults. On EGA displayCombination stays -1, and on
// MDA herculesId stays -1.
AdapterReport TextScreen::AdapterInfo() const {
    AdapterReport report;
    switch (adapter_) {
        case platform::Adapter::Vga:
            report.displayCombination = 8;
            report.egaInfo = 0;
            report.charHeight = 16;
            report.biosMode = 3;
            break;
        case platform::Adapter::Ega:
            report.egaInfo = 0;
            report.charHeight = 14;
            report.biosMode = 3;
            break;
        case platform::Adapter::Hercules:
            report.equipmentMono = true;
            report.herculesId = 0;
            report.charHeight = 14;
            report.biosMode = 7;
            break;
        case platform::Adapter::Mda:
            report.equipmentMono = true;
            report.charHeight = 14;
            report.biosMode = 7;
            break;
    }
    return report;
}

}  // namespace platform
