/*
 * Sets up one run of the game, loads its scenes and takes it down. Start attaches the services
 * when there are some, builds physics and input on the engine and then prepares the content, so it
 * has to succeed before a scene is loaded by name. From then on the store is committed in each
 * frame's Commit phase, until Finish, called directly or by the destructor, ends the run.
 */
#include "game/app/GameRuntime.h"

#include "engine/core/Trace.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

namespace furnish {

GameRuntime::InstalledStore::InstalledStore(std::unique_ptr<KeyValueStore> owned) : store(std::move(owned)) {
    KeyValueStore::Install(store.get());
}

// This body runs before the member is destroyed, so the installed pointer is cleared while the
// store still exists.
GameRuntime::InstalledStore::~InstalledStore() {
    KeyValueStore::Install(nullptr);
}

GameRuntime::GameRuntime(std::unique_ptr<KeyValueStore> store, std::unique_ptr<RuntimeServices> services,
                         std::string contentRoot)
    : _store(std::move(store)), _services(std::move(services)), _content(std::move(contentRoot)) {}

GameRuntime::~GameRuntime() {
    Finish();
}

Result<void> GameRuntime::Start() {
    if (_services) {
        if (Result<void> attached = _services->Attach(_engine, *_store.store); !attached) {
            return attached;
        }
    }
    _physics = std::make_unique<Physics>(_engine);
    _picker = std::make_unique<CameraScenePicker>();
    _input = std::make_unique<PointerInput>(_engine);
    _input->SetScenePicker(_picker.get());
    if (Result<void> prepared = _content.PrepareRun(_engine.Scenes()); !prepared) {
        return prepared;
    }
    KeyValueStore* store = _store.store.get();
    // The handler keeps a bare pointer, which stays valid because _store is declared before
    // _engine and so is destroyed after it.
    _engine.Phase(FramePhase::Commit).Add(HandlerKey{store, {1, 0}}, [store] { store->Commit(); });
    return {};
}

bool GameRuntime::OpenTrace(const std::string& path) {
    _traceOpen = Trace::Open(path);
    return _traceOpen;
}

Result<void> GameRuntime::CheckScene(const std::string& name) {
    Resources& resources = _content.GetResources();
    std::error_code missing;
    if (!std::filesystem::exists(resources.SceneFile(name), missing)) {
        return Failure{fmt::format("no scene '{}' (looked for {})", name, resources.SceneFile(name))};
    }
    if (auto scene = resources.LoadScene(name); !scene) {
        return Failure{scene.Error()};
    }
    return {};
}

Result<void> GameRuntime::LoadSceneNow(const std::string& name, double step) {
    auto load = _engine.Scenes().LoadSceneAsync(name, LoadSceneMode::Single);
    // A load that is already done runs no frame, and one that finishes in the 600th frame still
    // passes the check below.
    for (int frame = 0; frame < LOAD_FRAME_LIMIT && !load->IsDone(); ++frame) {
        _engine.Frame(step);
    }
    if (!load->IsDone() || !load->Succeeded()) {
        return Failure{fmt::format("scene '{}' failed to load", name)};
    }
    return {};
}

std::size_t GameRuntime::Finish() {
    // A later call, such as the destructor's after an explicit Finish, returns 0 whatever the
    // first one reported.
    if (_finished) {
        return 0;
    }
    _finished = true;
    // Scenes go first, so components that write stored values on their way out are committed.
    _engine.Scenes().UnloadAll();
    const std::size_t unsaved = _store.store->CommitAtExit();
    if (_services) {
        _services->AtExit();
    }
    // The trace stays open through all of that, so the run's last lines are in it.
    if (_traceOpen) {
        Trace::Close();
        _traceOpen = false;
    }
    return unsaved;
}

} // namespace furnish
