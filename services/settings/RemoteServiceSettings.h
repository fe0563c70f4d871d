#pragma once

// The settings of the remote-settings and remote-configuration clients. An
// empty host means no service: the null client answers with the defaults.

#include "engine/core/Result.h"
#include "services/settings/SettingsFields.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace furnish {

// How a client retries 429 and 5xx answers and network failures: the n-th retry waits
// base * 2^(n-1) seconds, at most maxSeconds, each spread by +-50% jitter.
struct RetrySettings {
    std::int64_t retryLimit = 5;
    double retryBaseSeconds = 1.0;
    double retryMaxSeconds = 30.0;

    void Describe(SettingsFields& fields) {
        fields("retryLimit", retryLimit);
        fields("retryBaseSeconds", retryBaseSeconds);
        fields("retryMaxSeconds", retryMaxSeconds);
    }
    Result<void> Check() const {
        if (retryLimit < 0 || retryBaseSeconds <= 0.0 || retryMaxSeconds < retryBaseSeconds) {
            return Failure{"retryLimit must not be negative, and 0 < retryBaseSeconds <= retryMaxSeconds"};
        }
        return {};
    }
};

struct RemoteSettingsServiceSettings {
    static constexpr std::string_view SECTION = "remoteSettings";
    std::string host;
    std::string path = "/remote-settings";
    RetrySettings retry;

    void Describe(SettingsFields& fields) {
        fields("host", host);
        fields("path", path);
        retry.Describe(fields);
    }
    Result<void> Check() const;
};

struct RemoteConfigurationSettings {
    static constexpr std::string_view SECTION = "remoteConfig";
    std::string host;
    std::string projectId;
    // A 36-character GUID text.
    std::string environmentId = "00000000-0000-0000-0000-000000000000";
    RetrySettings retry;

    void Describe(SettingsFields& fields) {
        fields("host", host);
        fields("projectId", projectId);
        fields("environmentId", environmentId);
        retry.Describe(fields);
    }
    Result<void> Check() const;
};

} // namespace furnish
