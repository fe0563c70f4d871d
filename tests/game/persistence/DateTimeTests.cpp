// Dates against values worked out by hand from the calendar and from the
// definition of the 64-bit form (the numbers in comments show the working).

#include "game/persistence/DateTime.h"
#include "tests/game/persistence/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <limits>

using namespace furnish;
using furnish::testing::ScopedTimeZone;

namespace {

constexpr std::int64_t TICKS_PER_HOUR = 3600 * DateTime::TICKS_PER_SECOND;
constexpr std::int64_t BIT_62 = std::int64_t{1} << 62;
// 2^63 does not fit in a signed integer; "x - 2^63" is written x + INT64_MIN.
constexpr std::int64_t MINUS_2_TO_63 = std::numeric_limits<std::int64_t>::min();

TEST(DateTime, CalendarDatesGiveTheirTickCountsAndBack) {
    struct Case {
        int year, month, day, hour, minute, second, millisecond;
        std::int64_t ticks;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0},
        // 719162 days from 0001-01-01 to 1970-01-01, 864e9 ticks a day.
        {1970, 1, 1, 0, 0, 0, 0, 621'355'968'000'000'000},
        // Unix time 1709208000 (a leap day), plus the epoch.
        {2024, 2, 29, 12, 0, 0, 0, 621'355'968'000'000'000 + 1'709'208'000 * DateTime::TICKS_PER_SECOND},
        // Unix time -11676096000: 1600 is a leap year of the 400-year rule.
        {1600, 1, 1, 0, 0, 0, 0, 621'355'968'000'000'000 - 11'676'096'000 * DateTime::TICKS_PER_SECOND},
        // 1900 is not a leap year: March 1st follows February 28th.
        {1900, 3, 1, 0, 0, 0, 0, 599'266'080'000'000'000 + 59 * DateTime::TICKS_PER_DAY},
        {1969, 7, 20, 20, 17, 40, 0, 621'214'138'600'000'000},
        {9999, 12, 31, 23, 59, 59, 999, DateTime::MAX_TICKS - 9'999},
    };
    for (const auto& entry : cases) {
        const DateTime date(entry.year, entry.month, entry.day, entry.hour, entry.minute, entry.second,
                            entry.millisecond, DateTimeKind::Utc);
        EXPECT_EQ(date.Ticks(), entry.ticks) << entry.year << "-" << entry.month << "-" << entry.day;
        const DateTime back(entry.ticks, DateTimeKind::Utc);
        EXPECT_EQ(back.Year(), entry.year);
        EXPECT_EQ(back.Month(), entry.month);
        EXPECT_EQ(back.Day(), entry.day);
        EXPECT_EQ(back.Hour(), entry.hour);
        EXPECT_EQ(back.Minute(), entry.minute);
        EXPECT_EQ(back.Second(), entry.second);
        EXPECT_EQ(back.Millisecond(), entry.millisecond);
    }
    EXPECT_EQ(DateTime(1900, 1, 1, 0, 0, 0, 0).Ticks(), 599'266'080'000'000'000);
    EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
}

TEST(DateTime, UnixTimeConvertsBothWaysIncludingBefore1970) {
    EXPECT_EQ(DateTime::FromUnixSeconds(0), DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(DateTime::FromUnixSeconds(-14'182'940),
              DateTime(1969, 7, 20, 20, 17, 40, 0, DateTimeKind::Utc));
    EXPECT_EQ(DateTime::FromUnixMilliseconds(1'709'208'000'123),
              DateTime(2024, 2, 29, 12, 0, 0, 123, DateTimeKind::Utc));
    // Rounded down, also for negative times: 1969-12-31 23:59:59.5 is second -1.
    const DateTime halfSecondBefore(DateTime::UNIX_EPOCH_TICKS - DateTime::TICKS_PER_SECOND / 2,
                                    DateTimeKind::Utc);
    EXPECT_EQ(halfSecondBefore.ToUnixSeconds(), -1);
    EXPECT_EQ(halfSecondBefore.ToUnixMilliseconds(), -500);

    ScopedTimeZone zone("TST-2");
    const DateTime localNoon(2024, 2, 29, 14, 0, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(localNoon.ToUnixSeconds(), 1'709'208'000);
}

TEST(DateTime, ConvertsWithTheZoneOffsetAtThatInstant) {
    // Central European time: +1 in winter, +2 in summer.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const DateTime winter(2024, 1, 15, 12, 0, 0, 0, DateTimeKind::Local);
    const DateTime summer(2024, 7, 15, 12, 0, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(winter.ToUniversalTime(), DateTime(2024, 1, 15, 11, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(summer.ToUniversalTime(), DateTime(2024, 7, 15, 10, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(DateTime(2024, 7, 15, 10, 0, 0, 0, DateTimeKind::Utc).ToLocalTime(), summer);
    EXPECT_EQ(summer.ToLocalTime(), summer);
    EXPECT_EQ(summer.ToUniversalTime().ToUniversalTime(), summer.ToUniversalTime());
    EXPECT_EQ(summer.ToIsoString(), "2024-07-15T12:00:00.0000000+02:00");
    EXPECT_EQ(summer.ToUniversalTime().ToIsoString(), "2024-07-15T10:00:00.0000000Z");

    ScopedTimeZone::Set("TST+5");
    EXPECT_EQ(winter.ToUniversalTime(), DateTime(2024, 1, 15, 17, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(winter.ToIsoString(), "2024-01-15T12:00:00.0000000-05:00");
}

TEST(DateTime, NowIsLocalAndTheSameInstantAsUtcNow) {
    ScopedTimeZone zone("TST-3");
    const DateTime utcBefore = DateTime::UtcNow();
    const DateTime now = DateTime::Now();
    const DateTime utcAfter = DateTime::UtcNow();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_EQ(utcBefore.Kind(), DateTimeKind::Utc);
    EXPECT_GE(now.Ticks() - 3 * TICKS_PER_HOUR, utcBefore.Ticks());
    EXPECT_LE(now.Ticks() - 3 * TICKS_PER_HOUR, utcAfter.Ticks());
}

TEST(DateTimeBinary, UtcAndUnspecifiedKeepTheirTicksAndMarkUtcWithBit62) {
    // 2024-06-01T10:00:00Z is 638528328000000000 ticks.
    constexpr std::int64_t ticks = 638'528'328'000'000'000;
    EXPECT_EQ(DateTime(2024, 6, 1, 10, 0, 0, 0, DateTimeKind::Utc).Ticks(), ticks);
    EXPECT_EQ(DateTime(ticks, DateTimeKind::Utc).ToBinary(), ticks | BIT_62);
    EXPECT_EQ(DateTime(ticks, DateTimeKind::Unspecified).ToBinary(), ticks);
    EXPECT_EQ(DateTime::FromBinary(ticks | BIT_62), DateTime(ticks, DateTimeKind::Utc));
    EXPECT_EQ(DateTime::FromBinary(ticks), DateTime(ticks, DateTimeKind::Unspecified));
    EXPECT_EQ(DateTime::FromBinary(0), DateTime());
    EXPECT_EQ(DateTime::FromBinary(DateTime::MAX_TICKS | BIT_62),
              DateTime(DateTime::MAX_TICKS, DateTimeKind::Utc));
}

TEST(DateTimeBinary, ALocalDateIsItsUtcInstantMinus2To63InEveryZone) {
    // The instant 2024-06-01T10:00:00Z: 638528328000000000 - 2^63.
    constexpr std::int64_t expected = 638'528'328'000'000'000 + MINUS_2_TO_63;
    static_assert(expected == -8'584'843'708'854'775'808);
    struct Case {
        const char* zone;
        int localHour;
    };
    for (const Case& entry : {Case{"TST-2", 12}, Case{"TST+5", 5}, Case{"UTC0", 10}}) {
        ScopedTimeZone zone(entry.zone);
        const DateTime local(2024, 6, 1, entry.localHour, 0, 0, 0, DateTimeKind::Local);
        EXPECT_EQ(local.ToBinary(), expected) << entry.zone;
        EXPECT_EQ(DateTime::FromBinary(expected), local) << entry.zone;
    }
}

TEST(DateTimeBinary, LocalDatesBefore1970AndAtTheCalendarStartRoundTrip) {
    ScopedTimeZone zone("TST-2");
    // 1969-07-20T20:17:40Z is 621214138600000000 ticks; locally 22:17:40.
    const DateTime moonLanding(1969, 7, 20, 22, 17, 40, 0, DateTimeKind::Local);
    EXPECT_EQ(moonLanding.ToBinary(), 621'214'138'600'000'000 + MINUS_2_TO_63);
    EXPECT_EQ(DateTime::FromBinary(moonLanding.ToBinary()), moonLanding);

    // Local midnight of 0001-01-01 two hours east is two hours before the calendar starts in UTC, so
    // the stored ticks are 2^62 - 2 hours.
    const DateTime first(0, DateTimeKind::Local);
    EXPECT_EQ(first.ToBinary(), BIT_62 - 2 * TICKS_PER_HOUR + MINUS_2_TO_63);
    EXPECT_EQ(first.ToBinary(), -4'611'686'090'427'387'904);
    EXPECT_EQ(DateTime::FromBinary(first.ToBinary()), first);

    ScopedTimeZone::Set("TST+5");
    EXPECT_EQ(first.ToBinary(), 5 * TICKS_PER_HOUR + MINUS_2_TO_63);
    EXPECT_EQ(DateTime::FromBinary(first.ToBinary()), first);
    const DateTime last(DateTime::MAX_TICKS, DateTimeKind::Local);
    EXPECT_EQ(DateTime::FromBinary(last.ToBinary()), last);
}

TEST(DateTimeBinary, ALocalDateReadInAnotherZoneKeepsItsInstant) {
    ScopedTimeZone zone("TST-2");
    const DateTime written(2024, 6, 1, 12, 0, 0, 0, DateTimeKind::Local);
    const std::int64_t stored = written.ToBinary();

    ScopedTimeZone::Set("TST+5");
    const auto read = DateTime::FromBinary(stored);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Kind(), DateTimeKind::Local);
    EXPECT_EQ(read->Hour(), 5); // the wall clock follows the new zone
    EXPECT_EQ(read->ToUniversalTime(), DateTime(2024, 6, 1, 10, 0, 0, 0, DateTimeKind::Utc));

    // At the calendar's ends a zone further west (or east) would reach outside it: the value holds no
    // date there, as any other value outside the calendar.
    ScopedTimeZone::Set("TST-2");
    const std::int64_t firstEast = DateTime(0, DateTimeKind::Local).ToBinary();
    ScopedTimeZone::Set("TST+5");
    EXPECT_FALSE(DateTime::FromBinary(firstEast));
    const std::int64_t lastWest = DateTime(DateTime::MAX_TICKS, DateTimeKind::Local).ToBinary();
    ScopedTimeZone::Set("TST-2");
    EXPECT_FALSE(DateTime::FromBinary(lastWest));
}

TEST(DateTimeBinary, ALocalValuePastTheGreatestDateHoldsNoDate) {
    // The instant one tick past the calendar, and in a zone east of Greenwich its last tick, whose
    // wall clock lies past the calendar there.
    struct Case {
        const char* zone;
        std::int64_t data;
    };
    for (const Case& entry :
         {Case{"UTC0", -6'067'993'060'854'775'808}, Case{"IST-5:30", -6'067'993'060'854'775'809}}) {
        ScopedTimeZone zone(entry.zone);
        EXPECT_FALSE(DateTime::FromBinary(entry.data)) << entry.zone;
    }
}

TEST(DateTimeBinary, TheRepeatedHourWhenClocksGoBackKeepsEachInstant) {
    // Central Europe: on 2024-10-27 at 03:00 summer time the clocks go back to 02:00, so 02:30 comes
    // twice, at 00:30 and at 01:30 UTC.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        int utcHour;
        const char* iso;
    };
    for (const Case& entry :
         {Case{0, "2024-10-27T02:30:00.0000000+02:00"}, Case{1, "2024-10-27T02:30:00.0000000+01:00"}}) {
        const DateTime instant(2024, 10, 27, entry.utcHour, 30, 0, 0, DateTimeKind::Utc);
        const DateTime local = instant.ToLocalTime();
        EXPECT_EQ(local.Hour(), 2);
        EXPECT_EQ(local.ToIsoString(), entry.iso);
        EXPECT_EQ(local.ToUniversalTime(), instant) << entry.iso;
        EXPECT_EQ(local.ToBinary(), instant.Ticks() + MINUS_2_TO_63) << entry.iso;
        const auto read = DateTime::FromBinary(local.ToBinary());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->ToUniversalTime(), instant) << entry.iso;
    }
}

TEST(DateTimeBinary, ValuesOutsideTheCalendarAreRejected) {
    ScopedTimeZone zone("UTC0");
    for (const std::int64_t data : {DateTime::MAX_TICKS + 1, (DateTime::MAX_TICKS + 1) | BIT_62, BIT_62 - 1,
                                    (DateTime::MAX_TICKS + DateTime::TICKS_PER_DAY + 1) + MINUS_2_TO_63,
                                    BIT_62 - DateTime::TICKS_PER_DAY + MINUS_2_TO_63}) {
        EXPECT_FALSE(DateTime::FromBinary(data)) << data;
    }
    // Within a day below the ceiling is the wrapped form of a negative instant, a date east of Greenwich.
    ScopedTimeZone::Set("TST-14");
    EXPECT_TRUE(DateTime::FromBinary(BIT_62 - 13 * TICKS_PER_HOUR + MINUS_2_TO_63));
}

} // namespace
