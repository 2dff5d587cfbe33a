// SPDX-License-Identifier: GPL-3.0-or-later

#include "vctesd/text_window.h"

#include <string>

#include "vctesd/crt.h"

namespace vctesd {

// Until Show, right_ and bottom_ hold the size. The frame string is padded with spaces to 8
// characters, so indexes 0..7 are always valid; a short frame string draws blanks for the missing
// parts.
TextWindow::TextWindow(Crt& crt, int width, int height, const WindowStyle& style)
    : crt_(crt), style_(style), width_(width), height_(height), bottom_(height), right_(width) {
    style_.frame.resize(8, ' ');
}

void TextWindow::Show() {
    if (isShown_) {
        return;
    }
    // The opener's window, attribute, cursor position and cursor shape are restored by Close and
    // Release.
    openerLeft_ = crt_.WindowLeft();
    openerTop_ = crt_.WindowTop();
    openerRight_ = crt_.WindowRight();
    openerBottom_ = crt_.WindowBottom();
    openerAttr_ = crt_.textAttr;
    openerX_ = crt_.WhereX();
    openerY_ = crt_.WhereY();
    openerShape_ = crt_.CursorShape();

    // Top-left at the cursor; moved up or left so that the window ends on the last row or
    // column rather than off the screen.
    left_ = crt_.ScreenX();
    top_ = crt_.ScreenY();
    // For example, a 70-column window at column 20 of an 80-column screen would end at 89, so
    // left_ becomes 80 - 70 + 1 = 11. A window wider than the screen is then pinned to column 1
    // and its right edge cut at the last column.
    if (left_ + width_ - 1 > crt_.ScreenColumns()) {
        left_ = crt_.ScreenColumns() - width_ + 1;
    }
    if (top_ + height_ - 1 > crt_.ScreenRows()) {
        top_ = crt_.ScreenRows() - height_ + 1;
    }
    left_ = left_ < 1 ? 1 : left_;
    top_ = top_ < 1 ? 1 : top_;
    right_ = left_ + width_ - 1;
    bottom_ = top_ + height_ - 1;
    right_ = right_ > crt_.ScreenColumns() ? crt_.ScreenColumns() : right_;
    bottom_ = bottom_ > crt_.ScreenRows() ? crt_.ScreenRows() : bottom_;

    crt_.SetWindow(1, 1, crt_.ScreenColumns(), crt_.ScreenRows());
    // Screen cells under the window are saved row by row, left to right; Close puts them back in
    // the same order.
    saved_.clear();
    for (int row = top_; row <= bottom_; ++row) {
        for (int col = left_; col <= right_; ++col) {
            saved_.push_back(crt_.Cell(col, row));
        }
    }

    // Frame indexes: 0 top-left, 1 top, 2 top-right, 3 left, 4 right, 5 bottom-left, 6 bottom, 7
    // bottom-right.
    const std::string& f = style_.frame;
    const auto frameCell = [this](char c) {
        return platform::TextCell{static_cast<std::uint8_t>(c), style_.frameAttr};
    };
    crt_.SetCell(left_, top_, frameCell(f[0]));
    crt_.SetCell(right_, top_, frameCell(f[2]));
    crt_.SetCell(left_, bottom_, frameCell(f[5]));
    crt_.SetCell(right_, bottom_, frameCell(f[7]));
    for (int col = left_ + 1; col < right_; ++col) {
        crt_.SetCell(col, top_, frameCell(f[1]));
        crt_.SetCell(col, bottom_, frameCell(f[6]));
    }
    for (int row = top_ + 1; row < bottom_; ++row) {
        crt_.SetCell(left_, row, frameCell(f[3]));
        crt_.SetCell(right_, row, frameCell(f[4]));
    }
    // Title and bottom text are written over the frame rows, after the frame is drawn.
    WriteAligned(top_, style_.title, style_.titleAlign, style_.titleAttr);
    WriteAligned(bottom_, style_.bottomText, style_.bottomAlign, style_.bottomAttr);

    // Shadow: two columns right of the window and the row below it, in light grey on black,
    // cut at the screen's edges; the characters stay.
    shadow_.clear();
    // Each shaded cell's old attribute is kept for Close. These cells lie outside the window's
    // rectangle, so they are not in saved_.
    const auto shade = [this](int col, int row) {
        if (col < 1 || col > crt_.ScreenColumns() || row < 1 || row > crt_.ScreenRows()) {
            return;
        }
        platform::TextCell cell = crt_.Cell(col, row);
        shadow_.push_back({col, row, cell.attr});
        cell.attr = 0x07;
        crt_.SetCell(col, row, cell);
    };
    for (int row = top_ + 1; row <= bottom_; ++row) {
        shade(right_ + 1, row);
        shade(right_ + 2, row);
    }
    // The bottom shadow starts two columns in from the left edge, so the shadow appears offset
    // down and to the right.
    for (int col = left_ + 2; col <= right_ + 2; ++col) {
        shade(col, bottom_ + 1);
    }

    isShown_ = true;
    // From here on, the Crt window is the interior inside the frame, cleared in the text
    // attribute.
    crt_.SetWindow(left_ + 1, top_ + 1, right_ - 1, bottom_ - 1);
    crt_.textAttr = style_.textAttr;
    crt_.ClrScr();
}

// Align 0 (and any value other than 1 or 2) starts at left_ + 1, and 2 ends at right_ - 1. For
// centring, a 35-character title in a frame from column 5 to 74 starts at 5 + (74 - 35 - 5) / 2 +
// 1 = 23.
void TextWindow::WriteAligned(int row, const std::string& text, int align, std::uint8_t attr) {
    if (text.empty()) {
        return;
    }
    const int length = static_cast<int>(text.size());
    int col = left_ + 1;
    if (align == 1) {
        col = left_ + (right_ - length - left_) / 2 + 1;
    } else if (align == 2) {
        col = right_ - length;
    }
    for (int i = 0; i < length; ++i) {
        crt_.SetCell(col + i, row,
                     {static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]), attr});
    }
}

void TextWindow::RestoreOpener() {
    crt_.SetWindow(openerLeft_, openerTop_, openerRight_, openerBottom_);
    crt_.textAttr = openerAttr_;
    crt_.GotoXY(openerX_, openerY_);
    crt_.SetCursorShape(openerShape_);
}

// The shadow attributes are restored first, then the saved cells under the window. Positions are
// reset to the unshown state, so a later Show places the window afresh.
void TextWindow::Close() {
    if (!isShown_) {
        return;
    }
    crt_.SetWindow(1, 1, crt_.ScreenColumns(), crt_.ScreenRows());
    for (const ShadowCell& s : shadow_) {
        platform::TextCell cell = crt_.Cell(s.col, s.row);
        cell.attr = s.attr;
        crt_.SetCell(s.col, s.row, cell);
    }
    std::size_t i = 0;
    for (int row = top_; row <= bottom_; ++row) {
        for (int col = left_; col <= right_; ++col) {
            crt_.SetCell(col, row, saved_[i]);
            ++i;
        }
    }
    saved_.clear();
    shadow_.clear();
    top_ = 0;
    left_ = 0;
    bottom_ = height_;
    right_ = width_;
    isShown_ = false;
    RestoreOpener();
}

// The saved screen and shadow are forgotten without being restored, so the window stays drawn. The
// opener's cursor and window are still restored, and Show may be called again.
void TextWindow::Release() {
    if (!isShown_) {
        return;
    }
    saved_.clear();
    shadow_.clear();
    isShown_ = false;
    RestoreOpener();
}

}  // namespace vctesd
