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
    high = (high & 0xffffffffffff0fffULL) | 0x0000000000004000ULL; // version 4
    low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;   // the RFC 4122 variant
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xffff,
                       high & 0xffff, low >> 48, low & 0xffffffffffffULL);
}

std::int64_t EventStamp::NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string EventStamp::UtcText(std::int64_t epochMilliseconds) {
    const std::time_t seconds = static_cast<std::time_t>(epochMilliseconds / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, epochMilliseconds % 1000);
}

DeviceContext DeviceContext::ForThisRun(KeyValueStore& store, std::string appVersion) {
    std::random_device entropy;
    EventStamp stamp((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    DeviceContext context;
    context.deviceId = store.GetString(DEVICE_ID_KEY);
    if (context.deviceId.size() < 5) {
        context.deviceId = stamp.Uuid();
        store.SetString(DEVICE_ID_KEY, context.deviceId);
    }
    context.installId = store.GetString(INSTALL_ID_KEY);
    if (context.installId.empty()) {
        std::mt19937_64 digits((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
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
    if (uname(&system) == 0) {
        context.osName = system.sysname;
        context.osVersion = system.release;
        context.deviceModel = system.machine;
    }
#endif
    const char* language = std::getenv("LANG");
    context.language = language && *language ? language : "en";
    if (const auto dot = context.language.find('.'); dot != std::string::npos) {
        context.language.resize(dot);
    }
    return context;
}

} // namespace furnish::analytics
