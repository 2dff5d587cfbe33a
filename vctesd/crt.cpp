// SPDX-License-Identifier: GPL-3.0-or-later

#include "vctesd/crt.h"

#include <cstdlib>
#include <string_view>

#include "platform/pc.h"

namespace vctesd {

namespace {

// Used only when PORTABLE is "T": each colour adapter with a monochrome kind becomes that kind,
// and every other code, CGA included, comes back unchanged.
int ColourToMono(int adapter) {
    switch (adapter) {
        case kAdapterEga:
            return kAdapterEgaMono;
        case kAdapterMcga:
            return kAdapterMcgaMono;
        case kAdapterVga:
            return kAdapterVgaMono;
        default:
            return adapter;
    }
}

// Turns the BIOS display combination code into one of the adapter codes; any code not listed here,
// and any negative code, gives CGA.
int AdapterFromDisplayCode(int code) {
    switch (code) {
        case 0:
            return kAdapterNone;
        case 1:
            return kAdapterMda;
        case 4:
            return kAdapterEga;
        case 5:
            return kAdapterEgaMono;
        case 7:
            return kAdapterVgaMono;
        case 8:
            return kAdapterVga;
        case 10:
        case 12:
            return kAdapterMcga;
        case 11:
            return kAdapterMcgaMono;
        default:
            return kAdapterCga;
    }
}

}  // namespace

// The sources are tried in a fixed order: the display combination code when it is not negative,
// then the EGA information, then the monochrome equipment flag with the Hercules probe. If none of
// them answers, the adapter is CGA. The PORTABLE conversion comes next, then the cell class, and
// the cell class picks both the cell height and the row count.
ScreenInfo DetectScreen(const platform::AdapterReport& report, const char* portable) {
    // Only the exact string "T" counts; "t", "TRUE" or an empty value leave the adapters as
    // detected.
    const bool isPortable = portable != nullptr && std::string_view(portable) == "T";
    ScreenInfo info;
    int adapter = kAdapterCga;
    if (report.displayCombination >= 0) {
        adapter = AdapterFromDisplayCode(report.displayCombination);
    } else if (report.egaInfo >= 0) {
        // An egaInfo of 0 means colour EGA; any other value that is not negative means monochrome
        // EGA.
        adapter = report.egaInfo == 0 ? kAdapterEga : kAdapterEgaMono;
    } else if (report.equipmentMono) {
        // A Hercules card shows itself by bit 7 of its status port changing.
        if (report.herculesId < 0) {
            adapter = kAdapterMda;
        } else {
            adapter = report.herculesId == 1 ? kAdapterHerculesPlus : kAdapterHercules;
        }
    }
    // The conversion comes before the cell class, so the monochrome kinds reach their own cases in
    // the switch below.
    if (isPortable) {
        adapter = ColourToMono(adapter);
    }
    info.videoAdapter = adapter;

    // The cell class indexes both kCellHeights and the columns of kRows: 0 gives 8 scan lines, 1
    // gives 14 and 2 gives 16.
    int cellClass = 0;
    switch (adapter) {
        case kAdapterCga:
        case kAdapterNone:
            cellClass = 0;
            break;
        case kAdapterHercules:
        case kAdapterHerculesPlus:
        case kAdapterMda:
            cellClass = 1;
            break;
        case kAdapterMcga:
        case kAdapterMcgaMono:
            cellClass = 2;
            break;
        default:  // EGA and VGA: the character height decides
            // Any character height other than 14 or 16 counts as 8. For example, VGA with height
            // 16 gives class 2, a 16-line cell and 25 rows; with height 8 it gives class 0 and 50
            // rows.
            cellClass = report.charHeight == 14 ? 1 : (report.charHeight == 16 ? 2 : 0);
            // On a portable, monochrome EGA and monochrome VGA keep a fixed class whatever
            // character height the BIOS reports.
            if (isPortable && adapter == kAdapterEgaMono) {
                cellClass = 1;
            } else if (isPortable && adapter == kAdapterVgaMono) {
                cellClass = 2;
            }
            break;
    }
    static constexpr int kCellHeights[3] = {8, 14, 16};
    info.cellHeight = kCellHeights[cellClass];

    // clang-format off
    static constexpr int kRows[11][3] = {
        {25, 25, 25},     // none
        {25, 255, 255},   // CGA
        {43, 25, 255},    // EGA
        {43, 25, 255},    // EGA mono
        {255, 25, 255},   // Hercules
        {255, 25, 255},   // Hercules Plus
        {255, 255, 25},   // MCGA
        {255, 255, 25},   // MCGA mono
        {255, 25, 255},   // MDA
        {50, 28, 25},     // VGA
        {50, 28, 25},     // VGA mono
    };
    // clang-format on
    info.rows = kRows[adapter][cellClass];
    // The columns come straight from the BIOS report. The buffer holds two bytes per cell, a
    // character and an attribute: 80 columns × 25 rows × 2 = 4000 bytes.
    info.columns = report.columns;
    info.bufferSize = info.rows * info.columns * 2;
    // Colour adapters use segment B800h and no display gives 0; every monochrome kind, Hercules
    // and MDA included, falls to B000h.
    switch (adapter) {
        case kAdapterCga:
        case kAdapterEga:
        case kAdapterMcga:
        case kAdapterVga:
            info.videoSegment = 0xB800;
            break;
        case kAdapterNone:
            info.videoSegment = 0;
            break;
        default:
            info.videoSegment = 0xB000;
            break;
    }
    const int h = info.cellHeight;
    info.underline = {h - 2, h - 1};
    info.block = {0, h - 1};
    info.hidden = {0x20, 0};
    return info;
}

// getenv returns null when PORTABLE is unset, and DetectScreen takes null as "not portable".
Crt::Crt(platform::Pc& pc)
    : pc_(pc), screen_(DetectScreen(pc.text.AdapterInfo(), std::getenv("PORTABLE"))) {}

// A rectangle that is off the screen or inverted is ignored: the old window and the cursor stay
// unchanged. The cursor is homed only when the window is accepted.
void Crt::SetWindow(int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > ScreenColumns() || bottom > ScreenRows() || left > right ||
        top > bottom) {
        return;
    }
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    GotoXY(1, 1);
}

