/*
 * Builds the HTTP client and the service clients from the settings, publishes them through their
 * Install functions and drives them from one handler in the engine's input phase. Attach creates
 * the HTTP client first, since the remote clients and the analytics setup are handed a reference
 * to it. The destructor runs the other way: it withdraws the published pointers, destroys the
 * clients and drops the HTTP client after them. AtExit can be called at any point, as it checks
 * that there is something to flush.
 */
#include "apps/furnish/GameServices.h"

#include "apps/furnish/GameSettings.h"
#include "engine/core/Time.h"
#include "engine/net/CurrentHttpClient.h"
#include "engine/platform/AddressOpener.h"
#include "engine/platform/Reachability.h"
#include "engine/scene/Engine.h"
#include "services/remote/HttpRemoteConfiguration.h"
#include "services/remote/HttpRemoteSettings.h"
#include "services/settings/PlatformSettings.h"
#include "services/tracking/SimulatedTrackingAuthorization.h"

#ifdef __EMSCRIPTEN__
#include "engine/net/FetchHttpClient.h"
#else
#include "engine/net/CurlHttpClient.h"
#endif

namespace furnish {

GameServices::GameServices(const Settings& settings, bool inMemory)
    : _settings(settings), _inMemory(inMemory) {}

GameServices::~GameServices() {
    // The published pointers are cleared before the objects behind them are destroyed, so nobody
    // can reach a dead client through them.
    IRemoteSettings::Install(nullptr);
    IRemoteConfiguration::Install(nullptr);
    ITrackingAuthorization::Install(nullptr);
    _remoteSettings.reset();
    _remoteConfiguration.reset();
    _tracking.reset();
    // The last flush of the analytics queue still needs the HTTP client.
    _adsAndAnalytics.reset();
    // The client is null when Attach never ran; the installed one is then left alone.
    if (_http) {
        net::InstallHttpClient(nullptr);
        _http.reset();
    }
    Reachability::SetOverride(std::nullopt);
}

Result<void> GameServices::Attach(Engine& engine, KeyValueStore& store) {
#ifdef __EMSCRIPTEN__
    _http = std::make_unique<net::FetchHttpClient>();
#else
    auto curl = std::make_unique<net::CurlHttpClient>();
    // Set through the concrete type, before the pointer becomes a plain IHttpClient.
    curl->SetCertificateFile(_settings.Get<HttpSettings>().certificateFile);
    _http = std::move(curl);
#endif
    net::InstallHttpClient(_http.get());

    const std::string& reachability = _settings.Get<NetworkSettings>().reachability;
    // "auto" removes the override, "reachable" forces true, and every other text, such as
    // "unreachable", forces false.
    Reachability::SetOverride(reachability == "auto" ? std::nullopt
                                                     : std::optional<bool>(reachability == "reachable"));
    AddressOpener::SetProgram(_settings.Get<BrowserSettings>().opener);

    // A service whose host is not set is its null implementation.
    const HttpSettings& http = _settings.Get<HttpSettings>();
    const auto& remoteSettings = _settings.Get<RemoteSettingsServiceSettings>();
    if (remoteSettings.host.empty()) {
        _remoteSettings = std::make_unique<NullRemoteSettings>();
    } else {
        _remoteSettings = std::make_unique<HttpRemoteSettings>(remoteSettings, http, *_http);
    }
    const auto& remoteConfiguration = _settings.Get<RemoteConfigurationSettings>();
    if (remoteConfiguration.host.empty()) {
        _remoteConfiguration = std::make_unique<NullRemoteConfiguration>();
    } else {
        _remoteConfiguration = std::make_unique<HttpRemoteConfiguration>(remoteConfiguration, http, *_http);
    }
    if (_settings.Get<TrackingSettings>().simulated) {
        _tracking = std::make_unique<SimulatedTrackingAuthorization>(_settings.Get<TrackingSettings>());
    }
    IRemoteSettings::Install(_remoteSettings.get());
    IRemoteConfiguration::Install(_remoteConfiguration.get());
    // Null unless the simulated service was chosen above.
    ITrackingAuthorization::Install(_tracking.get());
    // The server's values arrive some time after start-up without any request from the game.
    _remoteSettings->Start();

    // Before the frame's input, so answers that arrived since the last frame are seen by this
    // frame's per-frame calls and tasks.
    engine.Phase(FramePhase::Input).Add(HandlerKey{this, {1, 0}}, [this] {
        // The handler captures this, so the engine must not run a frame once this object is gone.
        // Pumping comes before the ticks, which then work with what has just arrived.
        _http->Pump();
        const double now = Time::RealtimeSinceStartup();
        _remoteSettings->Tick(now);
        _remoteConfiguration->Tick(now);
        if (_tracking) {
            _tracking->Tick();
        }
    });

    _adsAndAnalytics = std::make_unique<AdsAndAnalyticsSetup>();
    // The setup is stored before Prepare runs, so AtExit still reaches it when Prepare fails.
    return _adsAndAnalytics->Prepare(_settings, engine, *_http, store, _inMemory);
}

void GameServices::AtExit() {
    if (_adsAndAnalytics) {
        _adsAndAnalytics->FlushAtExit();
    }
}

} // namespace furnish
