#pragma once

// The settings sections of the platform facilities the runtime sets up: the
// HTTP client's limits, network reachability and the program that opens an
// address in the browser.

#include "engine/core/Result.h"
#include "services/settings/SettingsFields.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace furnish {

struct HttpSettings {
    static constexpr std::string_view SECTION = "http";
    double connectTimeoutSeconds = 10.0;
    double totalTimeoutSeconds = 30.0;
    std::int64_t maxBodyBytes = 1 << 20;
    // Certificates to trust instead of the system's (a test server's own authority).
    std::string certificateFile;

    void Describe(SettingsFields& fields) {
        fields("connectTimeoutSeconds", connectTimeoutSeconds);
        fields("totalTimeoutSeconds", totalTimeoutSeconds);
        fields("maxBodyBytes", maxBodyBytes);
        fields("certificateFile", certificateFile);
    }
    Result<void> Check() const {
        if (connectTimeoutSeconds <= 0.0 || totalTimeoutSeconds <= 0.0) {
            return Failure{"time-outs must be positive numbers of seconds"};
        }
        if (maxBodyBytes < 1) {
            return Failure{"maxBodyBytes must be at least 1"};
        }
        return {};
    }
};

struct NetworkSettings {
    static constexpr std::string_view SECTION = "network";
    // "auto" asks the system; "reachable" and "unreachable" decide for it.
    std::string reachability = "auto";

    void Describe(SettingsFields& fields) { fields("reachability", reachability); }
    Result<void> Check() const {
        if (reachability != "auto" && reachability != "reachable" && reachability != "unreachable") {
            return Failure{"reachability must be \"auto\", \"reachable\" or \"unreachable\""};
        }
        return {};
    }
};

struct BrowserSettings {
    static constexpr std::string_view SECTION = "browser";
    // The program that opens an address; it gets the address as its only argument.
    std::string opener = "xdg-open";

    void Describe(SettingsFields& fields) { fields("opener", opener); }
    Result<void> Check() const {
        if (opener.empty()) {
            return Failure{"opener must name a program"};
        }
        return {};
    }
};

} // namespace furnish
