#include "game/persistence/LocalTimeZone.h"

#include "game/persistence/DateTime.h"

#include <ctime>

namespace furnish {

namespace {
// Whole seconds since 1970 of a tick count, rounded down so times before 1970 land in the right second.
std::time_t UnixSeconds(std::int64_t ticks) {
    const std::int64_t sinceEpoch = ticks - DateTime::UNIX_EPOCH_TICKS;
    std::int64_t seconds = sinceEpoch / DateTime::TICKS_PER_SECOND;
    if (sinceEpoch % DateTime::TICKS_PER_SECOND < 0) {
        --seconds;
    }
    return static_cast<std::time_t>(seconds);
}
} // namespace

std::int64_t LocalTimeZone::OffsetAtUtc(std::int64_t utcTicks) {
    // localtime_r need not look at TZ again on its own; tzset makes it.
    tzset();
    const std::time_t utc = UnixSeconds(utcTicks);
    std::tm local{};
    if (localtime_r(&utc, &local) == nullptr) {
        return 0;
    }
    // Reading the local fields back as if they were UTC gives local time minus UTC.
    return static_cast<std::int64_t>(timegm(&local) - utc) * DateTime::TICKS_PER_SECOND;
}

std::int64_t LocalTimeZone::OffsetAtLocal(std::int64_t localTicks) {
    const std::time_t wallClock = UnixSeconds(localTicks);
    std::tm fields{};
    if (gmtime_r(&wallClock, &fields) == nullptr) {
        return 0;
    }
    fields.tm_isdst = -1; // let the zone's rules decide whether daylight saving applies
    fields.tm_yday = -1;  // mktime fills it in on success, so it tells a failure from 1969-12-31 23:59:59
    const std::time_t utc = mktime(&fields);
    if (utc == static_cast<std::time_t>(-1) && fields.tm_yday == -1) {
        return 0;
    }
    return static_cast<std::int64_t>(wallClock - utc) * DateTime::TICKS_PER_SECOND;
}

} // namespace furnish
