#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The console services the form toolkit is built on, as a DOS text-mode console offered them:
// an output window whose cursor is addressed in window coordinates, a current text attribute,
// writes that wrap at the window's right edge and scroll it at the bottom, key reads that give
// an extended key as 0 followed by its scan code, and delays. Also what the toolkit finds out
// about the screen at start-up.

#include <cstdint>
#include <string_view>

#include "platform/text_screen.h"

namespace platform {
class Pc;
}

namespace vctesd {

// Display adapter codes of the screen detection.
constexpr int kAdapterNone = 0;
constexpr int kAdapterCga = 1;
constexpr int kAdapterEga = 2;
constexpr int kAdapterEgaMono = 3;
constexpr int kAdapterHercules = 4;
constexpr int kAdapterHerculesPlus = 5;
constexpr int kAdapterMcga = 6;
constexpr int kAdapterMcgaMono = 7;
constexpr int kAdapterMda = 8;
constexpr int kAdapterVga = 9;
constexpr int kAdapterVgaMono = 10;

struct ScreenInfo {
    int videoAdapter = kAdapterVga;
    int cellHeight = 16;  // scan lines of a character cell
    int columns = 80;
    int rows = 25;  // 255 for a combination of adapter and cell height that cannot be
    int bufferSize = 80 * 25 * 2;
    int videoSegment = 0xB800;  // 0 when there is no display
    platform::CursorShape underline{14, 15};
    platform::CursorShape block{0, 15};
    platform::CursorShape hidden{0x20, 0};
};

// Screen detection from what the video BIOS answers. `portable` is the value of the PORTABLE
// environment variable (null when unset): exactly "T" treats colour adapters as their
// monochrome kind, as on a portable with a monochrome panel.
ScreenInfo DetectScreen(const platform::AdapterReport& report, const char* portable);

class Crt {
public:
    // Detects the screen once (the PORTABLE variable included).
    explicit Crt(platform::Pc& pc);

    const ScreenInfo& Screen() const { return screen_; }

    // The output window, 1-based inclusive screen corners; the cursor goes to its top left.
    void SetWindow(int left, int top, int right, int bottom);
    int WindowLeft() const { return left_; }
    int WindowTop() const { return top_; }
    int WindowRight() const { return right_; }
    int WindowBottom() const { return bottom_; }

    // Cursor in window coordinates, 1-based; positions outside the window are ignored.
    void GotoXY(int x, int y);
    int WhereX() const;
    int WhereY() const;
    // Cursor in screen coordinates, 1-based.
    int ScreenX() const;
    int ScreenY() const;

    // Writes code page 437 text with the current attribute at the cursor. CR goes to the
    // window's left edge, LF one line down; past the right edge the text wraps, past the bottom
    // the window scrolls up.
    void Write(std::string_view cp437);
    void WriteLn() { Write("\r\n"); }
    // Clears the window with the current attribute and homes the cursor.
    void ClrScr();
    // Clears from the cursor to the window's right edge; the cursor stays.
    void ClrEol();

    std::uint8_t textAttr = 0x07;
    // Sets the foreground (low nibble) of the current attribute.
    void TextColor(int color) {
        textAttr = static_cast<std::uint8_t>((textAttr & 0xF0) | (color & 0x0F));
    }

    // The next key: an ordinary key's character, or 0 for an extended key whose scan code the
    // following call returns. Waits for a key.
    int ReadKey();
    void Delay(int ms);

    void SetCursorShape(platform::CursorShape shape);
    platform::CursorShape CursorShape() const;

    // Direct access to the text video memory, 1-based screen positions.
    platform::TextCell Cell(int col, int row) const;
    void SetCell(int col, int row, platform::TextCell cell);

    int ScreenColumns() const { return platform::kTextCols; }
    int ScreenRows() const { return platform::kTextRows; }

private:
    void LineFeed();

    platform::Pc& pc_;
    ScreenInfo screen_;
    int left_ = 1;
    int top_ = 1;
    int right_ = platform::kTextCols;
    int bottom_ = platform::kTextRows;
    int pendingScan_ = -1;
};

}  // namespace vctesd