// Window coordinates are turned into 1-based screen ones and then into the 0-based ones SetCursor
// takes. Example: in a window with left 10 and top 5, GotoXY(3, 2) gives column 12, row 6, so
// SetCursor(11, 5).
void Crt::GotoXY(int x, int y) {
    const int col = left_ + x - 1;
    const int row = top_ + y - 1;
    if (x < 1 || y < 1 || col > right_ || row > bottom_) {
        return;
    }
    pc_.text.SetCursor(col - 1, row - 1);
}

int Crt::ScreenX() const {
    return pc_.text.CursorCol() + 1;
}
int Crt::ScreenY() const {
    return pc_.text.CursorRow() + 1;
}
int Crt::WhereX() const {
    return ScreenX() - left_ + 1;
}
int Crt::WhereY() const {
    return ScreenY() - top_ + 1;
}

// On the bottom row of the window the window scrolls up one line, filled with the current
// attribute, and the cursor stays on that row. Otherwise the 1-based row, passed as a 0-based one,
// is the next row down.
void Crt::LineFeed() {
    const int row = ScreenY();
    if (row >= bottom_) {
        pc_.text.ScrollUp(top_ - 1, left_ - 1, bottom_ - 1, right_ - 1, 1, textAttr);
        pc_.text.SetCursor(ScreenX() - 1, bottom_ - 1);
    } else {
        pc_.text.SetCursor(ScreenX() - 1, row);
    }
}

// Characters go in one at a time. The right-edge column is written first and then wraps, so the
// window's last column holds text.
void Crt::Write(std::string_view cp437) {
    for (const char c : cp437) {
        if (c == '\r') {
            // CR moves only the column, to the window's left edge; the row is kept.
            pc_.text.SetCursor(left_ - 1, ScreenY() - 1);
            continue;
        }
        if (c == '\n') {
            LineFeed();
            continue;
        }
        pc_.text.SetCell(ScreenX() - 1, ScreenY() - 1, {static_cast<std::uint8_t>(c), textAttr});
        // The check comes after the write: writing into the right-edge column wraps to the left
        // edge and then feeds a line.
        if (ScreenX() >= right_) {
            pc_.text.SetCursor(left_ - 1, ScreenY() - 1);
            LineFeed();
        } else {
            // ScreenX() is 1-based, so passing it as the 0-based column moves the cursor one
            // column right.
            pc_.text.SetCursor(ScreenX(), ScreenY() - 1);
        }
    }
}

void Crt::ClrScr() {
    // A line count of 0 here, against 1 in LineFeed, covers the whole window at once; GotoXY then
    // puts the cursor at the window's top left.
    pc_.text.ScrollUp(top_ - 1, left_ - 1, bottom_ - 1, right_ - 1, 0, textAttr);
    GotoXY(1, 1);
}

void Crt::ClrEol() {
    // Only cells are written, never the cursor, so the cursor stays where it was.
    for (int col = ScreenX(); col <= right_; ++col) {
        pc_.text.SetCell(col - 1, ScreenY() - 1, {' ', textAttr});
    }
}

// An extended key takes two calls: the first returns 0 and keeps the scan code in pendingScan_ (-1
// means none), the second returns that scan code without waiting.
int Crt::ReadKey() {
    if (pendingScan_ >= 0) {
        const int scan = pendingScan_;
        pendingScan_ = -1;
        return scan;
    }
    const platform::BiosKey key = pc_.keyboard.ReadKey();
    // An ASCII byte of 0 or E0h marks an extended key; E0h with scan code 0 is the character
    // itself.
    if (key.ascii == 0 || key.ascii == 0xE0) {
        if (key.ascii == 0xE0 && key.scan == 0) {
            return key.ascii;  // the character E0h typed, not an enhanced key
        }
        pendingScan_ = key.scan;
        return 0;
    }
    return key.ascii;
}

void Crt::Delay(int ms) {
    pc_.clock.DelayMs(ms);
}

void Crt::SetCursorShape(platform::CursorShape shape) {
    pc_.text.SetCursorShape(shape);
}

platform::CursorShape Crt::CursorShape() const {
    return pc_.text.Shape();
}

// These two use 1-based screen coordinates, not window coordinates, and ignore the window.
platform::TextCell Crt::Cell(int col, int row) const {
    return pc_.text.Cell(col - 1, row - 1);
}

void Crt::SetCell(int col, int row, platform::TextCell cell) {
    pc_.text.SetCell(col - 1, row - 1, cell);
}

}  // namespace vctesd
