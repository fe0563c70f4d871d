#include "apps/furnish/GameSetup.h"

#include "apps/furnish/GameSettings.h"
#include "apps/furnish/HeadlessRun.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Time.h"
#include "engine/graphics/Screen.h"
#include "engine/net/CurrentHttpClient.h"
#include "engine/platform/AddressOpener.h"
#include "engine/platform/Reachability.h"
#include "services/remote/HttpRemoteConfiguration.h"
#include "services/remote/HttpRemoteSettings.h"
#include "services/settings/PlatformSettings.h"
#include "services/tracking/SimulatedTrackingAuthorization.h"

#include "engine/storage/DataDirectory.h"
#include "engine/storage/MemoryKeyValueStore.h"
#ifdef __EMSCRIPTEN__
#include "engine/storage/LocalStorageKeyValueStore.h"
#else
#include "engine/storage/SqliteKeyValueStore.h"
#endif
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/HandForCreative.h"

#include <fmt/format.h>

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include "engine/net/FetchHttpClient.h"
#else
#include "engine/net/CurlHttpClient.h"
#endif

namespace furnish {

namespace {
StderrLogSink stderrSink;
}

GameSetup::GameSetup() = default;

GameSetup::~GameSetup() {
    Finish(0);
    _input.reset();
    _physics.reset();
    _engine.reset();
    _content.reset();
    IRemoteSettings::Install(nullptr);
    IRemoteConfiguration::Install(nullptr);
    ITrackingAuthorization::Install(nullptr);
    _remoteSettings.reset();
    _remoteConfiguration.reset();
    _tracking.reset();
    // The last flush of the analytics queue still needs the HTTP client.
    _adsAndAnalytics.reset();
    if (_http) {
        net::InstallHttpClient(nullptr);
        _http.reset();
    }
    Reachability::SetOverride(std::nullopt);
    Settings::Install(nullptr);
    if (_store) {
        KeyValueStore::Install(nullptr);
    }
    if (_fileSink) {
        Log::RemoveSink(_fileSink.get());
    }
    Log::RemoveSink(&stderrSink);
}

std::size_t GameSetup::TearDown() {
    _tornDown = true;
    // Scenes go first, so components that write stored values on their way out are committed.
    if (_engine) {
        _engine->Scenes().UnloadAll();
    }
    const std::size_t unsaved = _store ? _store->CommitAtExit() : 0;
    if (_adsAndAnalytics) {
        _adsAndAnalytics->FlushAtExit();
    }
    return unsaved;
}

int GameSetup::Finish(int exitCode) {
    if (_tornDown) {
        return exitCode;
    }
    const std::size_t unsaved = TearDown();
    if (unsaved == 0) {
        return exitCode;
    }
    // The loss is the run's last word: what the run printed on stdout (the bot's summary) goes first.
    std::fflush(stdout);
    fmt::print(stderr, "furnish: {} stored {} could not be saved ({}); the progress they hold is lost\n",
               unsaved, unsaved == 1 ? "value" : "values", _store->SaveProblem());
    return exitCode == 0 ? EXIT_RUN_FAILED : exitCode;
}

Result<void> GameSetup::Prepare(const CommandLineOptions& options) {
    Log::AddSink(&stderrSink);
    Log::SetMinimumLevel(options.verbose ? LogLevel::Debug : LogLevel::Info);
    HandForCreative::ShowInThisRun(options.pointerHand);
    if (options.headless) {
        // A window sets the screen from its drawable; a headless run is as large as it is told.
        Screen::SetSize(options.screenWidth, options.screenHeight);
    }
    if (!options.logFile.empty()) {
        _fileSink = std::make_unique<FileLogSink>(options.logFile);
        if (!_fileSink->IsOpen()) {
            return Failure{fmt::format("cannot open log file '{}'", options.logFile)};
        }
        Log::AddSink(_fileSink.get());
    }

    if (!options.dataDirectory.empty()) {
        DataDirectory::SetOverride(options.dataDirectory);
    }
    if (options.memoryStore) {
        _store = std::make_unique<MemoryKeyValueStore>();
    } else {
#ifdef __EMSCRIPTEN__
        _store = LocalStorageKeyValueStore::Open();
#else
        Result<std::filesystem::path> file = DataDirectory::StoreFile();
        if (!file) {
            return Failure{file.Error()};
        }
        Result<std::unique_ptr<SqliteKeyValueStore>> opened = SqliteKeyValueStore::Open(file.Value());
        if (!opened) {
            return Failure{opened.Error()};
        }
        _store = std::move(opened).Value();
#endif
    }
    KeyValueStore::Install(_store.get());

    const std::string contentRoot =
        options.contentDirectory.empty() ? std::string(FURNISH_CONTENT_DIR) : options.contentDirectory;
    if (Result<void> settings = LoadGameSettings(_settings, options.settingsFile, contentRoot); !settings) {
        return settings;
    }
    Settings::Install(&_settings);
    _engine = std::make_unique<Engine>();
    if (Result<void> services = PrepareServices(); !services) {
        return services;
    }
    _adsAndAnalytics = std::make_unique<AdsAndAnalyticsSetup>();
    if (Result<void> ads =
            _adsAndAnalytics->Prepare(_settings, *_engine, *_http, *_store, options.memoryStore);
        !ads) {
        return ads;
    }
    _physics = std::make_unique<Physics>(*_engine);
    _input = std::make_unique<PointerInput>(*_engine);
    _content = std::make_unique<GameContent>(contentRoot);
    if (Result<void> prepared = _content->PrepareRun(_engine->Scenes()); !prepared) {
        return prepared;
    }
    if (!options.traceFile.empty()) {
        GameEvents::InstallTrace();
    }
    if (Result<void> audio = PrepareAudio(options.headless, contentRoot); !audio) {
        return audio;
    }
    KeyValueStore* store = _store.get();
    _engine->Phase(FramePhase::Commit).Add(HandlerKey{store, {1, 0}}, [store] { store->Commit(); });
    return {};
}

Result<void> GameSetup::PrepareAudio(bool headless, const std::string& contentRoot) {
    std::unique_ptr<IAudioDevice> device;
    if (!headless) {
        Result<std::unique_ptr<OpenAlAudioDevice>> opened = OpenAlAudioDevice::Open();
        if (opened) {
            device = std::move(opened).Value();
        } else {
            Log::Info("{}; the game plays without sound", opened.Error());
        }
    }
    if (!device) {
        device = std::make_unique<SilentAudioDevice>();
    }
    _audio = std::make_unique<AudioMixer>(std::move(device));
    // A content folder of its own (tests) may bring no sounds; the game then plays silently.
    const std::filesystem::path sounds = std::filesystem::path(contentRoot) / "sounds";
    if (std::filesystem::is_directory(sounds)) {
        if (Result<void> loaded = _audio->LoadRecipes(sounds); !loaded) {
            return loaded;
        }
    }
    AudioMixer::Install(_audio.get());
    return {};
}

Result<void> GameSetup::PrepareServices() {
#ifdef __EMSCRIPTEN__
    _http = std::make_unique<net::FetchHttpClient>();
#else
    auto curl = std::make_unique<net::CurlHttpClient>();
    curl->SetCertificateFile(_settings.Get<HttpSettings>().certificateFile);
    _http = std::move(curl);
#endif
    net::InstallHttpClient(_http.get());

    const std::string& reachability = _settings.Get<NetworkSettings>().reachability;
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
    ITrackingAuthorization::Install(_tracking.get());
    // The server's values arrive some time after start-up without any request from the game.
    _remoteSettings->Start();

    // Before the frame's input, so answers that arrived since the last frame are seen by this
    // frame's per-frame calls and tasks.
    _engine->Phase(FramePhase::Input).Add(HandlerKey{this, {1, 0}}, [this] {
        _http->Pump();
        const double now = Time::RealtimeSinceStartup();
        _remoteSettings->Tick(now);
        _remoteConfiguration->Tick(now);
        if (_tracking) {
            _tracking->Tick();
        }
    });
    return {};
}

Result<std::string> GameSetup::PrepareRun(const CommandLineOptions& options) {
    if (Result<void> ready = Prepare(options); !ready) {
        return Failure{ready.Error()};
    }
    std::string scene = options.scene.empty() ? std::string(FIRST_SCENE) : options.scene;
    if (Result<void> known = CheckScene(scene); !known) {
        return Failure{known.Error()};
    }
    return scene;
}

Result<void> GameSetup::CheckScene(const std::string& name) {
    Resources& resources = _content->GetResources();
    std::error_code missing;
    if (!std::filesystem::exists(resources.SceneFile(name), missing)) {
        return Failure{fmt::format("no scene '{}' (looked for {})", name, resources.SceneFile(name))};
    }
    if (auto scene = resources.LoadScene(name); !scene) {
        return Failure{scene.Error()};
    }
    return {};
}

Result<void> GameSetup::LoadSceneNow(const std::string& name, double step) {
    auto load = _engine->Scenes().LoadSceneAsync(name, LoadSceneMode::Single);
    for (int frame = 0; frame < LOAD_FRAME_LIMIT && !load->IsDone(); ++frame) {
        _engine->Frame(step);
    }
    if (!load->IsDone() || !load->Succeeded()) {
        return Failure{fmt::format("scene '{}' failed to load", name)};
    }
    return {};
}

} // namespace furnish
