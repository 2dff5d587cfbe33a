// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS tick count, DOS time and date, delays and the beep log on the virtual clock.

#include "platform/clock.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/platform/pc_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace {

using platformtest::MakePc;

TEST(Clock, TickCountRunsAt18Point2065HzFromMidnight) {
    using platform::CivilMicros;
    using platform::TicksOfDay;
    EXPECT_EQ(TicksOfDay(CivilMicros(2000, 1, 1, 0, 0, 0, 0)), 0U);
    EXPECT_EQ(TicksOfDay(CivilMicros(2000, 1, 1, 1, 0, 0, 0)), 65543U);  // 0x1800B0 / 24
    EXPECT_EQ(TicksOfDay(CivilMicros(2000, 1, 1, 12, 0, 0, 0)), 786520U);
    EXPECT_EQ(TicksOfDay(CivilMicros(2000, 1, 1, 23, 59, 59, 99)), platform::kTicksPerDay - 1);
    EXPECT_EQ(TicksOfDay(CivilMicros(2000, 1, 2, 0, 0, 0, 0)), 0U);
}

TEST(Clock, DelayAcrossAMinuteChangeKeepsHundredths) {
    auto pc = MakePc("", "vga", "1999-12-31 23:59:59.98");
    platform::DosTime t = pc->clock.Time();
    EXPECT_EQ(t.second, 59);
    EXPECT_EQ(t.hundredths, 98);
    pc->clock.DelayHundredths(5);
    t = pc->clock.Time();
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.hundredths, 3);
    const platform::DosDate d = pc->clock.Date();
    EXPECT_EQ(d.year, 2000);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(d.dayOfWeek, 6);  // a Saturday
}

TEST(Clock, DefaultVirtualStartIsNoonOfNewYear2000) {
    auto pc = MakePc("");
    const platform::DosTime t = pc->clock.Time();
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(pc->clock.Ticks(), 786520U);
}

TEST(Speaker, BeepsAreLoggedAndTakeTheirTime) {
    const testsupport::TempDir dir("platform_");
    const std::filesystem::path log = dir / "beep.log";
    auto pc = MakePc("", "vga", "2000-01-01 12:00:00.00", log.string());
    pc->speaker.Beep(440, 20);
    pc->speaker.Beep(20, 50);     // below the speaker's range: nothing at all
    pc->speaker.Beep(20001, 50);  // above it
    pc->speaker.Beep(3000, 1);
    EXPECT_EQ(testsupport::ReadFileBytes(log), "beep 440 20\nbeep 3000 1\n");
    EXPECT_EQ(pc->clock.Time().hundredths, 21);
}

// What sounds is the timer's pitch for the divisor 1331000 div f; the log keeps the nominal
// frequency the program asked for.
TEST(Speaker, SoundsThePitchOfTheTimerDivisor) {
    struct Case {
        int nominal;
        int sounding;
    };
    // 1193182 / (1331000 div f), to the nearest hertz.
    const Case cases[] = {{2800, 2512}, {2666, 2391}, {1000, 896}, {440, 394},
                          {21, 19},     {20000, 18079}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nominal);
        EXPECT_EQ(platform::SoundingFrequency(c.nominal), c.sounding);
    }
}

}  // namespace
