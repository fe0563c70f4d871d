#pragma once

// Everything a run of the game sets up before its first frame and tears down
// after its last: the log sinks, the key-value store, the content and the
// engine. Shared by the headless run and the window.

#include "apps/furnish/AdsAndAnalyticsSetup.h"
#include "apps/furnish/CommandLine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/input/PointerInput.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/GameContent.h"
#include "services/remote/RemoteConfiguration.h"
#include "services/remote/RemoteSettings.h"
#include "services/settings/Settings.h"
#include "services/tracking/TrackingAuthorization.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace furnish {

class GameSetup {
public:
    // The first scene of the build, loaded when no --scene is given: the consent gate.
    static constexpr std::string_view FIRST_SCENE = "Entry";
    // The scene of the game itself, which the start sequence loads last.
    static constexpr std::string_view GAME_SCENE = "Game_Scene";
    // Frames a scene may take to load before LoadSceneNow gives up on it.
    static constexpr int LOAD_FRAME_LIMIT = 600;

    GameSetup();
    ~GameSetup();
    GameSetup(const GameSetup&) = delete;
    GameSetup& operator=(const GameSetup&) = delete;

    // Applies the options; a failure names what could not be set up.
    Result<void> Prepare(const CommandLineOptions& options);
    // Prepare, then CheckScene on the scene of the options (FIRST_SCENE when none is given);
    // returns that scene's name.
    Result<std::string> PrepareRun(const CommandLineOptions& options);
    // Succeeds when the scene exists and its file, with every template it uses, loads.
    Result<void> CheckScene(const std::string& name);
    // Loads the scene as the only one and runs frames of `step` seconds until it is in; fails,
    // naming the scene, when it does not load or takes more than LOAD_FRAME_LIMIT frames.
    Result<void> LoadSceneNow(const std::string& name, double step);
    Engine& GetEngine() { return *_engine; }
    // Where the window or a script queues pointer events.
    PointerInput& Input() { return *_input; }
    // The content database the scenes come from.
    GameContent& Content() { return *_content; }
    // The settings of the run (docs/settings.md).
    const Settings& GetSettings() const { return _settings; }
    // The run's HTTP client, pumped once a frame before the frame's input.
    net::IHttpClient& Http() { return *_http; }
    // Why stored values cannot be saved right now (read-only file, full disk, a file another
    // program holds), or empty.
    std::string SaveProblem() const { return _store ? _store->SaveProblem() : std::string(); }
    // Ends the run: unloads the scenes, makes the last commit and, when stored values could not be
    // saved, says how many on stderr (the destructor does this when the run did not). Returns `exitCode`, or
    // EXIT_RUN_FAILED in place of a 0 when progress was lost.
    int Finish(int exitCode);

private:
    Result<void> PrepareServices();
    // The mixer on a silent device in a headless run, else on OpenAL (silent when the machine
    // has no sound output), with the content's sounds.
    Result<void> PrepareAudio(bool headless, const std::string& contentRoot);
    // Unloads the scenes, then commits for the last time; returns the values that could not be
    // saved. Runs once.
    std::size_t TearDown();

    bool _tornDown = false;
    std::unique_ptr<FileLogSink> _fileSink;
    Settings _settings;
    std::unique_ptr<net::IHttpClient> _http;
    std::unique_ptr<IRemoteSettings> _remoteSettings;
    std::unique_ptr<IRemoteConfiguration> _remoteConfiguration;
    std::unique_ptr<ITrackingAuthorization> _tracking;
    std::unique_ptr<AdsAndAnalyticsSetup> _adsAndAnalytics;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<Physics> _physics;
    std::unique_ptr<PointerInput> _input;
    std::unique_ptr<GameContent> _content;
    std::unique_ptr<AudioMixer> _audio;
};

} // namespace furnish
