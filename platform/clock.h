#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The clock: BIOS tick count (18.2065 Hz, counted from midnight), DOS time of day and date, and
// delays. The time comes from the backend: the host's local time in the window and terminal,
// a virtual clock in the headless backend (VPC_TIME sets its start, default 2000-01-01 12:00).

#include <cstdint>

namespace platform {

struct DosTime {  // INT 21h function 2Ch
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

struct DosDate {  // INT 21h function 2Ah
    int year = 0;
    int month = 0;      // 1..12
    int day = 0;        // 1..31
    int dayOfWeek = 0;  // 0 = Sunday
};

// Ticks per day of the BIOS clock (it wraps to 0 at midnight).
constexpr std::uint32_t kTicksPerDay = 0x1800B0;

// Conversions between the backend's microseconds of civil (local) time since 1970-01-01 00:00
// and the DOS views of it.
std::uint32_t TicksOfDay(std::int64_t micros);
DosTime TimeOfDay(std::int64_t micros);
DosDate DateOf(std::int64_t micros);
// First microsecond (of the same day as `micros`) at which the tick count reaches `tick`.
std::int64_t TickStart(std::int64_t micros, std::uint32_t tick);
// Microseconds since 1970-01-01 00:00 of a civil date and time.
std::int64_t CivilMicros(
    int year, int month, int day, int hour, int minute, int second, int hundredths);

class Pc;

class Clock {
public:
    explicit Clock(Pc& pc) : pc_(pc) {}

    // INT 1Ah function 0: ticks since midnight.
    std::uint32_t Ticks();
    DosTime Time();
    DosDate Date();
    // Returns after n hundredths of a second. Presents the screen first; keys and mouse events
    // arriving meanwhile are kept. Headless: the virtual clock moves on by n hundredths.
    void DelayHundredths(int n);
    void DelayMs(int ms);
    // Microseconds of civil time, for anything finer than the DOS views.
    std::int64_t NowMicros();

private:
    Pc& pc_;
};

}  // namespace platform
