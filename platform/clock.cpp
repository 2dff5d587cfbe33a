// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/clock.h"

namespace platform {

namespace {

// 86400 seconds times 1 000 000.
constexpr std::int64_t kMicrosPerDay = 86'400'000'000;
// The timer runs at 1193180 Hz and the BIOS counts every 65536th period.
constexpr std::int64_t kPitHz = 1'193'180;
constexpr std::int64_t kPitPerTick = 65'536;

// Division that rounds toward minus infinity, unlike C++ /, which truncates toward zero.
// FloorDiv(-1, 7) is -1, whereas -1 / 7 is 0. This keeps times before 1970 on the right day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// The result is always in 0..kMicrosPerDay - 1, even for negative input; -1 gives 86 399 999 999.
std::int64_t MicrosOfDay(std::int64_t micros) {
    return micros - FloorDiv(micros, kMicrosPerDay) * kMicrosPerDay;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as months 13 and 14 of the year before, so the leap day falls at
    // the end of the counted year.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

std::uint32_t TicksOfDay(std::int64_t micros) {
    // At noon, 43 200 000 000 * 1 193 180 / 65 536 000 000 = 786 520 ticks. In the day's final
    // microseconds the product reaches kTicksPerDay, and the modulo wraps it to 0.
    const std::int64_t ticks = MicrosOfDay(micros) * kPitHz / (kPitPerTick * 1'000'000);
    return static_cast<std::uint32_t>(ticks % kTicksPerDay);
}

std::int64_t TickStart(std::int64_t micros, std::uint32_t tick) {
    const std::int64_t dayStart = micros - MicrosOfDay(micros);
    // Smallest m with m * kPitHz / (kPitPerTick * 1e6) >= tick.
    const std::int64_t num = static_cast<std::int64_t>(tick) * kPitPerTick * 1'000'000;
    // Ceiling division gives the first microsecond whose tick count is at least `tick`.
    return dayStart + (num + kPitHz - 1) / kPitHz;
}

DosTime TimeOfDay(std::int64_t micros) {
    const std::int64_t m = MicrosOfDay(micros);
    // Truncated to hundredths; the hours come from 360 000 hundredths each.
    const std::int64_t centis = m / 10'000;
    DosTime t;
    t.hundredths = static_cast<int>(centis % 100);
    t.second = static_cast<int>((centis / 100) % 60);
    t.minute = static_cast<int>((centis / 6000) % 60);
    t.hour = static_cast<int>(centis / 360000);
    return t;
}

DosDate DateOf(std::int64_t micros) {
    // Adding 719468 moves day 0 to 0000-03-01, so each 146097-day era of 400 years starts in
    // March.
    const std::int64_t z = FloorDiv(micros, kMicrosPerDay) + 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    DosDate date;
    date.year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    date.month = static_cast<int>(m);
    date.day = static_cast<int>(d);
    // 1970-01-01 was a Thursday.
    const std::int64_t days = FloorDiv(micros, kMicrosPerDay);
    // days % 7 is negative before 1970, and adding 7 lifts it; the extra 4 makes day 0 a Thursday.
    // Day -1 gives (-1 + 11) % 7 = 3, Wednesday.
    date.dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);
    return date;
}

std::int64_t CivilMicros(
    int year, int month, int day, int hour, int minute, int second, int hundredths) {
    const std::int64_t days = DaysFromCivil(year, month, day);
    return days * kMicrosPerDay +
           (static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60 +
            second) *
               1'000'000 +
           static_cast<std::int64_t>(hundredths) * 10'000;
}

}  // namespace platform
