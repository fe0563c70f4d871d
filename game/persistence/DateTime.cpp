/*
 * Converts between tick counts, calendar fields, Unix time, the device's local time and a 64-bit
 * stored form. Calendar fields and text are worked out from the ticks at each call, by splitting
 * off whole days and running them through the civil-date helpers. Zone conversions ask
 * LocalTimeZone for an offset, which is added to UTC ticks or subtracted from local ones. A local
 * value made by LocalAt carries that offset along, so ToUniversalTime and ToBinary find the way
 * back even in an hour that the clocks repeat.
 */
#include "game/persistence/DateTime.h"

#include "game/persistence/LocalTimeZone.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdlib>

namespace furnish {

namespace {
constexpr std::int64_t DAYS_FROM_YEAR_ONE_TO_UNIX_EPOCH = 719'162;
constexpr std::uint64_t LOCAL_FLAG = std::uint64_t{1} << 63;
constexpr std::uint64_t UTC_FLAG = std::uint64_t{1} << 62;
// Bits 0-61. MAX_TICKS is about 3.16e18 and 2^62 about 4.61e18, so a calendar date never reaches
// the flag bits.
constexpr std::uint64_t TICKS_MASK = UTC_FLAG - 1;
// The binary form keeps negative UTC ticks of a local date (possible within a day of the calendar's
// start, east of Greenwich) by adding this.
constexpr std::int64_t TICKS_CEILING = std::int64_t{1} << 62;

// C++ division truncates towards zero; this rounds down for a positive divisor, so -1 / 1000 gives
// -1 rather than 0.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

std::int64_t ClampTicks(std::int64_t ticks) {
    return std::clamp(ticks, DateTime::MIN_TICKS, DateTime::MAX_TICKS);
}

struct CivilDate {
    int year;
    int month;
    int day;
};

// Days since 0001-01-01 of a calendar date, counted in 400-year eras of 146097 days that begin on
// March 1st so the leap day falls at the end of each year.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // January and February count as months 10 and 11 of the year before: 1970-01-01 has y 1969,
    // era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080, which ends as 719162.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = FloorDivide(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    // (153 * m + 2) / 5 is the number of days before month m counted from March: 0, 31, 61, 92 and
    // so on.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719'468 + DAYS_FROM_YEAR_ONE_TO_UNIX_EPOCH;
}

// The inverse of DaysFromCivil.
CivilDate CivilFromDays(std::int64_t days) {
    // Day 0 shifts to 306, which comes out as monthFromMarch 10 and so as 0001-01-01.
    const std::int64_t shifted = days - DAYS_FROM_YEAR_ONE_TO_UNIX_EPOCH + 719'468;
    const std::int64_t era = FloorDivide(shifted, 146097);
    const std::int64_t dayOfEra = shifted - era * 146097;
    // The quotients take out the leap days gathered so far, leaving years of 365 days. On the
    // era's last day, 146096, the last term keeps the result at 399; without it 146000 / 365 would
    // give 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

std::int64_t TimeOfDay(std::int64_t ticks) {
    return ticks % DateTime::TICKS_PER_DAY;
}
} // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {
    assert(ticks >= MIN_TICKS && ticks <= MAX_TICKS);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : _kind(kind) {
    // The month is checked first because DaysInMonth uses it as an array index.
    assert(year >= 1 && year <= 9999 && month >= 1 && month <= 12);
    assert(day >= 1 && day <= DaysInMonth(year, month));
    assert(hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60);
    assert(millisecond >= 0 && millisecond < 1000);
    const std::int64_t seconds = (std::int64_t{hour} * 60 + minute) * 60 + second;
    _ticks = DaysFromCivil(year, month, day) * TICKS_PER_DAY + seconds * TICKS_PER_SECOND +
             std::int64_t{millisecond} * TICKS_PER_MILLISECOND;
}

DateTime DateTime::UtcNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto hundredsOfNanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    return DateTime(ClampTicks(UNIX_EPOCH_TICKS + hundredsOfNanoseconds), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
    return DateTime(ClampTicks(UNIX_EPOCH_TICKS + seconds * TICKS_PER_SECOND), DateTimeKind::Utc);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
    return DateTime(ClampTicks(UNIX_EPOCH_TICKS + milliseconds * TICKS_PER_MILLISECOND), DateTimeKind::Utc);
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

int DateTime::Year() const {
    return CivilFromDays(_ticks / TICKS_PER_DAY).year;
}
int DateTime::Month() const {
    return CivilFromDays(_ticks / TICKS_PER_DAY).month;
}
int DateTime::Day() const {
    return CivilFromDays(_ticks / TICKS_PER_DAY).day;
}
int DateTime::Hour() const {
    return static_cast<int>(TimeOfDay(_ticks) / (3600 * TICKS_PER_SECOND));
}
int DateTime::Minute() const {
    return static_cast<int>(TimeOfDay(_ticks) / (60 * TICKS_PER_SECOND) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(TimeOfDay(_ticks) / TICKS_PER_SECOND % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(_ticks / TICKS_PER_MILLISECOND % 1000);
}

std::int64_t DateTime::LocalOffset() const {
    return _offset != UNKNOWN_OFFSET ? _offset : LocalTimeZone::OffsetAtLocal(_ticks);
}

std::optional<DateTime> DateTime::LocalAt(std::int64_t utcTicks) {
    // The lookup is clamped but the sum is not: an instant one hour before the calendar's start is
    // still a valid local date in a zone two hours east, 01:00 on the first day.
    const std::int64_t offset = LocalTimeZone::OffsetAtUtc(ClampTicks(utcTicks));
    const std::int64_t local = utcTicks + offset;
    if (local < MIN_TICKS || local > MAX_TICKS) {
        return std::nullopt;
    }
    DateTime result(local, DateTimeKind::Local);
    result._offset = offset;
    return result;
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) {
        return *this;
    }
    const std::int64_t offset =
        _kind == DateTimeKind::Local ? LocalOffset() : LocalTimeZone::OffsetAtLocal(_ticks);
    return DateTime(ClampTicks(_ticks - offset), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (_kind == DateTimeKind::Local) {
        return *this;
    }
    // At the ends of the calendar the wall clock stops there.
    if (std::optional<DateTime> local = LocalAt(_ticks)) {
        return *local;
    }
    // Clamped ticks no longer match the instant, so no offset is stored with them.
    return DateTime(ClampTicks(_ticks + LocalTimeZone::OffsetAtUtc(_ticks)), DateTimeKind::Local);
}

std::int64_t DateTime::ToUnixSeconds() const {
    return FloorDivide(ToUnixMilliseconds(), 1000);
}

std::int64_t DateTime::ToUnixMilliseconds() const {
    // Only local ticks are converted: ToUniversalTime would read unspecified ones as local, while
    // here they count as UTC.
    const std::int64_t utcTicks = _kind == DateTimeKind::Local ? ToUniversalTime().Ticks() : _ticks;
    return FloorDivide(utcTicks - UNIX_EPOCH_TICKS, TICKS_PER_MILLISECOND);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Both operands lie well inside the 64-bit range, except a huge argument; clamp that first.
    const std::int64_t limited = std::clamp(ticks, -MAX_TICKS, MAX_TICKS);
    // Moves the wall clock; the result carries no remembered offset, so a local one asks the zone
    // again for its new time.
    return DateTime(ClampTicks(_ticks + limited), _kind);
}

std::int64_t DateTime::ToBinary() const {
    if (_kind == DateTimeKind::Local) {
        std::int64_t utcTicks = _ticks - LocalOffset();
        if (utcTicks < 0) {
            // An instant one tick before the calendar becomes 2^62 - 1, which fits below the flag
            // bits; FromBinary subtracts the same amount.
            utcTicks += TICKS_CEILING;
        }
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(utcTicks) | LOCAL_FLAG);
    }
    const std::uint64_t flag = _kind == DateTimeKind::Utc ? UTC_FLAG : 0;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(_ticks) | flag);
}

std::optional<DateTime> DateTime::FromBinary(std::int64_t data) {
    const auto bits = static_cast<std::uint64_t>(data);
    auto ticks = static_cast<std::int64_t>(bits & TICKS_MASK);
    if ((bits & LOCAL_FLAG) == 0) {
        if (ticks > MAX_TICKS) {
            return std::nullopt;
        }
        return DateTime(ticks, (bits & UTC_FLAG) != 0 ? DateTimeKind::Utc : DateTimeKind::Unspecified);
    }
    // A local date's UTC instant can lie up to a day outside the calendar, as no zone is further from
    // UTC. Values just below the ceiling can only be negative instants that the encoder lifted.
    if (ticks > TICKS_CEILING - TICKS_PER_DAY) {
        ticks -= TICKS_CEILING;
    } else if (ticks > MAX_TICKS + TICKS_PER_DAY) {
        return std::nullopt;
    }
    // The current zone sets the wall clock: a value saved in another zone keeps its instant but
    // may show another hour.
    return LocalAt(ticks);
}

std::string DateTime::ToIsoString() const {
    const CivilDate date = CivilFromDays(_ticks / TICKS_PER_DAY);
    // The fraction is the ticks within the second, seven digits wide: 1 millisecond is 10000 ticks
    // and prints as 0010000.
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", date.year, date.month,
                                   date.day, Hour(), Minute(), Second(), _ticks % TICKS_PER_SECOND);
    if (_kind == DateTimeKind::Utc) {
        text += 'Z';
    } else if (_kind == DateTimeKind::Local) {
        const std::int64_t minutes = LocalOffset() / (60 * TICKS_PER_SECOND);
        // The sign is printed apart so that it survives a zero hour: -30 minutes gives -00:30, and
        // -210 gives -03:30.
        text += fmt::format("{}{:02}:{:02}", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                            std::abs(minutes) % 60);
    }
    return text;
}

} // namespace furnish
