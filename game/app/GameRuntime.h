#pragma once

// The world of one run of the game: the key-value store, the run's services,
// the content, the engine, physics, the camera picker and pointer input. The
// game (window, headless, browser) and the content tool start from it, so
// both meet the same world and take it down in the same order.
//
// The members are declared in the order they are made, so they go in reverse:
//   store     made first, goes last: everything after it may read and write
//             stored values until it goes, and the last commit needs it;
//   services  the run's HTTP client and service clients (RuntimeServices.h):
//             they read the store and outlive the engine, whose tasks may
//             still hold their requests;
//   content   the component types, layers and assets the scenes are built
//             from: outlives the engine and everything left in it;
//   engine    the frame loop and the scenes;
//   physics, picker, input
//             hook into the engine's phases and go before it; the picker
//             outlives the input that asks it.
// Before any of them goes, Finish unloads the scenes (their components still
// find everything they use), makes the store's last commit, lets the services
// end, and then closes the trace, so whatever ended the run, the trace holds
// all of it.

#include "engine/core/Result.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Physics.h"
#include "engine/picking/CameraScenePicker.h"
#include "engine/scene/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/GameContent.h"
#include "game/app/RuntimeServices.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace furnish {

class GameRuntime {
public:
    // The scene of the game itself, with its list of levels.
    static constexpr std::string_view GAME_SCENE = "Game_Scene";
    // Frames a scene may take to load before LoadSceneNow gives up on it.
    static constexpr int LOAD_FRAME_LIMIT = 600;

    // Installs the store where the game reaches it, reads the content's types under the folder and
    // makes the engine; `services` may be null.
    GameRuntime(std::unique_ptr<KeyValueStore> store, std::unique_ptr<RuntimeServices> services,
                std::string contentRoot);
    // Finishes the run if that has not happened, then takes the world down in the order above.
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    // Attaches the services, makes physics and pointer input with the camera picker, readies the
    // content for the first scene and commits the store at the end of every frame. A failure names
    // what could not be set up.
    Result<void> Start();
    // Writes the automation trace into the file until the run finishes; false when it cannot be
    // opened.
    bool OpenTrace(const std::string& path);
    // Succeeds when the scene exists and its file, with every template it uses, loads.
    Result<void> CheckScene(const std::string& name);
    // Loads the scene as the only one and runs frames of `step` seconds until it is in; fails,
    // naming the scene, when it does not load or takes more than LOAD_FRAME_LIMIT frames.
    Result<void> LoadSceneNow(const std::string& name, double step);
    // Ends the run, once: unloads the scenes, makes the store's last commit, lets the services
    // end and closes the trace. Returns the stored values that could not be saved.
    std::size_t Finish();

    KeyValueStore& Store() { return *_store.store; }
    GameContent& Content() { return _content; }
    Engine& GetEngine() { return _engine; }
    // Where the window or a script queues pointer events.
    PointerInput& Input() { return *_input; }
    // What a press the UI does not take reaches: the main camera's ray against the colliders.
    CameraScenePicker& Picker() { return *_picker; }

private:
    // The store, installed while it lives.
    struct InstalledStore {
        explicit InstalledStore(std::unique_ptr<KeyValueStore> owned);
        ~InstalledStore();
        InstalledStore(const InstalledStore&) = delete;
        InstalledStore& operator=(const InstalledStore&) = delete;
        std::unique_ptr<KeyValueStore> store;
    };

    InstalledStore _store;
    std::unique_ptr<RuntimeServices> _services;
    GameContent _content;
    Engine _engine;
    std::unique_ptr<Physics> _physics;
    std::unique_ptr<CameraScenePicker> _picker;
    std::unique_ptr<PointerInput> _input;
    bool _traceOpen = false;
    bool _finished = false;
};

} // namespace furnish
