// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/entry_fields.h"

#include <algorithm>
#include <string_view>

#include "platform/pc.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"

namespace viewer {
namespace {

// The whole span is blanked, not just the first `width` cells.
void Blank(std::span<char> text) {
    std::fill(text.begin(), text.end(), ' ');
}

// Removes the character at p of the first `width` cells; a blank enters at the end.
void RemoveAt(std::span<char> text, int width, int p) {
    // `width` must be at least 1. Example: with width 5 and p 1, cells 2 to 4 move left one place
    // and cell 4 becomes a blank.
    const auto last = static_cast<std::size_t>(width) - 1;
    for (auto i = static_cast<std::size_t>(p); i < last; ++i) {
        text[i] = text[i + 1];
    }
    text[last] = ' ';
}

}  // namespace

bool TextEntry(platform::Pc& pc,
               InputDevices& devices,
               int column,
               int row,
               std::span<char> text,
               int& width,
               int start,
               std::uint8_t editAttribute,
               std::uint8_t finalAttribute) {
    const int length = static_cast<int>(text.size());
    // The clamped width is written back through the reference, so the caller sees the width
    // actually used.
    width = std::clamp(width, 0, length);
    int p = 0;
    // Start 0 clears the field and puts the cursor in the first cell. Start n puts it at cell n −
    // 1, clamped, so start 3 gives p = 2.
    if (start == 0) {
        std::fill_n(text.begin(), width, ' ');
    } else {
        p = std::clamp(start - 1, 0, width);
    }
    const auto cell = [&](int i) -> char& { return text[static_cast<std::size_t>(i)]; };
    for (;;) {
        WriteCells(pc, column, row, std::string_view(text.data(), static_cast<std::size_t>(width)),
                   editAttribute);
        SetInsertCursorShape(pc, devices.textInsert != 0);
        SetTextCursor(pc, column + p, row);
        const KeyCode code = ReadKeyOrButton(pc, devices, true);
        // Codes 32 to 255 are typed characters; any other code is a command key or a button.
        if (code >= 32 && code <= 255) {
            if (p >= width) {
                Beep(pc, 3000, 5);
                continue;
            }
            // In insert mode, the cells from p on move right and the last cell's character is
            // lost.
            if (devices.textInsert != 0) {
                for (int i = width - 1; i > p; --i) {
                    cell(i) = cell(i - 1);
                }
            }
            cell(p) = static_cast<char>(static_cast<unsigned char>(code));
            // p can reach `width`, one past the last cell, where any further typed character only
            // beeps.
            ++p;
            continue;
        }
        switch (code) {
            case key::kBackspace:
                if (width > 0) {
                    // Backspace steps back one cell and removes that cell's character, pulling the
                    // rest left.
                    p = std::max(p - 1, 0);
                    RemoveAt(text, width, p);
                }
                break;
            case key::kLeft:
                p = std::max(p - 1, 0);
                break;
            case key::kRight:
                p = std::min(p + 1, width);
                break;
            case key::kHome:
                p = 0;
                break;
            case key::kEnd: {
                // End goes to the first blank cell, or to the last cell when there is no blank.
                p = std::max(width - 1, 0);
                for (int i = 0; i < width; ++i) {
                    if (cell(i) == ' ') {
                        p = i;
                        break;
                    }
                }
                break;
            }
            case key::kIns:
                devices.textInsert = static_cast<std::int16_t>(1 - devices.textInsert);
                break;
            case key::kDel:
                if (p < width - 1) {
                    RemoveAt(text, width, p);
                }
                break;
            case key::kTab:
                // Tab blanks the whole text and leaves the cursor where it was.
                Blank(text);
                break;
            case key::kEsc:
            case key::kRightButton:
                // On cancel, the text is blanked, so the caller gets an empty field along with
                // false.
                Blank(text);
                HideTextCursor(pc);
                return false;
            case key::kEnter:
            case key::kLeftButton:
                // On accept, the shown cells take the final attribute, and the text stays as
                // typed.
                RecolourCells(pc, column, row, width, finalAttribute);
                HideTextCursor(pc);
                return true;
            default:
                Beep(pc, 3000, 5);
                break;
        }
    }
}

bool GraphEntry(platform::Pc& pc,
                InputDevices& devices,
                int x,
                int y,
                std::span<char> text,
                platform::PutAction action,
                int color,
                TextDirection direction) {
    // The entry always starts empty, so no earlier value is offered for editing.
    Blank(text);
    const int length = static_cast<int>(text.size());
    int n = 0;
    const auto draw = [&]() {
        // One cell past the typed text is drawn as well, so after a Backspace the freshly blanked
        // cell is drawn over the removed character.
        const int shown = std::min(length, n + 1);
        GraphText(pc, x, y, std::string_view(text.data(), static_cast<std::size_t>(shown)), action,
                  color, direction);
    };
    for (;;) {
        draw();
        KeyCode code = ReadKeyOrButton(pc, devices, true);
        if (code == key::kLeftButton) {
            code = key::kEnter;
        }
        // Exclusive-or drawing is taken off before the text changes; the other actions simply
        // cover the old text with the new.
        if (action == platform::PutAction::Xor && code != key::kEnter) {
            // Drawing the same text again with exclusive-or removes it, so the next draw starts on
            // a clean background.
            draw();
        }
        if (code == key::kEnter) {
            return true;
        }
        if (code == key::kEsc || code == key::kRightButton) {
            Blank(text);
            return false;
        }
        if (code == key::kBackspace) {
            if (n > 0) {
                --n;
                text[static_cast<std::size_t>(n)] = ' ';
            }
        } else if (code >= 32 && code <= 255 && length > 0) {
            // When the field is full, the last cell is overwritten. Example: with length 12 and n
            // 12, the next character replaces cell 11.
            if (n < length) {
                ++n;
            }
            text[static_cast<std::size_t>(n - 1)] =
                static_cast<char>(static_cast<unsigned char>(code));
        } else {
            // Any other code beeps and leaves the text as it was.
            Beep(pc, 2666, 1);
        }
    }
}

}  // namespace viewer
