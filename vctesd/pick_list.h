#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A pop-up list of items in a text window: one item is current (highlighted); a hot-key letter
// per item picks it at once, Enter takes the current one, Esc gives 0.

#include <array>
#include <string>
#include <string_view>

#include "vctesd/text_window.h"

namespace vctesd {

constexpr int kMaxPickItems = 20;

class PickList {
public:
    // `items`: the items separated by "|"; a "^" marks the next character as the item's hot
    // key. Items without a mark get the first of their characters that is no other item's
    // hot key yet. Items beyond the 20th are dropped.
    PickList(Crt& crt, std::string_view items, const WindowStyle& style);

    void Show();
    // Returns the chosen item (1-based), or 0 after Esc (the current item is then the one it
    // was at the start). A hot key shows its item highlighted for 250 ms before returning.
    int Run();
    void Close() { window_.Close(); }
    void Release() { window_.Release(); }

    int ItemCount() const { return count_; }
    // 1-based; empty for a number out of range.
    std::string_view ItemText(int n) const;
    // Hot-key letter of item n (as written in the item).
    char HotKey(int n) const;
    int Current() const { return current_; }
    void SetCurrent(int n);
    TextWindow& Window() { return window_; }

private:
    struct Item {
        std::string text;
        int hotKey = 0;  // 0-based position of the hot-key letter in text
    };
    static int WidthFor(std::string_view items, const WindowStyle& style);
    static int HeightFor(std::string_view items);
    void DrawItem(int n, bool isHighlighted);

    Crt& crt_;
    std::array<Item, kMaxPickItems> items_{};
    int count_ = 0;
    int current_ = 1;
    TextWindow window_;
};

}  // namespace vctesd
