#pragma once

// The remote-settings service: values by key that a server publishes, with a
// default for every lookup. The client fetches them once at start-up; until
// they arrive (and if they never do) it answers from the last good answer of
// an earlier run, kept in the key-value store, or the defaults.

#include "engine/core/Event.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace furnish {

class IRemoteSettings {
public:
    virtual ~IRemoteSettings() = default;

    // Starts the fetch (once per run).
    virtual void Start() = 0;
    // Moves retries along; called once a frame with the real time since start-up.
    virtual void Tick(double /*realTime*/) {}

    // Whether this run's server answer holds the key (a cached answer does not count).
    virtual bool HasKey(std::string_view key) const = 0;
    // Whether this run's server answer has arrived.
    virtual bool HasServerValues() const = 0;
    // False when this run's server answer can never arrive (there is no server to ask), so that
    // nothing waits for it.
    virtual bool ServerValuesMayArrive() const { return true; }

    // The value for the key (this run's answer, else the cached one), else the default; a value
    // of another kind counts as absent.
    virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;

    // Raised once, when the server's values have arrived.
    Event<> ValuesArrived;

    // The run's service; with none installed, the null one (defaults only).
    static IRemoteSettings& Current();
    static void Install(IRemoteSettings* service);
};

// No server: every lookup gives its default and the values never arrive, which it says at once.
class NullRemoteSettings final : public IRemoteSettings {
public:
    void Start() override {}
    bool HasKey(std::string_view) const override { return false; }
    bool HasServerValues() const override { return false; }
    bool ServerValuesMayArrive() const override { return false; }
    bool GetBool(std::string_view, bool defaultValue) const override { return defaultValue; }
    std::int32_t GetInt(std::string_view, std::int32_t defaultValue) const override { return defaultValue; }
    float GetFloat(std::string_view, float defaultValue) const override { return defaultValue; }
    std::string GetString(std::string_view, std::string_view defaultValue) const override {
        return std::string(defaultValue);
    }
};

} // namespace furnish
