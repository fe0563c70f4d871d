#pragma once

// The run's HTTP client and the clients of the outside services, made from the
// settings: remote settings and configuration, the simulated tracking service
// when asked for, the ad network and analytics. Each is installed where the
// game reaches it (IRemoteSettings::Current() ...) and ticked once a frame
// after the HTTP pump; the runtime keeps them between its store and its
// engine.

#include "apps/furnish/AdsAndAnalyticsSetup.h"
#include "engine/net/HttpClient.h"
#include "game/app/RuntimeServices.h"
#include "services/remote/RemoteConfiguration.h"
#include "services/remote/RemoteSettings.h"
#include "services/settings/Settings.h"
#include "services/tracking/TrackingAuthorization.h"

#include <memory>

namespace furnish {

class GameServices final : public RuntimeServices {
public:
    // The settings must outlive the services; the analytics queue lives in memory when `inMemory`.
    GameServices(const Settings& settings, bool inMemory);
    // Uninstalls the clients, then lets the HTTP client go after everything that sends through it.
    ~GameServices() override;
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    Result<void> Attach(Engine& engine, KeyValueStore& store) override;
    // The last, bounded flush of the analytics queue.
    void AtExit() override;

    // The run's HTTP client, pumped once a frame before the frame's input (after Attach).
    net::IHttpClient& Http() { return *_http; }

private:
    const Settings& _settings;
    bool _inMemory = false;
    std::unique_ptr<net::IHttpClient> _http;
    std::unique_ptr<IRemoteSettings> _remoteSettings;
    std::unique_ptr<IRemoteConfiguration> _remoteConfiguration;
    std::unique_ptr<ITrackingAuthorization> _tracking;
    std::unique_ptr<AdsAndAnalyticsSetup> _adsAndAnalytics;
};

} // namespace furnish
