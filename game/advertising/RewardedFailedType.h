#pragma once

// Why an ad that was asked for could not be shown.

#include <cstdint>

namespace furnish::Advertising {

enum class RewardedFailedType : std::int32_t {
    // No failure; never raised.
    None = 0,
    // The device had no network connection when the show was asked for.
    NoInternet = 1,
    // The network was reachable but no ad was loaded.
    NoVideoAvailable = 2,
};

// "None", "NoInternet" or "NoVideoAvailable".
const char* RewardedFailedTypeName(RewardedFailedType type);

} // namespace furnish::Advertising
