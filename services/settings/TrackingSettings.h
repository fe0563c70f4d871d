#pragma once

// The simulated tracking-authorization service: desktop and web have none,
// so it exists only when these settings turn it on (tests, and trying the
// flow by hand). Statuses: 0 not determined, 1 restricted, 2 denied,
// 3 authorized.

#include "engine/core/Result.h"
#include "services/settings/SettingsFields.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace furnish {

struct TrackingSettings {
    static constexpr std::string_view SECTION = "tracking";
    bool simulated = false;
    // The status before any request.
    std::int64_t status = 0;
    // The status a request ends with.
    std::int64_t answer = 3;
    // Frames the simulated request takes to answer.
    std::int64_t answerFrames = 30;
    // The advertising identifier once authorized (all zeros otherwise).
    std::string advertisingId = "5e1f0a2c-3b4d-4e6f-8a9b-0c1d2e3f4a5b";

    void Describe(SettingsFields& fields) {
        fields("simulated", simulated);
        fields("status", status);
        fields("answer", answer);
        fields("answerFrames", answerFrames);
        fields("advertisingId", advertisingId);
    }
    Result<void> Check() const {
        if (status < 0 || status > 3 || answer < 0 || answer > 3) {
            return Failure{"status and answer must be 0 to 3"};
        }
        if (answerFrames < 0) {
            return Failure{"answerFrames must not be negative"};
        }
        return {};
    }
};

} // namespace furnish
