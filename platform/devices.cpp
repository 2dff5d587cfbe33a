// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard, mouse, clock and speaker: small facades over the state the Pc keeps and the
// events its backend delivers.

#include <algorithm>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pc.h"
#include "platform/speaker.h"

namespace platform {

// ---- keyboard ----

bool Keyboard::KeyAvailable() {
    // Every keyboard call runs PollInput before reading the buffer.
    pc_.PollInput();
    return !buffer_.empty();
}

BiosKey Keyboard::ReadKey() {
    pc_.PollInput();
    // The loop waits again after any wake-up that leaves the buffer empty, so it returns only with
    // a key.
    while (buffer_.empty()) {
        pc_.WaitForInput();
    }
    const BiosKey key = buffer_.front();
    buffer_.pop_front();
    return key;
}

int Keyboard::ShiftState() {
    pc_.PollInput();
    return shiftState_;
}

void Keyboard::Flush() {
    pc_.PollInput();
    buffer_.clear();
}

// ---- mouse ----

namespace {

struct Extent {
    int width;
    int height;
};

// The driver's coordinate range: the graphics mode's pixels, or 640x200 in text mode.
Extent MouseExtent(const Video& video) {
    if (video.IsGraphics()) {
        return {video.Width(), video.Height()};
    }
    return {640, 200};
}

std::size_t ButtonIndex(MouseButton button) {
    return static_cast<std::size_t>(button);
}

}  // namespace

void Mouse::Clear() {
    // -1 means hidden. ShowPointer raises the count to at most 0 and each HidePointer lowers it,
    // so two hides need two shows. The pointer starts centred, at 320,100 in text mode.
    visibility_ = -1;
    buttons_ = 0;
    bothWereDown_ = false;
    presses_ = {};
    releases_ = {};
    mickeyX_ = 0;
    mickeyY_ = 0;
    const Extent extent = MouseExtent(pc_.video);
    x_ = extent.width / 2;
    y_ = extent.height / 2;
}

bool Mouse::Reset() {
    pc_.PollInput();
    // present_ is taken from knownPresent_ only here, on a reset.
    present_ = knownPresent_;
    Clear();
    return present_;
}

void Mouse::ShowPointer() {
    // The count stops at 0, so extra shows do not cancel later hides.
    if (visibility_ < 0) {
        ++visibility_;
    }
}

void Mouse::HidePointer() {
    --visibility_;
}

MouseStatus Mouse::Status() {
    pc_.PollInput();
    if (!present_) {
        return {};
    }
    return {buttons_, x_, y_};
}

void Mouse::SetPosition(int x, int y) {
    const Extent extent = MouseExtent(pc_.video);
    // Clamped to the driver's range; in text mode x runs 0..639 and y 0..199.
    x_ = std::clamp(x, 0, extent.width - 1);
    y_ = std::clamp(y, 0, extent.height - 1);
}

void Mouse::Follow(int x, int y) {
    // The stored position changes only when the backend has a host pointer and the warp succeeds.
    if (!present_ || !pc_.backend_->HasHostPointer()) {
        return;
    }
    const Extent extent = MouseExtent(pc_.video);
    x = std::clamp(x, 0, extent.width - 1);
    y = std::clamp(y, 0, extent.height - 1);
    if (x == x_ && y == y_) {
        return;
    }
    if (pc_.backend_->WarpPointer(x, y)) {
        x_ = x;
        y_ = y;
    }
}

bool Mouse::HasHostPointer() const {
    return present_ && pc_.backend_->HasHostPointer();
}

bool Mouse::IsPointerInside() const {
    return present_ && pc_.backend_->IsPointerInside();
}

// Returns the count and the last press or release position since the previous call, together with
// the current buttons. The count is zeroed but the position is kept.
ButtonCount Mouse::TakeCount(std::array<ButtonCount, 3>& counts, MouseButton button) {
    pc_.PollInput();
    if (!present_) {
        return {};
    }
    ButtonCount& slot = counts[ButtonIndex(button)];
    ButtonCount result = slot;
    result.buttons = buttons_;
    slot.count = 0;
    return result;
}

ButtonCount Mouse::Presses(MouseButton button) {
    return TakeCount(presses_, button);
}

ButtonCount Mouse::Releases(MouseButton button) {
    return TakeCount(releases_, button);
}

Mickeys Mouse::Motion() {
    pc_.PollInput();
    if (!present_) {
        return {};
    }
    const Mickeys result{mickeyX_, mickeyY_};
    mickeyX_ = 0;
    mickeyY_ = 0;
    return result;
}

bool Mouse::TakeBothWereDown() {
    pc_.PollInput();
    const bool result = present_ && bothWereDown_;
    bothWereDown_ = false;
    return result;
}

int Mouse::TextColumn() {
    pc_.PollInput();
    // In text mode the 640x200 range over 80x25 cells gives 8 units per cell each way.
    return present_ ? x_ / 8 : 0;
}

int Mouse::TextRow() {
    pc_.PollInput();
    return present_ ? y_ / 8 : 0;
}

void Mouse::ApplyMove(int x, int y) {
    if (!present_) {
        return;
    }
    const Extent extent = MouseExtent(pc_.video);
    x = std::clamp(x, 0, extent.width - 1);
    y = std::clamp(y, 0, extent.height - 1);
    // Default driver ratios: 8 mickeys per 8 pixels across, 16 per 8 pixels down.
    mickeyX_ += x - x_;
    // Moving 5 pixels right and 3 down adds 5 mickeys across and 6 down.
    mickeyY_ += 2 * (y - y_);
    x_ = x;
    y_ = y;
}

void Mouse::ApplyButtons(int buttons) {
    if (!present_) {
        return;
    }
    for (int b = 0; b < 3; ++b) {
        const int bit = 1 << b;
        const bool down = (buttons & bit) != 0;
        if (down == ((buttons_ & bit) != 0)) {
            continue;  // a held button (or the host's auto-repeat) counts once
        }
        ButtonCount& slot =
            down ? presses_[static_cast<std::size_t>(b)] : releases_[static_cast<std::size_t>(b)];
        ++slot.count;
        slot.x = x_;
        slot.y = y_;
    }
    // Only the three low bits are kept.
    buttons_ = buttons & 7;
    constexpr int kLeftAndRight = kButtonLeftBit | kButtonRightBit;
    // The flag stays set until TakeBothWereDown reads and clears it.
    if ((buttons_ & kLeftAndRight) == kLeftAndRight) {
        bothWereDown_ = true;
    }
}

// ---- clock ----

std::uint32_t Clock::Ticks() {
    return TicksOfDay(pc_.backend_->NowMicros());
}

DosTime Clock::Time() {
    return TimeOfDay(pc_.backend_->NowMicros());
}

DosDate Clock::Date() {
    return DateOf(pc_.backend_->NowMicros());
}

std::int64_t Clock::NowMicros() {
    return pc_.backend_->NowMicros();
}

void Clock::DelayHundredths(int n) {
    if (n > 0) {
        pc_.Present();
        pc_.Sleep(static_cast<std::int64_t>(n) * 10000);
    }
}

void Clock::DelayMs(int ms) {
    if (ms > 0) {
        pc_.Present();
        pc_.Sleep(static_cast<std::int64_t>(ms) * 1000);
    }
}

// ---- speaker ----

int SoundingFrequency(int frequencyHz) {
    constexpr long kTimerHz = 1193182;
    constexpr long kDivisorBase = 1331000;
    if (frequencyHz <= 0) {
        return 0;
    }
    // For 440 Hz the divisor is 1331000 / 440 = 3025 and the result is (1193182 + 1512) / 3025 =
    // 394. Above 1331000 Hz the divisor is 0, which gives 0.
    const long divisor = kDivisorBase / frequencyHz;
    if (divisor <= 0) {
        return 0;
    }
    return static_cast<int>((kTimerHz + divisor / 2) / divisor);
}

void Speaker::Beep(int frequencyHz, int hundredths) {
    // Frequencies outside 21..20000 Hz return at once, with no log, tone or wait.
    if (frequencyHz < 21 || frequencyHz > 20000) {
        return;
    }
    hundredths = std::max(hundredths, 0);
    pc_.AppendLog("beep " + std::to_string(frequencyHz) + " " + std::to_string(hundredths));
    pc_.Present();
    pc_.backend_->Tone(SoundingFrequency(frequencyHz), hundredths);
    // The screen was presented first. Sleeping after Tone makes the call return only once the
    // duration has passed.
    pc_.Sleep(static_cast<std::int64_t>(hundredths) * 10000);
}

}  // namespace platform
