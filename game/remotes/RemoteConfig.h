#pragma once

// A tunable value: a data asset with the key the server publishes it under
// and an editor default, resolved once at start-up from the remote-settings
// service. Assets live in <content>/remotes/<name>.json:
//
//     {"type": "RemoteConfigInt", "_key": "start_interstitial_level", "_defaultValue": 3}
//
// One instance per name serves the whole run, so every component naming the
// asset reads the same resolved value.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace furnish {

// A default or a resolved value, of whichever kind the asset holds.
using RemoteValue = std::variant<bool, std::int32_t, float, std::string>;

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    // The editor default.
    virtual RemoteValue DefaultValue() const = 0;
    // Resolves the value unless it already is and the server's values are not known to be present.
    virtual void Initialize(bool fromServer);
    // Resolves the value from the service.
    virtual void InitializeInternal() {}
    // Does nothing; nothing calls it.
    virtual void Log() {}

    const std::string& Key() const { return _key; }
    // The resolved value as text for traces and logs; empty while unresolved.
    virtual std::string ValueText() const = 0;
    bool IsInitialized() const { return _isInitialized; }
    // The asset became active (it was loaded): the resolved mark is cleared, the value kept.
    void OnEnable() { _isInitialized = false; }

    // The asset's name (its file name without ".json").
    const std::string& Name() const { return _name; }

protected:
    friend class RemoteConfigLoader;
    std::string _key;
    bool _isInitialized = false;
    std::string _name;
};

class RemoteConfigBool : public RemoteConfig {
public:
    RemoteValue DefaultValue() const override { return _defaultValue; }
    void InitializeInternal() override;
    std::string ValueText() const override;
    const std::optional<bool>& Value() const { return _value; }

private:
    friend class RemoteConfigLoader;
    bool _defaultValue = false;
    std::optional<bool> _value;
};

class RemoteConfigInt : public RemoteConfig {
public:
    RemoteValue DefaultValue() const override { return _defaultValue; }
    void InitializeInternal() override;
    std::string ValueText() const override;
    const std::optional<std::int32_t>& Value() const { return _value; }

private:
    friend class RemoteConfigLoader;
    std::int32_t _defaultValue = 0;
    std::optional<std::int32_t> _value;
};

class RemoteConfigFloat : public RemoteConfig {
public:
    RemoteValue DefaultValue() const override { return _defaultValue; }
    void InitializeInternal() override;
    std::string ValueText() const override;
    const std::optional<float>& Value() const { return _value; }

private:
    friend class RemoteConfigLoader;
    float _defaultValue = 0.0f;
    std::optional<float> _value;
};

class RemoteConfigString : public RemoteConfig {
public:
    RemoteValue DefaultValue() const override { return _defaultValue; }
    void InitializeInternal() override;
    std::string ValueText() const override;
    // Null (empty) until resolved.
    const std::optional<std::string>& Value() const { return _value; }

private:
    friend class RemoteConfigLoader;
    std::string _defaultValue;
    std::optional<std::string> _value;
};

} // namespace furnish
