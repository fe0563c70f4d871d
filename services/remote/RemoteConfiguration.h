#pragma once

// The remote-configuration service: on request, the app configuration for
// this user and environment; a fetch-completed event, then text by key with
// a default.

#include "engine/core/Event.h"

#include <string>
#include <string_view>

namespace furnish {

// What a fetch ended with.
struct ConfigResponse {
    bool succeeded = false;
    // The HTTP status of the last attempt; 0 when none answered.
    int status = 0;
};

class IRemoteConfiguration {
public:
    virtual ~IRemoteConfiguration() = default;

    virtual void SetEnvironmentId(std::string environmentId) = 0;
    // Asks for the app configuration; the attributes are JSON objects ("{}" for none).
    virtual void FetchConfigs(std::string userAttributesJson, std::string appAttributesJson) = 0;
    // Moves the fetch along; called once a frame with the real time since start-up.
    virtual void Tick(double /*realTime*/) {}
    // The app configuration's text for the key, else the default.
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;

    // Raised once a fetch has ended, whether it got the configuration or not.
    Event<ConfigResponse> FetchCompleted;

    // The run's service; with none installed, the null one.
    static IRemoteConfiguration& Current();
    static void Install(IRemoteConfiguration* service);
};

// No host: a fetch completes, unsuccessfully, on the next tick; every lookup gives its default.
class NullRemoteConfiguration final : public IRemoteConfiguration {
public:
    void SetEnvironmentId(std::string) override {}
    void FetchConfigs(std::string, std::string) override { _pending = true; }
    void Tick(double) override {
        if (_pending) {
            _pending = false;
            FetchCompleted.Raise(ConfigResponse{});
        }
    }
    std::string GetString(std::string_view, std::string_view defaultValue) const override {
        return std::string(defaultValue);
    }

private:
    bool _pending = false;
};

} // namespace furnish
