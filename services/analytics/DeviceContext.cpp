/*
 * Makes the identifiers and time texts that analytics events carry. ForThisRun reads the two
 * lasting identifiers from the store, writes back those it had to make, and adds values that are
 * new for this run or read from the system. EventStamp supplies UUIDs from a seeded generator, and
 * its clock functions need no instance.
 */
#include "services/analytics/DeviceContext.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sys/utsname.h>

namespace furnish::analytics {

EventStamp::EventStamp(std::uint64_t seed) : _random(seed) {}

std::string EventStamp::Uuid() {
    std::uint64_t high = _random();
    std::uint64_t low = _random();
    // The version replaces bits 12 to 15, so the third group starts with 4. The next line sets the
    // top two bits of low to 10, so the fourth group starts with 8, 9, a or b.
    high = (high & 0xffffffffffff0fffULL) | 0x0000000000004000ULL; // version 4
    low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;   // the RFC 4122 variant
    // Written by hand: this runs for every event recorded on the frame.
    static constexpr char HEX[] = "0123456789abcdef";
    // The dashes are already in place and put steps over them. Groups of 8, 4, 4, 4 and 12 digits
    // plus four dashes make 36 characters.
    std::string text(36, '-');
    int position = 0;
    const auto put = [&text, &position](std::uint64_t bits, int digits) {
        // Writes the highest digit first, taking four bits for each.
        for (int digit = digits - 1; digit >= 0; --digit) {
            text[static_cast<std::size_t>(position++)] = HEX[(bits >> (digit * 4)) & 0xf];
        }
        ++position; // the dash
    };
    put(high >> 32, 8);
    put((high >> 16) & 0xffff, 4);
    put(high & 0xffff, 4);
    put(low >> 48, 4);
    put(low & 0xffffffffffffULL, 12);
    return text;
}

std::int64_t EventStamp::NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string EventStamp::UtcText(std::int64_t epochMilliseconds) {
    const std::time_t seconds = static_cast<std::time_t>(epochMilliseconds / 1000);
    // Events come many to a second; the calendar is worked out once for each second.
    thread_local std::time_t cachedSeconds = -1;
    thread_local std::tm utc{};
    // Only the calendar fields are cached; the milliseconds are written on every call. The cache
    // is per thread, so threads need no lock.
    if (seconds != cachedSeconds) {
        gmtime_r(&seconds, &utc);
        cachedSeconds = seconds;
    }
    char text[] = "0000-00-00 00:00:00.000";
    // Fills from the right and pads with zeros: value 7 in 3 digits gives 007.
    const auto put = [&text](int at, int value, int digits) {
        for (int digit = digits - 1; digit >= 0; --digit, value /= 10) {
            text[at + digit] = static_cast<char>('0' + value % 10);
        }
    };
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    put(0, utc.tm_year + 1900, 4);
    put(5, utc.tm_mon + 1, 2);
    put(8, utc.tm_mday, 2);
    put(11, utc.tm_hour, 2);
    put(14, utc.tm_min, 2);
    put(17, utc.tm_sec, 2);
    put(20, static_cast<int>(epochMilliseconds % 1000), 3);
    return std::string(text, sizeof(text) - 1);
}

DeviceContext DeviceContext::ForThisRun(KeyValueStore& store, std::string appVersion) {
    std::random_device entropy;
    EventStamp stamp((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    DeviceContext context;
    context.deviceId = store.GetString(DEVICE_ID_KEY);
    // A stored id under 5 characters, an empty one included, is replaced and saved.
    if (context.deviceId.size() < 5) {
        context.deviceId = stamp.Uuid();
        store.SetString(DEVICE_ID_KEY, context.deviceId);
    }
    context.installId = store.GetString(INSTALL_ID_KEY);
    if (context.installId.empty()) {
        std::mt19937_64 digits((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
        // The time is padded to 13 digits. The modulus keeps the second part to 19 digits at most,
        // and it is not padded, so a draw of 42 ends the id in "-42".
        context.installId =
            fmt::format("{:013}-{}", EventStamp::NowMilliseconds(), digits() % 10000000000000000000ULL);
        store.SetString(INSTALL_ID_KEY, context.installId);
    }
    context.sessionStartMilliseconds = EventStamp::NowMilliseconds();
    context.sessionUuid = stamp.Uuid();
    context.appVersion = std::move(appVersion);
#ifdef __EMSCRIPTEN__
    context.platform = "Web";
    context.osName = "browser";
#else
    context.platform = "Desktop";
    utsname system{};
    // If uname fails, the three system fields stay empty.
    if (uname(&system) == 0) {
        context.osName = system.sysname;
        context.osVersion = system.release;
        context.deviceModel = system.machine;
    }
#endif
    const char* language = std::getenv("LANG");
    context.language = language && *language ? language : "en";
    // Cuts the encoding off: "en_US.UTF-8" becomes "en_US". An unset or empty LANG has already
    // become "en".
    if (const auto dot = context.language.find('.'); dot != std::string::npos) {
        context.language.resize(dot);
    }
    return context;
}

} // namespace furnish::analytics
