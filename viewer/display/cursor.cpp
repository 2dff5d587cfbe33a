// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/cursor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "fixedio/fixedio.h"
#include "platform/pc.h"
#include "viewer/core/input_services.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"
#include "viewer/display/plot_geometry.h"

namespace viewer {

namespace {

using platform::PutAction;

struct ImageSpec {
    std::uint8_t mask;
    int width;
};

// The pointer images: one row each, at most 8 pixels, most significant bit leftmost.
// clang-format off
constexpr std::array<ImageSpec, kPointerImageCount> kPointerImages = {{
    {0x01, 8}, {0xF8, 8}, {0x3F, 7},                      // 0..2
    {0xFF, 8}, {0xFF, 7},                                 // 3, 4   bars
    {0x80, 1},                                            // 5      one pixel
    {0xFF, 7},                                            // 6      block row
    {0x10, 7}, {0x28, 7}, {0x44, 7}, {0x82, 7},           // 7..10  X
    {0xFF, 8}, {0x81, 8},                                 // 11, 12 hollow square
    {0x10, 7}, {0x38, 7}, {0x7C, 7}, {0xFE, 7},           // 13..16 up / down arrow
    {0xFF, 8}, {0xFE, 8}, {0x0C, 8}, {0x08, 8},           // 17..20 right arrow
    {0xFF, 8}, {0x7F, 8}, {0x30, 8}, {0x10, 8},           // 21..24 left arrow
}};
// clang-format on

enum Img : int {
    kBar8 = 3,
    kBar7 = 4,
    kPixel = 5,
    kBlockRow = 6,
    kX0 = 7,
    kSquareEdge = 11,
    kSquareSide = 12,
    kArrow1 = 13,
    kArrow3 = 14,
    kArrow5 = 15,
    kArrow7 = 16,
    kRight0 = 17,
    kLeft0 = 21,
};

constexpr int kCursorKeyFirst = -81;  // PgDn
constexpr int kCursorKeyLast = -71;   // Home

// Draws one row of pointer image `index`, one pixel high, with its left edge at (x, y). It passes
// only the first `cursor.planes` plane bytes. The drawing is XOR, so drawing the same row at the
// same place again restores the screen. Each pointer and line in this file is erased that way, by
// repeating the call that drew it.
void PutRow(platform::Pc& pc, const CursorState& cursor, int index, int x, int y) {
    const PointerImage& image = cursor.images[static_cast<std::size_t>(index)];
    const auto planes = static_cast<std::size_t>(cursor.planes);
    pc.video.PutImage(
        x, y,
        platform::ImageView{image.width, 1, cursor.planes,
                            std::span<const std::uint8_t>(image.planes).first(planes)},
        PutAction::Xor);
}

// Arrow with its tip at (x, tipY): widening rows away from the tip, then a 3-pixel stem. The
// rows go down the screen (dir +1) for an up arrow and up it (dir -1) for a down arrow.
void Arrow(platform::Pc& pc, const CursorState& c, int x, int tipY, int dir) {
    // Rows widen away from the tip. Each row is drawn from x-3, which centres a 7-pixel row on x;
    // the arrow is eight rows long in all.
    const int rows[] = {kArrow1, kArrow3, kArrow5, kArrow7};
    for (int r = 0; r < 4; ++r) {
        PutRow(pc, c, rows[r], x - 3, tipY + dir * r);
    }
    // The four stem rows reuse kArrow3 and continue in the same direction as the head.
    for (int r = 4; r < 8; ++r) {
        PutRow(pc, c, kArrow3, x - 3, tipY + dir * r);
    }
}

void UpArrow(platform::Pc& pc, const CursorState& c, int x, int tipY) {
    Arrow(pc, c, x, tipY, 1);
}

void DownArrow(platform::Pc& pc, const CursorState& c, int x, int tipY) {
    Arrow(pc, c, x, tipY, -1);
}

// One row of 15 pixels centred on x.
void WideRow(platform::Pc& pc, const CursorState& c, int x, int y) {
    // An 8-wide row from x-7 and a 7-wide row from x+1 cover x-7..x+7 without overlapping. If they
    // overlapped, the shared pixels would be flipped twice and stay clear.
    PutRow(pc, c, kBar8, x - 7, y);
    PutRow(pc, c, kBar7, x + 1, y);
}

void XorVerticalLine(platform::Pc& pc, const ViewerState& state, int x) {
    const PlotWindow& w = state.window;
    const CursorState& c = state.view.cursor;
    // Nothing is drawn at or left of pixLeft, right of pixRight, or while lineHeight is 0 (before
    // PrepareCursorLines or for an empty window). A call that skips here skips on the matching
    // erase too.
    if (x <= w.pixLeft || x > w.pixRight || c.lineHeight <= 0) {
        return;
    }
    pc.video.PutImage(x, w.pixTop, platform::ImageView{1, c.lineHeight, c.planes, c.vertLine},
                      PutAction::Xor);
}

void XorHorizontalLine(platform::Pc& pc, const ViewerState& state, int y) {
    const PlotWindow& w = state.window;
    const CursorState& c = state.view.cursor;
    // Both plot edges are excluded, and the line starts one pixel right of pixLeft.
    if (y <= w.pixTop || y >= w.pixBottom || c.lineWidth <= 0) {
        return;
    }
    pc.video.PutImage(w.pixLeft + 1, y, platform::ImageView{c.lineWidth, 1, c.planes, c.horzLine},
                      PutAction::Xor);
}

// Both positions on the menu line in the same item cell: the highlight stays.
bool SameMenuCell(const PlotWindow& w, int x1, int y1, int x2, int y2) {
    // Cells are counted from screen x 0 by integer division. For example, with a cell width of 64,
    // x = 70 and x = 120 both fall in cell 1.
    const int menuTop = w.pixBottom + w.sliderHeight;
    return y1 > menuTop && y2 > menuTop && x1 / kMenuCellWidth == x2 / kMenuCellWidth;
}

// In kMoveScreen mode the point only stays on screen, leaving 9 pixels at the right and bottom.
// Otherwise x and y are held to the plot, with one pixel of overshoot.
void ApplyLimits(platform::Pc& pc, const ViewerState& state, int mode, int& x, int& y) {
    const int width = pc.video.Width();
    const int height = pc.video.Height();
    if (mode == kMoveScreen) {
        y = std::clamp(y, 0, height - 9);
        x = std::clamp(x, 0, width - 9);
        return;
    }
    const PlotWindow& w = state.window;
    const FullRange& full = state.full;
    // One row above the plot is reachable only while winYMax is below fullYMax, or while x is at
    // or left of pixLeft.
    y = std::clamp(y, w.pixTop - 1, height + 16);
    if (w.winYMax >= full.fullYMax && x > w.pixLeft) {
        y = std::max<int>(y, w.pixTop);
    }
    x = std::clamp(x, w.pixLeft - 1, w.pixRight + 1);
    // One pixel past the right edge is allowed only while the window ends short of fullEnd, with a
    // 0.0001 tolerance. One pixel past the left edge is allowed only while winStart is above
    // fullStart. DrawPointer draws the side arrows at exactly these overshoot positions.
    if (full.fullEnd - w.winSpan - 0.0001F <= w.winStart) {
        x = std::min<int>(x, w.pixRight);
    }
    if (w.winStart <= full.fullStart) {
        x = std::max<int>(x, w.pixLeft);
    }
}

}  // namespace

void PrepareCursorImages(platform::Pc& pc, ViewerState& state) {
    CursorState& c = state.view.cursor;
    // Images keep four plane bytes and the lines are sized by `planes`, so the count is held to
    // 1..4.
    c.planes = std::clamp(pc.video.BitsPerPixel(), 1, 4);
    // A two-colour mode has one bit to flip, whatever the configured colour.
    const int color = pc.video.NumColors() <= 2 ? 1 : state.colors[ColorItem::Cursor];
    for (std::size_t i = 0; i < kPointerImages.size(); ++i) {
        PointerImage& image = c.images[i];
        image.width = kPointerImages[i].width;
        image.mask = kPointerImages[i].mask;
        for (std::size_t p = 0; p < 4; ++p) {
            // A plane gets the mask where the colour has that bit set, and 0 where it does not.
            // XOR then flips exactly the colour's bits. For example, colour 5 puts the mask in
            // planes 0 and 2.
            image.planes[p] = ((color >> p) & 1) != 0 ? image.mask : 0;
        }
    }
}

void PrepareCursorLines(ViewerState& state) {
    CursorState& c = state.view.cursor;
    const PlotWindow& w = state.window;
    const auto planes = static_cast<std::size_t>(c.planes);
    // These lengths follow the current window, so both lines must be prepared again whenever the
    // window's pixel edges change.
    c.lineHeight = std::max(0, w.pixBottom - w.pixTop);
    c.lineWidth = std::max(0, w.pixRight - w.pixLeft);
    // Vertical: one pixel wide, every second row set, in every plane.
    c.vertLine.assign(static_cast<std::size_t>(c.lineHeight) * planes, 0);
    for (int r = 0; r < c.lineHeight; r += 2) {
        for (std::size_t p = 0; p < planes; ++p) {
            c.vertLine[static_cast<std::size_t>(r) * planes + p] = 0x80;
        }
    }
    // Horizontal: every second pixel set.
    const std::size_t bytesPerPlane = static_cast<std::size_t>((c.lineWidth + 7) / 8);
    c.horzLine.assign(bytesPerPlane * planes, 0x55);
}

void DrawPointer(platform::Pc& pc, const ViewerState& state, int x, int y, PointerMode mode) {
    const PlotWindow& w = state.window;
    const CursorState& c = state.view.cursor;
    // Clamped copies are used only where a shape must stay inside the plot. The fixed modes below
    // draw at the raw (x, y).
    const int cx = std::clamp<int>(x, w.pixLeft, w.pixRight);
    const int cy = std::clamp<int>(y, w.pixTop, w.pixBottom);
    switch (mode) {
        case PointerMode::Block:
            // Block: five 7-pixel rows from y-2 to y+2.
            for (int r = -2; r <= 2; ++r) {
                PutRow(pc, c, kBlockRow, x - 3, y + r);
            }
            return;
        case PointerMode::Square:
            // Square: top edge at y-3, sides from y-2 to y+3, bottom edge at y+4, making eight
            // rows.
            PutRow(pc, c, kSquareEdge, x - 3, y - 3);
            for (int r = -2; r <= 3; ++r) {
                PutRow(pc, c, kSquareSide, x - 3, y + r);
            }
            PutRow(pc, c, kSquareEdge, x - 3, y + 4);
            return;
        case PointerMode::Cross:
            WideRow(pc, c, x, y);
            for (int r = -5; r <= 5; ++r) {
                // The centre is skipped because WideRow already set it; a second XOR would clear
                // it again.
                if (r != 0) {
                    PutRow(pc, c, kPixel, x, y + r);
                }
            }
            return;
        case PointerMode::UpArrow:
            UpArrow(pc, c, cx, y + 1);
            return;
        case PointerMode::Bars:
            for (int r = 1; r <= 5; ++r) {
                WideRow(pc, c, x, y - r);
                WideRow(pc, c, x, y + r);
            }
            return;
        case PointerMode::Region:
            break;
    }
    // In Region mode the shape is chosen by where the point lies. The tests run in this order:
    // above the plot, left of it, right of it, upper window, menu line, slider, lower window. The
    // earlier tests win.
    if (y < w.pixTop) {
        UpArrow(pc, c, cx, w.pixTop + 1);
    } else if (x < w.pixLeft && y <= w.pixBottom) {
        // Seven rows, symmetric about y, drawn from two pixels inside the left edge.
        const int rows[] = {kLeft0 + 3, kLeft0 + 2, kLeft0 + 1, kLeft0,
                            kLeft0 + 1, kLeft0 + 2, kLeft0 + 3};
        for (int r = 0; r < 7; ++r) {
            PutRow(pc, c, rows[r], w.pixLeft + 2, y - 3 + r);
        }
    } else if (x > w.pixRight && y <= w.pixBottom) {
        const int rows[] = {kRight0 + 3, kRight0 + 2, kRight0 + 1, kRight0,
                            kRight0 + 1, kRight0 + 2, kRight0 + 3};
        for (int r = 0; r < 7; ++r) {
            // The 8-pixel rows start at pixRight-9, so they end two pixels inside the right edge.
            PutRow(pc, c, rows[r], w.pixRight - 2 - 7, y - 3 + r);
        }
    } else if (y <= w.pixUpperBottom) {
        // The upper window gets a cross that leaves the centre and its nearest neighbours
        // unmarked. Two horizontal pieces start at x-7 and x+3, and vertical pixels are drawn 2 to
        // 5 rows away.
        PutRow(pc, c, 1, x - 7, cy);  // F8: five pixels
        PutRow(pc, c, 1, x + 3, cy);
        for (int r = 2; r <= 5; ++r) {
            PutRow(pc, c, kPixel, x, cy - r);
            PutRow(pc, c, kPixel, x, cy + r);
        }
    } else if (y > w.pixBottom + w.sliderHeight) {
        // The cell index is capped at 10. The cell is filled with 8-pixel bars over ten rows, from
        // pixMenuLine-1 to pixMenuLine+8.
        const int left = kMenuCellWidth * std::min(x / kMenuCellWidth, 10);
        for (int r = -1; r <= 8; ++r) {
            for (int k = 0; k < kMenuCellWidth / 8; ++k) {
                PutRow(pc, c, kBar8, left + 8 * k, w.pixMenuLine + r);
            }
        }
    } else if (y > w.pixBottom) {
        const FullRange& full = state.full;
        const float fullSpan = full.fullEnd - full.fullStart;
        // The second arrow sits as far from the first as the window's span takes of the whole
        // slider. For example, span 10 of a 0..40 range over 400 pixels gives width 100. The width
        // is 0 when the full range is empty.
        const int width =
            fullSpan > 0.0F
                ? fixedio::Nint32(static_cast<double>(w.winSpan / fullSpan *
                                                      static_cast<float>(w.pixRight - w.pixLeft)))
                : 0;
        // The first arrow is held to [pixLeft, pixRight-width], so the second one stays inside the
        // plot.
        const int a = std::clamp<int>(cx, w.pixLeft, std::max<int>(w.pixLeft, w.pixRight - width));
        DownArrow(pc, c, a, w.pixBottom - 1);
        DownArrow(pc, c, a + width, w.pixBottom - 1);
    } else {
        for (int r = 0; r < 7; ++r) {
            // Row indices run kX0+3 down to kX0 and back up to kX0+3, making the X symmetric about
            // y.
            const int index = kX0 + (r < 4 ? 3 - r : r - 3);
            PutRow(pc, c, index, x - 3, y - 3 + r);
        }
    }
}

// Returns 1 and records (x, y) as the last position when it handles the code, and returns 0
// otherwise. The recorded position is where the next move erases.
int CursorDisplay(platform::Pc& pc, ViewerState& state, int code, int x, int y) {
    CursorState& c = state.view.cursor;
    switch (code) {
        case kCursorToggle:
            // The same call both hides and shows the cursor: it flips `visible` and XORs the lines
            // and the pointer once.
            c.visible ^= 1;
            if (c.vertLineOn != 0) {
                XorVerticalLine(pc, state, x);
            }
            if (c.horzLineOn != 0) {
                XorHorizontalLine(pc, state, y);
            }
            DrawPointer(pc, state, x, y, PointerMode::Region);
            break;
        case kCursorMoved:
            if (c.visible != 0) {
                // A line is moved only when its coordinate changed: it is drawn at the new place
                // and erased at the old one.
                if (x != c.lastX && c.vertLineOn != 0) {
                    XorVerticalLine(pc, state, x);
                    XorVerticalLine(pc, state, c.lastX);
                }
                if (y != c.lastY && c.horzLineOn != 0) {
                    XorHorizontalLine(pc, state, y);
                    XorHorizontalLine(pc, state, c.lastY);
                }
                // Within one menu cell the highlight is unchanged, so erasing and redrawing it is
                // skipped.
                if (!SameMenuCell(state.window, c.lastX, c.lastY, x, y)) {
                    DrawPointer(pc, state, c.lastX, c.lastY, PointerMode::Region);
                    DrawPointer(pc, state, x, y, PointerMode::Region);
                }
            }
            break;
        case kCursorLinesNone:
        case kCursorLinesHorizontal:
        case kCursorLinesVertical:
        case kCursorLinesBoth:
            // These codes only set the flags and draw nothing. Lines already on screen stay until
            // XORed again.
            c.horzLineOn = (code == kCursorLinesHorizontal || code == kCursorLinesBoth) ? 1 : 0;
            c.vertLineOn = (code == kCursorLinesVertical || code == kCursorLinesBoth) ? 1 : 0;
            break;
        case 'H':
        case 'h':
            // The flag is flipped, and the line is drawn or erased only while the cursor shows.
            c.horzLineOn ^= 1;
            if (c.visible != 0) {
                XorHorizontalLine(pc, state, y);
            }
            break;
        case 'V':
        case 'v':
            c.vertLineOn ^= 1;
            if (c.visible != 0) {
                XorVerticalLine(pc, state, x);
            }
            break;
        case '|':
            // This XOR ignores both the flag and the visibility.
            XorVerticalLine(pc, state, x);
            break;
        default:
            return 0;
    }
    c.lastX = x;
    c.lastY = y;
    return 1;
}

int BallisticStep(ViewerState& state, KeyCode key, std::uint32_t tick) {
    CursorState& c = state.view.cursor;
    const InputSettings& in = state.input;
    // The subtraction is unsigned, so the gap stays right across a tick counter wrap. A negative
    // keyDelay counts as 0.
    if (tick - c.lastTick > static_cast<std::uint32_t>(std::max<int>(in.keyDelay, 0)) ||
        key != c.lastKey) {
        c.speed = 1.0F;
    } else if (c.step < in.cursorMaxSpeed) {
        c.speed *= in.accelFactor;
    }
    c.lastKey = key;
    c.lastTick = tick;
    c.step = fixedio::Int32(static_cast<double>(c.speed));
    return c.step;
}

void MouseStep(ViewerState& state, int dx, int dy, int buttons, int& x, int& y) {
    // A zero remainder means neither of the two low button bits is set.
    if (buttons % 4 == 0) {
        x += dx;
        y += dy;
        return;
    }
    // A held button (while dragging a box or a border) makes the movement eight times finer;
    // the remainders keep what is not yet a whole pixel.
    CursorState& c = state.view.cursor;
    c.remainderX += dx;
    c.remainderY += dy;
    // Integer division truncates toward zero, and `%` keeps the sign, so leftovers carry in either
    // direction. For example, 13 moves 1 and keeps 5; -13 moves -1 and keeps -5.
    x += c.remainderX / 8;
    y += c.remainderY / 8;
    c.remainderX %= 8;
    c.remainderY %= 8;
}

KeyCode MoveCursor(
    platform::Pc& pc, ViewerState& state, int& x, int& y, int mode, int& shiftState) {
    // Polls once. It returns kMouseMoved when x or y may have changed, kNone when nothing came,
    // and any other code unchanged. shiftState is set in each case.
    const InputEvent event = PollInput(pc, state.devices, true);
    shiftState = event.shiftState;
    if (event.code == key::kMouseMoved) {
        const platform::MouseStatus status = pc.mouse.Status();
        const bool isDrag = status.buttons % 4 != 0;
        if (pc.mouse.HasHostPointer() && !isDrag) {
            // The window's pointer is the user's: the cursor is where it is, held within the
            // limits, and the pointer itself goes on freely, out of the window too; where it
            // comes back in, the cursor takes up from there.
            x = status.x;
            y = status.y;
        } else {
            // The driver counts two mickeys per pixel vertically; the cursor follows the
            // pointer pixel for pixel.
            MouseStep(state, event.dx, event.dy / 2, status.buttons, x, y);
        }
        ApplyLimits(pc, state, mode, x, y);
        if (isDrag) {
            // A drag moves the cursor eight times finer than the pointer: the window's pointer
            // is kept with it while the button is held.
            pc.mouse.Follow(x, y);
        }
        return key::kMouseMoved;
    }
    if (event.code == key::kNone) {
        return key::kNone;
    }
    const KeyCode k = event.code;
    // Codes outside the cursor-key range leave the position and the ballistics untouched.
    if (k < kCursorKeyFirst || k > kCursorKeyLast) {
        return k;
    }
    const PlotWindow& w = state.window;
    // Every cursor key counts for the ballistics, also PgUp and PgDn that the plot hands on.
    const int step = BallisticStep(state, k, ClockTicks(pc));
    // In plot mode PgUp and PgDn go back to the caller unmoved, but only after the ballistics have
    // been updated.
    if (mode == kMovePlot && (k == key::kPgUp || k == key::kPgDn)) {
        return k;
    }
    if (mode != kMovePlot) {
        // The four corner keys move diagonally: Home goes up-left, End down-left, PgUp up-right,
        // PgDn down-right.
        if (k == key::kLeft || k == key::kHome || k == key::kEnd) {
            x -= step;
        }
        if (k == key::kRight || k == key::kPgUp || k == key::kPgDn) {
            x += step;
        }
        if (k == key::kUp || k == key::kHome || k == key::kPgUp) {
            y -= step;
        }
        if (k == key::kDown || k == key::kEnd || k == key::kPgDn) {
            y += step;
        }
    } else {
        const int menuTop = w.pixBottom + w.sliderHeight;
        switch (k) {
            case key::kLeft:
                // On the menu line Left and Right jump a whole cell.
                x -= y > menuTop ? kMenuCellWidth : step;
                break;
            case key::kRight:
                x += y > menuTop ? kMenuCellWidth : step;
                break;
            case key::kUp:
                // From the menu line Up goes to min(menuTop, pixBottom+1). From anywhere below the
                // plot Down goes to the menu line, one row under menuTop.
                y = y > menuTop ? std::min(menuTop, w.pixBottom + 1) : y - step;
                break;
            case key::kDown:
                y = y > w.pixBottom ? menuTop + 1 : y + step;
                break;
            case key::kHome:
                // Home and End aim at the screen edges. ApplyLimits below then brings x back to
                // the plot's limits.
                x = 0;
                break;
            case key::kEnd:
                x = pc.video.Width();
                break;
            default:
                break;
        }
    }
    // Keys that arrived while the cursor moved would make it run on after the key is let go.
    pc.keyboard.Flush();
    ApplyLimits(pc, state, mode, x, y);
    // The host pointer is kept on the cursor after each key move.
    pc.mouse.Follow(x, y);
    return key::kMouseMoved;
}

// Maps the position linearly to 2-theta. For example, pixLeft 40, pixRight 440, winStart 10,
// winSpan 20 and x 240 give 200/400*20+10 = 20. The intensity stays 0 below the plot windows.
std::string CursorReadoutText(
    const ViewerState& state, int x, int y, float& twoTheta, float& intensity) {
    const PlotWindow& w = state.window;
    const int cx = std::clamp<int>(x, w.pixLeft, w.pixRight);
    const int cy = std::clamp<int>(y, w.pixTop, w.pixBottom);
    const auto width = static_cast<float>(std::max(1, w.pixRight - w.pixLeft));
    twoTheta = static_cast<float>(cx - w.pixLeft) * w.winSpan / width + w.winStart;
    intensity = 0.0F;
    std::string line;
    if (y <= w.pixBottom) {
        const auto rows = static_cast<float>(std::max(1, w.pixUpperBottom - w.pixTop));
        float r = 0.0F;
        // The upper window measures the fraction of its height above its bottom, squared when
        // rootScale is non-zero. The lower window measures from pixZeroLine with the same row
        // scale, so the value can go negative below that line.
        if (cy <= w.pixUpperBottom) {
            r = static_cast<float>(w.pixUpperBottom - cy) / rows;
            if (w.rootScale != 0) {
                r *= r;
            }
        } else {
            r = static_cast<float>(w.pixZeroLine - cy) / rows;
        }
        intensity = (w.winYMax - w.winYMin) * r + w.winYMin;
        line = "2\xE9=" + fixedio::FormatReal(fixedio::F(7, 3), twoTheta);
        const float d = DSpacing(state.scan.WavelengthInUse(), twoTheta);
        // " d=" plus an F7.4 field is ten characters, so the ten blanks keep "I=" in the same
        // column when d is left out.
        if (twoTheta > 0.01F && d < 100.0F) {
            line += " d=" + fixedio::FormatReal(fixedio::F(7, 4), d);
        } else {
            line += std::string(10, ' ');
        }
        line += " I=" +
                fixedio::FormatInt(fixedio::I(7), fixedio::Nint32(static_cast<double>(intensity)));
    } else if (y <= w.pixBottom + w.sliderHeight) {
        const FullRange& full = state.full;
        // The slider position is mapped over the full range and capped, so that the shown range
        // t..t+winSpan ends no later than fullEnd.
        const float t =
            std::min((full.fullEnd - full.fullStart) * static_cast<float>(cx - w.pixLeft) / width +
                         full.fullStart,
                     full.fullEnd - w.winSpan);
        line = "Plot range: " + fixedio::FormatReal(fixedio::F(7, 3), t) + " -" +
               fixedio::FormatReal(fixedio::F(7, 3), t + w.winSpan);
    }
    // The text is held at exactly 30 characters, so a shorter text covers a longer earlier one. On
    // the menu line the text is empty and becomes 30 blanks.
    line.resize(30, ' ');
    return line;
}

float CursorReadout(platform::Pc& pc, const ViewerState& state, int x, int y, float& intensity) {
    float twoTheta = 0.0F;
    const std::string line = CursorReadoutText(state, x, y, twoTheta, intensity);
    // The text is written at x 328, ten pixels above the menu line, with PSet.
    GraphText(pc, 328, state.window.pixMenuLine - 10, line, PutAction::PSet,
              state.colors[ColorItem::Title]);
    return twoTheta;
}

// Shows the cursor at the saved position and follows it until some other code comes. The position
// is stored in state.main after every step, so the next call resumes there. The cursor is hidden
// again before returning the code and the shift state.
CursorInput WaitWithCursor(platform::Pc& pc, ViewerState& state) {
    int x = state.main.cursorX;
    int y = state.main.cursorY;
    float intensity = 0.0F;
    // In the window the host's pointer starts where the cursor is.
    pc.mouse.Follow(x, y);
    CursorDisplay(pc, state, kCursorToggle, x, y);
    CursorReadout(pc, state, x, y, intensity);
    for (;;) {
        int shiftState = 0;
        const KeyCode code = MoveCursor(pc, state, x, y, kMovePlot, shiftState);
        state.main.cursorX = static_cast<std::int16_t>(x);
        state.main.cursorY = static_cast<std::int16_t>(y);
        if (code == key::kMouseMoved) {
            CursorDisplay(pc, state, kCursorMoved, x, y);
            CursorReadout(pc, state, x, y, intensity);
            continue;
        }
        if (code == key::kNone) {
            continue;  // only a shift key changed
        }
        CursorDisplay(pc, state, kCursorToggle, x, y);
        return {code, shiftState};
    }
}

}  // namespace viewer
