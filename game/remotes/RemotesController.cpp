/*
 * Resolves the configured values in one coroutine, which Initialize starts as a task. It polls the
 * settings service once per frame, then initialises the values in list order and calls back last,
 * so the callback runs after the whole list is done.
 */
#include "game/remotes/RemotesController.h"

#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/storage/KeyValueStore.h"
#include "services/remote/RemoteSettings.h"

namespace furnish {

Task RemotesController::Initialization(std::function<void(bool)> onComplete) {
    IRemoteSettings& service = IRemoteSettings::Current();
    const std::string settingsKey = _settings.IsSet() ? _settings.Get()->Key() : std::string();
    // The limit is tested once per frame with a strict comparison, so the wait can overrun by part
    // of a frame. With _maxDelay at 3, a check at 2.99 s waits another frame and one at 3.01 s
    // stops.
    const double t0 = Time::RealtimeSinceStartup();
    TraceLine("start_step").Field("step", "remote_values_wait").Field("maxDelay", _maxDelay);
    // With no server to ask (no host set) there is nothing to wait for: the game goes on this frame.
    while (!service.HasKey(settingsKey) && service.ServerValuesMayArrive() &&
           !(Time::RealtimeSinceStartup() - t0 > static_cast<double>(_maxDelay))) {
        co_await NextFrame();
    }
    co_await EndOfFrame();
    // The loop can end for several reasons, so the key is looked up again to learn which case
    // applies.
    const bool fromServer = service.HasKey(settingsKey);
    for (const AssetRef<RemoteConfigAsset>& config : _configs) {
        // Unset list entries are skipped and the rest still resolve.
        if (!config.Get()) {
            continue;
        }
        config.Get()->Initialize(fromServer);
        TraceLine("remote_value")
            .Field("key", config.Get()->Key())
            .Field("value", config.Get()->ValueText())
            .Field("fromServer", fromServer);
        Log::Debug("remote value '{}' = '{}' ({})", config.Get()->Key(), config.Get()->ValueText(),
                   fromServer ? "server values present" : "no server values");
    }
    TraceLine("start_step").Field("step", "remote_values_resolved").Field("fromServer", fromServer);
    // Calling an empty std::function would throw.
    if (onComplete) {
        onComplete(fromServer);
    }
}

void RemotesController::Initialize(std::function<void(bool)> onConfigured) {
    StartTask(Initialization(std::move(onConfigured)));
}

bool RemotesController::IsConfigured() const {
    return KeyValueStore::Current().HasKey(REMOTES_CONFIGURED_KEY);
}

void RemotesController::Describe(ComponentType<RemotesController>& type) {
    type.Field("_configs", &RemotesController::_configs)
        .Field("_settings", &RemotesController::_settings)
        .Field("_maxDelay", &RemotesController::_maxDelay);
}

} // namespace furnish
