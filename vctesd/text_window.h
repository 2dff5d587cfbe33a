#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Framed text windows that save what lies under them, cast a shadow, and give their interior
// to the console as its output window while they are shown.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_screen.h"

namespace vctesd {

class Crt;

struct WindowStyle {
    std::uint8_t textAttr = 0x79;
    // Top-left, top, top-right, left, right, bottom-left, bottom, bottom-right (CP437); a
    // shorter text is filled with blanks.
    std::string frame = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC";
    std::uint8_t frameAttr = 0x79;
    std::string title;   // empty: none
    int titleAlign = 1;  // 0 left, 1 centred, 2 right
    std::uint8_t titleAttr = 0x7F;
    std::string bottomText;
    int bottomAlign = 1;
    std::uint8_t bottomAttr = 0x7F;
    std::uint8_t hotKeyColor = 0x04;  // only the foreground is taken
    std::uint8_t highlightAttr = 0x0E;
};

class TextWindow {
public:
    TextWindow(Crt& crt, int width, int height, const WindowStyle& style);

    // Shows the window with its top-left corner at the cursor, moved up or left to stay on the
    // screen. Nothing happens when it is shown already.
    void Show();
    // Puts back what lay under the window and the opener's window, attribute, cursor and cursor
    // shape.
    void Close();
    // Restores the opener's window, attribute, cursor and shape but leaves the window on the
    // screen; what lay under it is forgotten.
    void Release();

    // Corners, 1-based screen positions; before the first show they hold 0, 0, height, width.
    int Top() const { return top_; }
    int Left() const { return left_; }
    int Bottom() const { return bottom_; }
    int Right() const { return right_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const WindowStyle& Style() const { return style_; }
    Crt& Console() { return crt_; }

private:
    struct ShadowCell {
        int col;
        int row;
        std::uint8_t attr;
    };
    void WriteAligned(int row, const std::string& text, int align, std::uint8_t attr);
    void RestoreOpener();

    Crt& crt_;
    WindowStyle style_;
    int width_;
    int height_;
    int top_ = 0;
    int left_ = 0;
    int bottom_;
    int right_;
    bool isShown_ = false;
    // The opener's state.
    int openerLeft_ = 1;
    int openerTop_ = 1;
    int openerRight_ = 1;
    int openerBottom_ = 1;
    std::uint8_t openerAttr_ = 0x07;
    int openerX_ = 1;
    int openerY_ = 1;
    platform::CursorShape openerShape_{};
    std::vector<platform::TextCell> saved_;
    std::vector<ShadowCell> shadow_;
};

}  // namespace vctesd
