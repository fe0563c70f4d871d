#pragma once

// A date and time of day as a count of 100-nanosecond ticks since
// 0001-01-01 00:00:00 in the proleptic Gregorian calendar, with a marker
// saying whether the ticks are local time, UTC, or unspecified. Local time
// means the device's zone; conversions use the zone's offset at that instant.

#include <cstdint>
#include <optional>
#include <string>

namespace furnish {

// What a date-time's ticks are measured in.
enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    // Ticks in a millisecond.
    static constexpr std::int64_t TICKS_PER_MILLISECOND = 10'000;
    // Ticks in a second.
    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
    // Ticks in a day.
    static constexpr std::int64_t TICKS_PER_DAY = 864'000'000'000;
    // 0001-01-01 00:00:00.
    static constexpr std::int64_t MIN_TICKS = 0;
    // 9999-12-31 23:59:59.9999999.
    static constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999;
    // 1970-01-01 00:00:00, where Unix time starts.
    static constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

    // 0001-01-01 00:00:00, unspecified.
    constexpr DateTime() = default;
    // A tick count within MIN_TICKS..MAX_TICKS and its marker.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // A calendar date and time of day; every part must lie in its range (month 1-12, day within the
    // month, hour 0-23, minute and second 0-59, millisecond 0-999).
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    // The device's current local date and time.
    static DateTime Now();
    // The current date and time in UTC.
    static DateTime UtcNow();
    // The UTC date-time of a Unix time in seconds.
    static DateTime FromUnixSeconds(std::int64_t seconds);
    // The UTC date-time of a Unix time in milliseconds.
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);
    // Days in a month of the proleptic Gregorian calendar.
    static int DaysInMonth(int year, int month);

    // Ticks since 0001-01-01 00:00:00.
    std::int64_t Ticks() const { return _ticks; }
    // What the ticks are measured in.
    DateTimeKind Kind() const { return _kind; }
    // Calendar year, 1-9999.
    int Year() const;
    // Month of the year, 1-12.
    int Month() const;
    // Day of the month, 1-31.
    int Day() const;
    // Hour of the day, 0-23.
    int Hour() const;
    // Minute of the hour, 0-59.
    int Minute() const;
    // Second of the minute, 0-59.
    int Second() const;
    // Millisecond of the second, 0-999.
    int Millisecond() const;

    // The same instant in UTC; unspecified ticks are taken as local time.
    DateTime ToUniversalTime() const;
    // The same instant in the device's zone; unspecified ticks are taken as UTC.
    DateTime ToLocalTime() const;
    // Seconds since 1970-01-01 UTC (rounded down); local ticks are converted to UTC first and
    // unspecified ones taken as UTC.
    std::int64_t ToUnixSeconds() const;
    // Milliseconds since 1970-01-01 UTC (rounded down), converted as ToUnixSeconds.
    std::int64_t ToUnixMilliseconds() const;
    // The date-time moved by a number of ticks, kept within MIN_TICKS..MAX_TICKS.
    DateTime AddTicks(std::int64_t ticks) const;

    // The 64-bit form that keeps a local date-time as its UTC instant: bit 63 marks local time and
    // bits 0-61 then hold the UTC ticks (2^62 added when negative); otherwise bits 0-61 hold the
    // ticks and bit 62 marks UTC.
    std::int64_t ToBinary() const;
    // Decodes the 64-bit form; a local value comes back in the device's current zone. Empty when the
    // value holds no date of the calendar's range (for a local value: when its wall clock in the
    // current zone falls outside the calendar).
    static std::optional<DateTime> FromBinary(std::int64_t data);

    // "YYYY-MM-DDTHH:MM:SS.fffffff", followed by "Z" for UTC and the zone's offset for local time.
    std::string ToIsoString() const;

    // Same ticks and same marker.
    friend bool operator==(const DateTime& a, const DateTime& b) {
        return a._ticks == b._ticks && a._kind == b._kind;
    }

private:
    static constexpr std::int64_t UNKNOWN_OFFSET = INT64_MIN;

    // A local date-time's UTC offset: the one of the instant it was made from, else the zone's
    // reading of its wall clock (which is a guess in the hour repeated when clocks go back).
    std::int64_t LocalOffset() const;
    // The local date-time of a UTC instant, remembering the offset; empty outside the calendar.
    static std::optional<DateTime> LocalAt(std::int64_t utcTicks);

    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
    // For a local date-time made from an instant, that instant's offset; else UNKNOWN_OFFSET.
    std::int64_t _offset = UNKNOWN_OFFSET;
};

} // namespace furnish
