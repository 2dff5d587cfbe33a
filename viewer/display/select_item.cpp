// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/select_item.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "platform/pc.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/display/cursor.h"

namespace viewer {
namespace {

// The selector's highlight: a bar over the cell, flipped by exclusive-or in the cursor colour,
// so drawing it twice removes it.
void ToggleHighlight(platform::Pc& pc, const ViewerState& state, int item) {
    constexpr int kBytesPerPlaneRow = kMenuCellWidth / 8;
    constexpr int kRows = 10;
    const int planes = std::clamp(pc.video.BitsPerPixel(), 1, 4);
    int color = std::clamp<int>(state.colors[ColorItem::Cursor], 0, pc.video.NumColors() - 1);
    if (color == 0) {
        color = pc.video.NumColors() - 1;
    }
    std::array<std::uint8_t, std::size_t{kRows} * 4 * kBytesPerPlaneRow> image{};
    std::size_t at = 0;
    for (int row = 0; row < kRows; ++row) {
        for (int plane = 0; plane < planes; ++plane) {
            for (int b = 0; b < kBytesPerPlaneRow; ++b) {
                image[at++] = ((color >> plane) & 1) != 0 ? 0xFF : 0x00;
            }
        }
    }
    const platform::ImageView view{kMenuCellWidth, kRows, planes,
                                   std::span<const std::uint8_t>(image.data(), at)};
    pc.video.PutImage(kMenuCellWidth * item, state.window.pixMenuLine - 1, view,
                      platform::PutAction::Xor);
}

// The item whose hot letter `code` is, or -1. Character i of `hotLetters` belongs to item
// lowest + i; a lower-case letter also answers its upper-case key.
int HotLetterItem(std::string_view hotLetters, int lowest, int highest, KeyCode code) {
    for (std::size_t i = 0; i < hotLetters.size(); ++i) {
        const int letter = static_cast<unsigned char>(hotLetters[i]);
        const int item = lowest + static_cast<int>(i);
        if (letter != ' ' && item <= highest && (code == letter || code == letter - 32)) {
            return item;
        }
    }
    return -1;
}

}  // namespace

int SelectItem(platform::Pc& pc,
               ViewerState& state,
               int lowest,
               int highest,
               int& selected,
               std::string_view hotLetters) {
    if (highest < lowest) {
        std::swap(lowest, highest);
    }
    lowest = std::clamp(lowest, 0, kMenuCells - 1);
    highest = std::clamp(highest, 0, kMenuCells - 1);
    int item = std::clamp(selected, lowest, highest);
    int x = kMenuCellWidth * item;
    const int menuTop = state.window.pixBottom + state.window.sliderHeight;
    if (pc.mouse.IsPointerInside()) {
        // A menu opened with the pointer on the menu line highlights the item under the
        // pointer, so that a click there takes what it points at.
        const platform::MouseStatus pointer = pc.mouse.Status();
        if (pointer.y > menuTop) {
            x = std::clamp(pointer.x, kMenuCellWidth * lowest,
                           kMenuCellWidth * highest + kMenuCellWidth - 1);
            item = x / kMenuCellWidth;
        }
    }
    ToggleHighlight(pc, state, item);
    int result = -1;
    for (;;) {
        // The selection moves like the plot cursor on the menu line: a cell per arrow key,
        // Home and End to the ends, the mouse pixel for pixel. Only x matters here, so y is put
        // back on the menu line before every move.
        int y = state.window.pixMenuLine;
        int shiftState = 0;
        const platform::MouseStatus before = pc.mouse.Status();
        const KeyCode code = MoveCursor(pc, state, x, y, kMovePlot, shiftState);
        const platform::MouseStatus after = pc.mouse.Status();
        if (code == key::kMouseMoved && (after.x != before.x || after.y != before.y)) {
            // Moved by the mouse: the highlight is the item under the pointer, in the window as
            // in a script, so the pointer and the highlight stay together.
            x = after.x;
        }
        if (code == key::kMouseMoved || code == key::kNone) {
            // Moved (or a cursor key used up), or only a shift key changed.
        } else if (code == key::kEnter || code == state.devices.leftCode) {
            result = item;
            break;
        } else if (code == key::kEsc || code == state.devices.rightCode ||
                   code == key::kDroppedFile) {
            // A file dropped on the window leaves the menu; the main loop opens it.
            result = -1;
            break;
        } else {
            const int hot = HotLetterItem(hotLetters, lowest, highest, code);
            if (hot >= 0) {
                ToggleHighlight(pc, state, item);
                item = hot;
                ToggleHighlight(pc, state, item);
                result = item;
                break;
            }
            Beep(pc, 2666, 5);
        }
        x = std::clamp(x, kMenuCellWidth * lowest, kMenuCellWidth * highest);
        const int newItem = x / kMenuCellWidth;
        if (newItem != item) {
            ToggleHighlight(pc, state, item);
            item = newItem;
            ToggleHighlight(pc, state, item);
        }
    }
    ToggleHighlight(pc, state, item);
    selected = result;
    return result;
}

}  // namespace viewer
