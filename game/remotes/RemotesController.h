#pragma once

// Resolves every tunable value at start-up: waits, for at most _maxDelay
// seconds of real time, until the remote-settings service holds the key of
// _settings (the sign that the server's values have arrived), then resolves
// each value of _configs in order and reports whether they came from the server.
// A service that says its values can never arrive (no host) is not waited for.

#include "engine/content/AssetRef.h"
#include "engine/content/ComponentType.h"
#include "engine/core/Task.h"
#include "engine/scene/SingletonComponent.h"
#include "game/remotes/RemoteConfigAssets.h"

#include <functional>
#include <vector>

namespace furnish {

class RemotesController : public SingletonComponent<RemotesController> {
public:
    static constexpr const char* REMOTES_CONFIGURED_KEY = "REMOTES_CONFIGURED_KEY";

    // The start-up task; `onComplete` (may be empty) gets whether the server's values were present.
    Task Initialization(std::function<void(bool)> onComplete);
    // Creates the start-up task with the callback and runs it on this controller.
    void Initialize(std::function<void(bool)> onConfigured);
    // Whether the key-value store holds REMOTES_CONFIGURED_KEY.
    bool IsConfigured() const;

    // Content fields: "_configs", "_settings", "_maxDelay".
    static void Describe(ComponentType<RemotesController>& type);

private:
    std::vector<AssetRef<RemoteConfigAsset>> _configs;
    AssetRef<RemoteConfigAsset> _settings;
    float _maxDelay = 3.0f;
};

} // namespace furnish
