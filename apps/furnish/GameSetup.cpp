#include "apps/furnish/GameSetup.h"

#include "apps/furnish/GameSettings.h"
#include "apps/furnish/HeadlessRun.h"
#include "engine/net/CurrentHttpClient.h"
#include "services/settings/PlatformSettings.h"

#include "engine/storage/DataDirectory.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/HandForCreative.h"

#include <fmt/format.h>

#ifdef __EMSCRIPTEN__
#include "engine/net/NullHttpClient.h"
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
    if (_http) {
        net::InstallHttpClient(nullptr);
        _http.reset();
    }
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
    return _store ? _store->CommitAtExit() : 0;
}

int GameSetup::Finish(int exitCode) {
    if (_tornDown) {
        return exitCode;
    }
    const std::size_t unsaved = TearDown();
    if (unsaved == 0) {
        return exitCode;
    }
    fmt::print(stderr, "furnish: {} stored {} could not be saved ({}); the progress they hold is lost\n",
               unsaved, unsaved == 1 ? "value" : "values", _store->SaveProblem());
    return exitCode == 0 ? EXIT_RUN_FAILED : exitCode;
}

Result<void> GameSetup::Prepare(const CommandLineOptions& options) {
    Log::AddSink(&stderrSink);
    Log::SetMinimumLevel(options.verbose ? LogLevel::Debug : LogLevel::Info);
    HandForCreative::ShowInThisRun(options.pointerHand);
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
        Result<std::filesystem::path> file = DataDirectory::StoreFile();
        if (!file) {
            return Failure{file.Error()};
        }
        Result<std::unique_ptr<SqliteKeyValueStore>> opened = SqliteKeyValueStore::Open(file.Value());
        if (!opened) {
            return Failure{opened.Error()};
        }
        _store = std::move(opened).Value();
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
    _physics = std::make_unique<Physics>(*_engine);
    _input = std::make_unique<PointerInput>(*_engine);
    _content = std::make_unique<GameContent>(contentRoot);
    if (Result<void> prepared = _content->PrepareRun(_engine->Scenes()); !prepared) {
        return prepared;
    }
    if (!options.traceFile.empty()) {
        GameEvents::InstallTrace();
    }
    KeyValueStore* store = _store.get();
    _engine->Phase(FramePhase::Commit).Add(HandlerKey{store, {1, 0}}, [store] { store->Commit(); });
    return {};
}

Result<void> GameSetup::PrepareServices() {
#ifdef __EMSCRIPTEN__
    _http = std::make_unique<net::NullHttpClient>();
#else
    auto curl = std::make_unique<net::CurlHttpClient>();
    curl->SetCertificateFile(_settings.Get<HttpSettings>().certificateFile);
    _http = std::move(curl);
#endif
    net::InstallHttpClient(_http.get());
    // Before the frame's input, so answers that arrived since the last frame are seen by this
    // frame's per-frame calls and tasks.
    net::IHttpClient* http = _http.get();
    _engine->Phase(FramePhase::Input).Add(HandlerKey{http, {1, 0}}, [http] { http->Pump(); });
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
