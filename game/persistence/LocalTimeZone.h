#pragma once

// The device's time zone, asked through the C library at each call so a
// change of zone (TZ, the system setting) applies to the next conversion.
// Offsets are in 100-nanosecond ticks, positive east of Greenwich.

#include <cstdint>

namespace furnish {

class LocalTimeZone {
public:
    // The zone's UTC offset at a UTC instant given as ticks since 0001-01-01.
    static std::int64_t OffsetAtUtc(std::int64_t utcTicks);
    // The zone's UTC offset at a local wall-clock time given as ticks since 0001-01-01; a time that
    // is skipped or repeated by a daylight-saving change is resolved the C library's way.
    static std::int64_t OffsetAtLocal(std::int64_t localTicks);
};

} // namespace furnish
