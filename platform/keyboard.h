#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS keyboard: a type-ahead buffer of (ASCII, scan code) keys and the shift state.

#include <cstdint>
#include <deque>

namespace platform {

// A key as INT 16h function 0 returns it. Extended keys (function keys, cursor keys, Alt
// combinations) have ascii 0.
struct BiosKey {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
    friend bool operator==(const BiosKey&, const BiosKey&) = default;
};

// Bits of the shift state (INT 16h function 2).
constexpr int kShiftRight = 0x01;
constexpr int kShiftLeft = 0x02;
constexpr int kShiftCtrl = 0x04;
constexpr int kShiftAlt = 0x08;

// Not a key of the PC: put into the buffer when a file is dropped on the window, so that a
// program waiting for keys wakes up; Pc::TakeDroppedFile names the file. Scan code FFh is no
// key's.
constexpr BiosKey kDroppedFileKey{0, 0xFF};

class Pc;

class Keyboard {
public:
    explicit Keyboard(Pc& pc) : pc_(pc) {}

    // INT 16h function 1: is a key waiting? Never waits. In the headless backend this sees only
    // keys typed ahead (script lines `ahead key ...`) or already delivered.
    bool KeyAvailable();
    // INT 16h function 0: the next key, waiting for one if need be (the screen is presented
    // first). Mouse events arriving meanwhile are kept for the mouse.
    BiosKey ReadKey();
    // INT 16h function 2: the shift state bits (kShift...).
    int ShiftState();
    // Discards every key in the buffer (and any the backend already has).
    void Flush();

private:
    friend class Pc;
    Pc& pc_;
    std::deque<BiosKey> buffer_;
    int shiftState_ = 0;
};

}  // namespace platform
