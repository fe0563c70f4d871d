#pragma once

// Who and what is sending: the identifiers every analytics service sees,
// made once per installation and kept in the key-value store, and the
// context fields of this run (version, platform, language).

#include "engine/storage/KeyValueStore.h"

#include <cstdint>
#include <random>
#include <string>

namespace furnish::analytics {

struct DeviceContext {
    // The store keys of the identifiers kept for the installation.
    static constexpr const char* DEVICE_ID_KEY = "analytics_device_id";
    static constexpr const char* INSTALL_ID_KEY = "attribution_install_id";

    // A random UUID, kept for the installation: the product service's device id and the collector's
    // user id.
    std::string deviceId;
    // The attribution service's install id: 13 digits of epoch milliseconds, "-", then digits.
    std::string installId;
    // When this run began, in epoch milliseconds: the product service's session id.
    std::int64_t sessionStartMilliseconds = 0;
    // A random UUID for this run: the collector's session id.
    std::string sessionUuid;
    std::string appVersion;
    std::string platform;
    std::string osName;
    std::string osVersion;
    std::string deviceModel;
    std::string language;

    // Reads the kept identifiers from the store, making and storing those it lacks, and fills in
    // this run's fields.
    static DeviceContext ForThisRun(KeyValueStore& store, std::string appVersion);
};

// Random identifiers and the clock formats the services use.
class EventStamp {
public:
    explicit EventStamp(std::uint64_t seed);
    // A version-4 UUID in its usual text form.
    std::string Uuid();
    // Milliseconds since the epoch, now.
    static std::int64_t NowMilliseconds();
    // "yyyy-MM-dd HH:mm:ss.SSS", UTC.
    static std::string UtcText(std::int64_t epochMilliseconds);

private:
    std::mt19937_64 _random;
};

} // namespace furnish::analytics
