#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse driver (INT 33h): reset, pointer visibility, button state, press and release
// counters, motion counters in mickeys and the pointer position.
//
// Positions are virtual-screen pixels: in graphics mode the mode's pixels, in text mode the
// driver's 640x200 grid of 8x8 cells (column = x / 8, row = y / 8). Motion counters count
// mickeys at the driver's default ratios: 8 mickeys per 8 pixels horizontally and 16 mickeys
// per 8 pixels vertically, i.e. 1 mickey per pixel across and 2 mickeys per pixel down (in
// text mode, per pixel of the 640x200 grid).

#include <array>
#include <cstdint>

namespace platform {

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };
// Bits of the button state (function 3).
constexpr int kButtonLeftBit = 1;
constexpr int kButtonRightBit = 2;
constexpr int kButtonMiddleBit = 4;

struct MouseStatus {  // function 3
    int buttons = 0;  // kButton...Bit
    int x = 0;
    int y = 0;
};

struct ButtonCount {  // functions 5 and 6
    int buttons = 0;  // current button state
    int count = 0;    // presses (releases) since the last call for this button
    int x = 0;        // position at the last press (release)
    int y = 0;
};

struct Mickeys {  // function 0Bh
    int dx = 0;
    int dy = 0;
};

class Pc;

class Mouse {
public:
    explicit Mouse(Pc& pc) : pc_(pc) {}

    // Function 0: resets the driver (pointer hidden, counters cleared, pointer centred) and
    // answers whether a mouse is present (the driver's 0xFFFF). Without a mouse every other
    // call returns zeros.
    bool Reset();
    bool IsPresent() const { return present_; }

    // Functions 1 and 2: the driver's visibility counter (starts at -1, shown when 0).
    void ShowPointer();
    void HidePointer();
    bool IsPointerVisible() const { return visibility_ == 0; }

    // Function 3. Takes in any events that have arrived, without waiting.
    MouseStatus Status();
    // Function 4: moves the pointer (clamped to the screen).
    void SetPosition(int x, int y);
    // Function 5: presses of `button` since the last call; a button held down counts once.
    ButtonCount Presses(MouseButton button);
    // Function 6: releases likewise.
    ButtonCount Releases(MouseButton button);
    // Function 0Bh: mickeys moved since the last call (right and down positive).
    Mickeys Motion();
    // Whether the left and right buttons were down together at some moment since the last
    // call. Not a driver function: it tells a quick press of both buttons, over before the
    // program looks, from a click of each.
    bool TakeBothWereDown();

    // The program draws a pointer of its own at (x, y) (driver coordinates). Where the host
    // shows a pointer of its own over the screen (the window), that pointer and the driver's
    // position move there, without mickeys, so that a cursor moved by keys or held back in a
    // slow drag keeps the pointer with it; but only while the pointer is inside the window and
    // the window has the focus: a pointer that has left is free, and one that comes back
    // brings its own position. Elsewhere nothing changes.
    void Follow(int x, int y);
    // True where the host shows a pointer of its own whose position is the driver's (the
    // window): a program then takes the position as it is rather than adding up mickeys.
    bool HasHostPointer() const;
    // True while the host's pointer is over the screen (see Backend::IsPointerInside).
    bool IsPointerInside() const;

    // Pointer position in text cells (x / 8, y / 8), as the text-mode screens use it.
    int TextColumn();
    int TextRow();

private:
    friend class Pc;
    void ApplyMove(int x, int y);
    void ApplyButtons(int buttons);
    void Clear();
    // Functions 5 and 6: the count of `button` in `counts`, cleared as it is read.
    ButtonCount TakeCount(std::array<ButtonCount, 3>& counts, MouseButton button);

    Pc& pc_;
    bool present_ = false;
    bool knownPresent_ = false;
    int visibility_ = -1;
    int x_ = 0;
    int y_ = 0;
    int buttons_ = 0;
    bool bothWereDown_ = false;
    std::array<ButtonCount, 3> presses_{};
    std::array<ButtonCount, 3> releases_{};
    int mickeyX_ = 0;
    int mickeyY_ = 0;
};

}  // namespace platform
