/*
 * Brings a run up step by step and takes it down again. Prepare sets up logging, the store, the
 * settings, the services with the runtime, and sound, and stops at the first failure; each step
 * relies on those before it. PrepareRun adds the choice and check of the scene. Finish turns lost
 * progress into an exit code, and the destructor calls it too, so a run that leaves early is still
 * ended. The accessors that go through the runtime need a successful Prepare first.
 */
#include "apps/furnish/GameSetup.h"

#include "apps/furnish/GameServices.h"
#include "apps/furnish/GameSettings.h"
#include "apps/furnish/HeadlessRun.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/graphics/Screen.h"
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
#include <filesystem>

namespace furnish {

namespace {
// Has static lifetime, so the log can hold its address; the setup adds it in Prepare and removes
// it in its destructor.
StderrLogSink stderrSink;

// The store the options ask for: in memory, else the player's (localStorage in a browser, the
// SQLite file of the data directory elsewhere).
Result<std::unique_ptr<KeyValueStore>> OpenStore(const CommandLineOptions& options) {
    if (options.memoryStore) {
        return std::unique_ptr<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
    }
#ifdef __EMSCRIPTEN__
    return std::unique_ptr<KeyValueStore>(LocalStorageKeyValueStore::Open());
#else
    Result<std::filesystem::path> file = DataDirectory::StoreFile();
    if (!file) {
        return Failure{file.Error()};
    }
    Result<std::unique_ptr<SqliteKeyValueStore>> opened = SqliteKeyValueStore::Open(file.Value());
    if (!opened) {
        return Failure{opened.Error()};
    }
    return std::unique_ptr<KeyValueStore>(std::move(opened).Value());
#endif
}
} // namespace

GameSetup::GameSetup() = default;

GameSetup::~GameSetup() {
    // The exit code is dropped here; the call matters for ending the run and for the message about
    // unsaved values.
    Finish(0);
    // The runtime and its services go while the settings and the log they report to are there.
    _runtime.reset();
    Settings::Install(nullptr);
    if (_fileSink) {
        Log::RemoveSink(_fileSink.get());
    }
    Log::RemoveSink(&stderrSink);
}

int GameSetup::Finish(int exitCode) {
    // Prepare may have failed before the runtime was made; then there is nothing to save.
    if (!_runtime) {
        return exitCode;
    }
    const std::size_t unsaved = _runtime->Finish();
    if (unsaved == 0) {
        return exitCode;
    }
    // The loss is the run's last word: what the run printed on stdout (the bot's summary) goes first.
    std::fflush(stdout);
    fmt::print(stderr, "furnish: {} stored {} could not be saved ({}); the progress they hold is lost\n",
               unsaved, unsaved == 1 ? "value" : "values", _runtime->Store().SaveProblem());
    // An earlier failure keeps its own code: with 2 values unsaved, 0 becomes EXIT_RUN_FAILED,
    // while a code that is already non-zero is returned unchanged.
    return exitCode == 0 ? EXIT_RUN_FAILED : exitCode;
}

net::IHttpClient& GameSetup::Http() {
    return _services->Http();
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
        // A log file that was asked for but cannot be opened ends the set-up; the sink joins the
        // log only once it is open.
        if (!_fileSink->IsOpen()) {
            return Failure{fmt::format("cannot open log file '{}'", options.logFile)};
        }
        Log::AddSink(_fileSink.get());
    }

    // Must come before OpenStore, which asks DataDirectory for the path of the store file.
    if (!options.dataDirectory.empty()) {
        DataDirectory::SetOverride(options.dataDirectory);
    }
    Result<std::unique_ptr<KeyValueStore>> store = OpenStore(options);
    if (!store) {
        return Failure{store.Error()};
    }
    const std::string contentRoot =
        options.contentDirectory.empty() ? std::string(FURNISH_CONTENT_DIR) : options.contentDirectory;
    // Loaded before the services are made, because they are built on these values and keep a
    // reference to _settings.
    if (Result<void> settings = LoadGameSettings(_settings, options.settingsFile, contentRoot); !settings) {
        return settings;
    }
    Settings::Install(&_settings);
    auto services = std::make_unique<GameServices>(_settings, options.memoryStore);
    // The raw pointer is taken before ownership moves into the runtime. It serves Http() and is
    // valid only as long as the runtime lives.
    _services = services.get();
    _runtime = std::make_unique<GameRuntime>(std::move(store).Value(), std::move(services), contentRoot);
    // _runtime is already set when Start fails, so the destructor still finishes and releases it.
    if (Result<void> started = _runtime->Start(); !started) {
        return started;
    }
    if (!options.traceFile.empty()) {
        GameEvents::InstallTrace();
    }
    return PrepareAudio(options.headless, contentRoot);
}

// A missing sound device is no failure: the run falls back to the silent one, and a headless run
// never tries to open OpenAL. Sound recipes that exist but do not load are a failure and stop the
// set-up.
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
    // Published only after the recipes have loaded, so a mixer that failed to load is never
    // installed.
    AudioMixer::Install(_audio.get());
    return {};
}

Result<std::string> GameSetup::PrepareRun(const CommandLineOptions& options) {
    if (Result<void> ready = Prepare(options); !ready) {
        return Failure{ready.Error()};
    }
    std::string scene = options.scene.empty() ? std::string(FIRST_SCENE) : options.scene;
    // Needs the runtime that Prepare made, hence the order. The scene is checked here so that a
    // bad name is reported before any frame runs.
    if (Result<void> known = CheckScene(scene); !known) {
        return Failure{known.Error()};
    }
    return scene;
}

} // namespace furnish
