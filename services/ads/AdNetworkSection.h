/*
 * Ties the simulated network's settings to named fields, checks their ranges and hands them on in
 * the form the network takes. Check should pass before Network is called, because Network converts
 * the seed without looking at its sign.
 */
#pragma once

// The simulated ad network's settings section (docs/settings.md).

#include "engine/core/Result.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/settings/SettingsFields.h"

#include <string_view>

namespace furnish {

struct AdNetworkSection {
    static constexpr std::string_view SECTION = "adNetwork";
    // "simulated" shows test ads; "none" is the null network, which never has an ad.
    std::string kind = "simulated";
    ads::AdNetworkSettings network;
    // Signed, unlike the network's own seed, so that Check can see and refuse a negative value.
    std::int64_t seed = 0;

    void Describe(SettingsFields& fields) {
        fields("kind", kind);
        fields("fillRate", network.fillRate);
        fields("minLatencySeconds", network.minLatencySeconds);
        fields("maxLatencySeconds", network.maxLatencySeconds);
        fields("rewardedCountdownSeconds", network.rewardedCountdownSeconds);
        fields("rewardedRetrySeconds", network.rewardedRetrySeconds);
        fields("networkName", network.networkName);
        fields("impressionRevenue", network.impressionRevenue);
        fields("missingFieldRate", network.missingFieldRate);
        fields("seed", seed);
    }
    Result<void> Check() const {
        if (kind != "simulated" && kind != "none") {
            return Failure{"kind must be \"simulated\" or \"none\""};
        }
        // Both ends are allowed, so 0 and 1 pass and 1.2 fails; NaN fails too, as its comparisons
        // are false.
        const auto share = [](double value) {
            return value >= 0.0 && value <= 1.0;
        };
        if (!share(network.fillRate) || !share(network.missingFieldRate)) {
            return Failure{"fillRate and missingFieldRate must lie between 0 and 1"};
        }
        // Equal latencies pass and give a fixed delay, while a minimum of 2 with a maximum of 1 is
        // refused. Only the minimum needs a sign test, since the maximum may not lie below it.
        if (network.minLatencySeconds < 0.0 || network.maxLatencySeconds < network.minLatencySeconds ||
            network.rewardedCountdownSeconds < 0.0 || network.rewardedRetrySeconds < 0.0 || seed < 0) {
            return Failure{"latencies, the countdown, the retry wait and the seed must not be negative, and "
                           "maxLatencySeconds not below minLatencySeconds"};
        }
        return {};
    }
    // The network's settings with the seed in place.
    ads::AdNetworkSettings Network() const {
        ads::AdNetworkSettings settings = network;
        // The seed is copied here because Describe fills the section's own field, not
        // network.seed. A value of 0 stays 0, which makes the network seed itself from the clock.
        settings.seed = static_cast<std::uint64_t>(seed);
        return settings;
    }
};

} // namespace furnish
