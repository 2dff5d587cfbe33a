// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/input_services.h"

#include "platform/pc.h"

namespace viewer {
namespace {

// A key from the BIOS buffer, or 0 when none is waiting.
KeyCode TakeKey(platform::Pc& pc) {
    if (!pc.keyboard.KeyAvailable()) {
        return key::kNone;
    }
    const platform::BiosKey biosKey = pc.keyboard.ReadKey();
    if (biosKey.ascii != 0) {
        return static_cast<KeyCode>(biosKey.ascii);
    }
    return static_cast<KeyCode>(-static_cast<int>(biosKey.scan));
}

KeyCode LeftCode(const InputDevices& devices) {
    return devices.reversed != 0 ? devices.rightCode : devices.leftCode;
}

KeyCode RightCode(const InputDevices& devices) {
    return devices.reversed != 0 ? devices.leftCode : devices.rightCode;
}

// The code of a newly pressed button, or 0. A button counts once per press: the driver's press
// counter is read (and cleared) rather than the button state, so a held button gives one code
// and a click that is already over when we look is not lost.
KeyCode TakeButton(platform::Pc& pc, InputDevices& devices, bool withBoth) {
    platform::Mouse& mouse = pc.mouse;
    const int down = mouse.Status().buttons;
    const bool bothDown = (down & (platform::kButtonLeftBit | platform::kButtonRightBit)) ==
                          (platform::kButtonLeftBit | platform::kButtonRightBit);
    int& left = devices.pendingPresses[0];
    int& right = devices.pendingPresses[1];
    int& middle = devices.pendingPresses[2];
    left += mouse.Presses(platform::MouseButton::Left).count;
    right += mouse.Presses(platform::MouseButton::Right).count;
    middle += mouse.Presses(platform::MouseButton::Middle).count;
    // Both buttons: the right one newly pressed while the left is down, also when the two were
    // down together only for a moment since the last look (a quick click of both can be over
    // before we look). The left one pressed while the right is held is a left click, and a
    // click of each button in turn stays two clicks.
    const bool bothWereDown = mouse.TakeBothWereDown();
    const bool bothNew = bothDown ? right > 0 : (bothWereDown && right > 0 && left > 0);
    if (withBoth && bothNew) {
        left = left > 0 ? left - 1 : 0;
        right = right > 0 ? right - 1 : 0;
        return devices.bothCode;
    }
    if (left > 0) {
        --left;
        return LeftCode(devices);
    }
    if (right > 0) {
        --right;
        return RightCode(devices);
    }
    if (middle > 0) {
        --middle;
        return devices.middleCode;
    }
    return key::kNone;
}

}  // namespace

void MouseReset(platform::Pc& pc, InputDevices& devices) {
    devices.mousePresent = pc.mouse.Reset();
}

void SetButtonCodes(InputDevices& devices, KeyCode leftCode, KeyCode rightCode) {
    devices.leftCode = leftCode;
    devices.rightCode = rightCode;
}

void SetReverseButtons(InputDevices& devices, int flag) {
    devices.reversed = flag != 0 ? 1 : 0;
}

KeyCode ReadKeyOrButton(platform::Pc& pc, InputDevices& devices, bool wait) {
    for (;;) {
        KeyCode code = TakeKey(pc);
        if (code == key::kNone && devices.mousePresent) {
            code = TakeButton(pc, devices, false);
        }
        if (code != key::kNone || !wait) {
            return code;
        }
        pc.WaitForInput();
    }
}

InputEvent PollInput(platform::Pc& pc, InputDevices& devices, bool wait) {
    for (;;) {
        InputEvent event;
        event.code = TakeKey(pc);
        if (event.code == key::kNone && devices.mousePresent) {
            event.code = TakeButton(pc, devices, true);
            if (event.code == key::kNone) {
                const platform::Mickeys motion = pc.mouse.Motion();
                event.dx = motion.dx;
                event.dy = motion.dy;
                if (motion.dx != 0 || motion.dy != 0) {
                    event.code = key::kMouseMoved;
                }
            }
        }
        event.shiftState = pc.keyboard.ShiftState();
        const int nibble = event.shiftState & 0x0F;
        const bool shiftChanged = nibble != devices.lastShiftNibble;
        devices.lastShiftNibble = nibble;
        if (event.code != key::kNone || shiftChanged || !wait) {
            return event;
        }
        pc.WaitForInput();
    }
}

InputEvent PollInputAt(platform::Pc& pc, InputDevices& devices, bool wait) {
    for (;;) {
        InputEvent event;
        event.code = TakeKey(pc);
        if (event.code == key::kNone && devices.mousePresent) {
            event.column = pc.mouse.TextColumn();
            event.row = pc.mouse.TextRow();
            event.code = TakeButton(pc, devices, false);
            if (event.code == key::kNone) {
                const platform::Mickeys motion = pc.mouse.Motion();
                if (motion.dx != 0 || motion.dy != 0) {
                    event.code = key::kMouseMoved;
                }
            }
        }
        if (event.code != key::kNone || !wait) {
            return event;
        }
        pc.WaitForInput();
    }
}

void DiscardPendingInput(platform::Pc& pc, InputDevices& devices) {
    pc.PollInput();
    pc.keyboard.Flush();
    if (devices.mousePresent) {
        (void)pc.mouse.Presses(platform::MouseButton::Left);
        (void)pc.mouse.Presses(platform::MouseButton::Right);
        (void)pc.mouse.Presses(platform::MouseButton::Middle);
        (void)pc.mouse.Motion();
    }
    devices.pendingPresses = {};
}

void ShowMousePointer(platform::Pc& pc) {
    pc.mouse.ShowPointer();
}

void HideMousePointer(platform::Pc& pc) {
    pc.mouse.HidePointer();
}

void Beep(platform::Pc& pc, int frequencyHz, int hundredths) {
    if (frequencyHz < 21 || frequencyHz > 20000) {
        return;
    }
    pc.speaker.Beep(frequencyHz, hundredths);
}

std::uint16_t ElapsedHundredths(const platform::DosTime& start, const platform::DosTime& now) {
    int hundredths = now.hundredths - start.hundredths;
    int seconds = now.second - start.second;
    int minutes = now.minute - start.minute;
    if (hundredths < 0) {
        hundredths += 100;
        --seconds;
    }
    if (seconds < 0) {
        seconds += 60;
        --minutes;
    }
    if (minutes < 0) {
        minutes += 60;
    }
    return static_cast<std::uint16_t>(6000 * minutes + 100 * seconds + hundredths);
}

void DelayHundredths(platform::Pc& pc, int n) {
    if (n <= 0) {
        return;
    }
    const platform::DosTime start = pc.clock.Time();
    for (;;) {
        const std::uint16_t elapsed = ElapsedHundredths(start, pc.clock.Time());
        if (elapsed >= n) {
            return;
        }
        // Sleep for what is left instead of re-reading the clock in a busy loop.
        pc.clock.DelayHundredths(n - elapsed);
    }
}

std::uint32_t ClockTicks(platform::Pc& pc) {
    return pc.clock.Ticks();
}

}  // namespace viewer
