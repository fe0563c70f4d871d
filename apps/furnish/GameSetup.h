#pragma once

// Everything a run of the game sets up around its runtime: the log sinks, the
// settings, the services and the sound. The store, the engine, physics, input
// and the content are the runtime's (game/app/GameRuntime), which the content
// tool starts from too. Shared by the headless run, the window and the
// browser.

#include "apps/furnish/CommandLine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/input/PointerInput.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Engine.h"
#include "game/app/GameContent.h"
#include "game/app/GameRuntime.h"
#include "services/settings/Settings.h"

#include <memory>
#include <string>
#include <string_view>

namespace furnish {

class GameServices;

class GameSetup {
public:
    // The first scene of the build, loaded when no --scene is given: the consent gate.
    static constexpr std::string_view FIRST_SCENE = "Entry";
    // The scene of the game itself, which the start sequence loads last.
    static constexpr std::string_view GAME_SCENE = GameRuntime::GAME_SCENE;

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
    Result<void> CheckScene(const std::string& name) { return _runtime->CheckScene(name); }
    // Loads the scene as the only one and runs frames of `step` seconds until it is in; fails,
    // naming the scene, when it does not load in time.
    Result<void> LoadSceneNow(const std::string& name, double step) {
        return _runtime->LoadSceneNow(name, step);
    }
    // Writes the automation trace into the file until the run finishes (Finish, or the setup
    // going, whatever ended the run); false when it cannot be opened.
    bool OpenTrace(const std::string& path) { return _runtime->OpenTrace(path); }
    // The store, the engine, physics, input and the content.
    GameRuntime& Runtime() { return *_runtime; }
    Engine& GetEngine() { return _runtime->GetEngine(); }
    // Where the window or a script queues pointer events.
    PointerInput& Input() { return _runtime->Input(); }
    // The content database the scenes come from.
    GameContent& Content() { return _runtime->Content(); }
    // The settings of the run (docs/settings.md).
    const Settings& GetSettings() const { return _settings; }
    // The run's HTTP client, pumped once a frame before the frame's input.
    net::IHttpClient& Http();
    // Why stored values cannot be saved right now (read-only file, full disk, a file another
    // program holds), or empty.
    std::string SaveProblem() const { return _runtime ? _runtime->Store().SaveProblem() : std::string(); }
    // Ends the run: unloads the scenes, makes the last commit, closes the trace and, when stored
    // values could not be saved, says how many on stderr (the destructor does this when the run
    // did not). Returns `exitCode`, or EXIT_RUN_FAILED in place of a 0 when progress was lost.
    int Finish(int exitCode);

private:
    // The mixer on a silent device in a headless run, else on OpenAL (silent when the machine
    // has no sound output), with the content's sounds.
    Result<void> PrepareAudio(bool headless, const std::string& contentRoot);

    std::unique_ptr<FileLogSink> _fileSink;
    Settings _settings;
    std::unique_ptr<AudioMixer> _audio;
    std::unique_ptr<GameRuntime> _runtime;
    GameServices* _services = nullptr; // the runtime's
};

} // namespace furnish
