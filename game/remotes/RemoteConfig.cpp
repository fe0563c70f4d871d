/*
 * Each kind resolves its value by asking the remote-settings service for its key, passing the
 * editor default as the fallback; the base class decides when that happens.
 */
#include "game/remotes/RemoteConfig.h"

#include "services/remote/RemoteSettings.h"

#include <fmt/format.h>

namespace furnish {

void RemoteConfig::Initialize(bool fromServer) {
    // A repeated call with false keeps the resolved value; true always asks again, so server
    // values can replace what an earlier call resolved.
    if (!_isInitialized || fromServer) {
        InitializeInternal();
    }
    _isInitialized = true;
}

void RemoteConfigBool::InitializeInternal() {
    _value = IRemoteSettings::Current().GetBool(_key, _defaultValue);
}
void RemoteConfigInt::InitializeInternal() {
    _value = IRemoteSettings::Current().GetInt(_key, _defaultValue);
}
void RemoteConfigFloat::InitializeInternal() {
    _value = IRemoteSettings::Current().GetFloat(_key, _defaultValue);
}
void RemoteConfigString::InitializeInternal() {
    _value = IRemoteSettings::Current().GetString(_key, _defaultValue);
}

std::string RemoteConfigBool::ValueText() const {
    return _value ? (*_value ? "true" : "false") : "";
}
std::string RemoteConfigInt::ValueText() const {
    return _value ? std::to_string(*_value) : "";
}
std::string RemoteConfigFloat::ValueText() const {
    return _value ? fmt::format("{}", *_value) : "";
}
// A value resolved to empty text looks the same here as an unresolved one; Value() tells them
// apart.
std::string RemoteConfigString::ValueText() const {
    return _value.value_or("");
}

} // namespace furnish
