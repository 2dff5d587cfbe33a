// SPDX-License-Identifier: GPL-3.0-or-later

#include "vctesd/pick_list.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "vctesd/crt.h"

namespace vctesd {

namespace {

// Casting to unsigned char first keeps a character above 127 from reaching toupper as a negative
// value.
char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

struct ParsedItem {
    std::string text;
    // -1 means no hot key yet. It stays -1 only for an empty item, and the constructor stores that
    // as 0.
    int hotKey = -1;
};

// Splits the items text; `count` receives the number of items (at most kMaxPickItems).
std::array<ParsedItem, kMaxPickItems> ParseItems(std::string_view items, int& count) {
    std::array<ParsedItem, kMaxPickItems> parsed{};
    count = 0;
    std::string text(items);
    // The text ends up with exactly one trailing '|', so find always finds an end. For example,
    // "VCT to ESD|ESD to VCT" yields two items, and an empty string yields one empty item.
    if (!text.empty() && text.front() == '|') {
        text.erase(0, 1);
    }
    if (text.empty() || text.back() != '|') {
        text += '|';
    }
    std::size_t start = 0;
    // Parsing stops at kMaxPickItems items; the rest of the text is ignored. "a||b" gives an empty
    // middle item.
    while (start < text.size() && count < kMaxPickItems) {
        const std::size_t end = text.find('|', start);
        ParsedItem& item = parsed[static_cast<std::size_t>(count)];
        for (std::size_t i = start; i < end; ++i) {
            // Only the first '^' with a character after it is a mark, and it is removed. A later
            // '^', or one at the end of the item, stays in the text. For example, "^Quit" gives
            // the text "Quit" with hot key 0.
            if (text[i] == '^' && i + 1 < end && item.hotKey < 0) {
                item.hotKey = static_cast<int>(item.text.size());
                continue;
            }
            item.text += text[i];
        }
        ++count;
        start = end + 1;
    }
    // Items without a mark: the first character that is no other item's hot key yet.
    for (int n = 0; n < count; ++n) {
        ParsedItem& item = parsed[static_cast<std::size_t>(n)];
        if (item.hotKey >= 0 || item.text.empty()) {
            continue;
        }
        // Taken letters are compared without regard to case.
        const auto isTaken = [&](char c) {
            for (int other = 0; other < count; ++other) {
                const ParsedItem& o = parsed[static_cast<std::size_t>(other)];
                if (other != n && o.hotKey >= 0 &&
                    Upper(o.text[static_cast<std::size_t>(o.hotKey)]) == Upper(c)) {
                    return true;
                }
            }
            return false;
        };
        int position = 0;
        const int last = static_cast<int>(item.text.size()) - 1;
        // The search stops at the last character even if that character is taken, so an item whose
        // letters are all taken can share its hot key with another item.
        while (position < last && isTaken(item.text[static_cast<std::size_t>(position)])) {
            ++position;
        }
        item.hotKey = position;
    }
    return parsed;
}

}  // namespace

// Width is the longest item plus 2 (the leading space and one spare cell), or the title or bottom
// text if longer, plus 2 for the frame. For the direction list: max(10 + 2, 12 for " Input info ",
// 0) + 2 = 14.
int PickList::WidthFor(std::string_view items, const WindowStyle& style) {
    int count = 0;
    const auto parsed = ParseItems(items, count);
    int longest = 0;
    for (int n = 0; n < count; ++n) {
        longest =
            std::max(longest, static_cast<int>(parsed[static_cast<std::size_t>(n)].text.size()));
    }
    return std::max({longest + 2, static_cast<int>(style.title.size()),
                     static_cast<int>(style.bottomText.size())}) +
           2;
}

// One row per item plus the two frame rows, so two items give 4.
int PickList::HeightFor(std::string_view items) {
    int count = 0;
    (void)ParseItems(items, count);
    return count + 2;
}

// The items text is parsed again here, because the window's size must be known before the body
// runs; the sizes come from the same parse rules.
PickList::PickList(Crt& crt, std::string_view items, const WindowStyle& style)
    : crt_(crt), window_(crt, WidthFor(items, style), HeightFor(items), style) {
    const auto parsed = ParseItems(items, count_);
    for (int n = 0; n < count_; ++n) {
        const auto i = static_cast<std::size_t>(n);
        items_[i].text = parsed[i].text;
        items_[i].hotKey = parsed[i].hotKey < 0 ? 0 : parsed[i].hotKey;
    }
}

std::string_view PickList::ItemText(int n) const {
    if (n < 1 || n > count_) {
        return {};
    }
    return items_[static_cast<std::size_t>(n - 1)].text;
}

// For n below 1, slot 0 is read but the empty text gives '\0'; an empty item also has '\0' as its
// hot key.
char PickList::HotKey(int n) const {
    const std::string_view text = ItemText(n);
    const int position = items_[static_cast<std::size_t>(n < 1 ? 0 : n - 1)].hotKey;
    return text.empty() ? '\0' : text[static_cast<std::size_t>(position)];
}

// Numbers out of range are ignored and the current item is kept.
void PickList::SetCurrent(int n) {
    if (n >= 1 && n <= count_) {
        current_ = n;
    }
}

// Row n of the window's interior. The hot-key letter gets hotKeyColor only when the item is not
// highlighted, and the attribute is reset after each character so only that letter changes. ClrEol
// fills the rest of the row in the item's attribute.
void PickList::DrawItem(int n, bool isHighlighted) {
    const Item& item = items_[static_cast<std::size_t>(n - 1)];
    const WindowStyle& style = window_.Style();
    const std::uint8_t attr = isHighlighted ? style.highlightAttr : style.textAttr;
    crt_.GotoXY(1, n);
    crt_.textAttr = attr;
    crt_.Write(" ");
    for (std::size_t i = 0; i < item.text.size(); ++i) {
        if (!isHighlighted && static_cast<int>(i) == item.hotKey) {
            crt_.TextColor(style.hotKeyColor);
        }
        crt_.Write(std::string_view(&item.text[i], 1));
        crt_.textAttr = attr;
    }
    crt_.ClrEol();
    crt_.textAttr = style.textAttr;
}

// The cursor is hidden while the list is shown. All items are drawn plain, then the current one is
// redrawn highlighted.
void PickList::Show() {
    window_.Show();
    crt_.SetCursorShape(crt_.Screen().hidden);
    for (int n = 1; n <= count_; ++n) {
        DrawItem(n, false);
    }
    if (count_ > 0) {
        DrawItem(current_, true);
    }
}

int PickList::Run() {
    if (count_ == 0) {
        return 0;
    }
    // Kept so that Esc can move the highlight back to where it was when Run began.
    const int atStart = current_;
    const auto moveTo = [this](int n) {
        DrawItem(current_, false);
        current_ = n;
        DrawItem(current_, true);
    };
    for (;;) {
        const int key = crt_.ReadKey();
        if (key == 0) {
            // Extended keys stay apart from letters: G, H, K, M, O and P are no arrows here.
            switch (crt_.ReadKey()) {
                case 72:  // Up
                case 75:  // Left
                    // Up and Left wrap from the first item to the last, and Down and Right wrap
                    // from the last item to the first.
                    moveTo(current_ == 1 ? count_ : current_ - 1);
                    break;
                case 80:  // Down
                case 77:  // Right
                    moveTo(current_ == count_ ? 1 : current_ + 1);
                    break;
                case 71:  // Home
                    moveTo(1);
                    break;
                case 79:  // End
                    moveTo(count_);
                    break;
                default:
                    break;
            }
            continue;
        }
        if (key == 13) {
            return current_;
        }
        if (key == 27) {
            moveTo(atStart);
            return 0;
        }
        // The first item whose hot key matches wins, without regard to case. An empty item's '\0'
        // never matches, since key is not 0 here.
        for (int n = 1; n <= count_; ++n) {
            if (Upper(HotKey(n)) == Upper(static_cast<char>(key))) {
                moveTo(n);
                crt_.Delay(250);
                return n;
            }
        }
    }
}

}  // namespace vctesd
