#pragma once

// Tunable values as the ad manager and the analytics sink read them: a key, a
// default, and a value that stays empty until the start-up resolves it.
// (Stands in place until the remote-configuration assets join the build.)

#include <cstdint>
#include <optional>
#include <string>

namespace furnish {

template <typename T>
class InterimRemoteConfig {
public:
    InterimRemoteConfig(std::string key, T defaultValue)
        : _key(std::move(key)), _defaultValue(std::move(defaultValue)) {}
    const std::string& Key() const { return _key; }
    const std::optional<T>& Value() const { return _value; }
    const T& DefaultValue() const { return _defaultValue; }
    // Resolves the value to the default, or to the given one.
    void Resolve(std::optional<T> value = std::nullopt) { _value = value ? value : _defaultValue; }
    void Clear() { _value.reset(); }

private:
    std::string _key;
    T _defaultValue;
    std::optional<T> _value;
};

using RemoteConfigBool = InterimRemoteConfig<bool>;
using RemoteConfigInt = InterimRemoteConfig<std::int32_t>;
using RemoteConfigString = InterimRemoteConfig<std::string>;

} // namespace furnish
