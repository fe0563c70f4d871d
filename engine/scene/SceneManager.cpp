/*
 * Keeps the list of loaded scenes and the active one, and carries out queued loads and unloads.
 * Async calls only append to the pending list; ProcessPending later takes the whole list and
 * completes each entry in order, raising its Completed event last. Scenes are owned by the list
 * and destroyed through Unload, which also picks a new active scene when the old one goes.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <algorithm>

namespace furnish {

SceneManager::SceneManager() = default;

SceneManager::~SceneManager() {
    UnloadAll();
}

Scene* SceneManager::CreateScene(std::string name) {
    _scenes.push_back(std::make_unique<Scene>(std::move(name)));
    Scene* scene = _scenes.back().get();
    scene->_loaded = true;
    if (!_active) {
        _active = scene;
    }
    return scene;
}

Scene* SceneManager::ActiveSceneOrDefault() {
    if (!_active) {
        CreateScene("Untitled");
    }
    return _active;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string name, LoadSceneMode mode) {
    auto operation = std::make_shared<SceneOperation>();
    _pending.push_back({operation, std::move(name), mode, nullptr});
    return operation;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto operation = std::make_shared<SceneOperation>();
    // The name is copied now because the scene may be gone by the time the operation completes,
    // and the log still needs it.
    _pending.push_back({operation, scene ? scene->Name() : std::string(), LoadSceneMode::Additive, scene});
    return operation;
}

// Compares addresses without reading the scene, so callers can use it to test whether a pointer
// still refers to a loaded scene.
std::vector<std::unique_ptr<Scene>>::iterator SceneManager::FindLoaded(const Scene* scene) {
    return std::find_if(_scenes.begin(), _scenes.end(),
                        [&](const std::unique_ptr<Scene>& owned) { return owned.get() == scene; });
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (FindLoaded(scene) == _scenes.end()) {
        return false;
    }
    _active = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (const auto& scene : _scenes) {
        if (scene->Name() == name) {
            return scene.get();
        }
    }
    return nullptr;
}

// "Menu:Canvas/Ready" looks for Canvas/Ready in the scene Menu alone. Without a colon, scenes are
// searched in load order and the first match wins.
SceneObject* SceneManager::FindObject(std::string_view path) const {
    const auto colon = path.find(':');
    if (colon != std::string_view::npos) {
        const Scene* scene = GetSceneByName(std::string(path.substr(0, colon)));
        return scene ? scene->Find(path.substr(colon + 1)) : nullptr;
    }
    for (const auto& scene : _scenes) {
        if (SceneObject* found = scene->Find(path)) {
            return found;
        }
    }
    return nullptr;
}

void SceneManager::Unload(Scene* scene) {
    auto found = FindLoaded(scene);
    if (found == _scenes.end()) {
        return;
    }
    // Destroy the objects while the scene is still listed, so hooks can find their neighbours.
    (*found)->DestroyAllRoots();
    // Looked up again because destruction hooks may create scenes, and growing the vector
    // invalidates the earlier iterator.
    found = FindLoaded(scene);
    std::unique_ptr<Scene> owned = std::move(*found);
    _scenes.erase(found);
    if (_active == scene) {
        // The scene loaded longest takes over as the active one.
        _active = _scenes.empty() ? nullptr : _scenes.front().get();
    }
}

void SceneManager::Complete(Pending& pending) {
    SceneOperation& operation = *pending.operation;
    if (pending.unload) {
        const bool known = FindLoaded(pending.unload) != _scenes.end();
        if (known) {
            Unload(pending.unload);
        } else {
            Log::Error("cannot unload scene '{}': it is not loaded", pending.name);
        }
        operation._succeeded = known;
        TraceLine("scene_unloaded").Field("scene", pending.name).Field("succeeded", known);
    } else {
        // The builder is fetched before anything is unloaded, so a failed load leaves the current
        // scenes alone. Having no source counts as an unknown name.
        SceneBuilder builder = _source ? _source(pending.name) : SceneBuilder{};
        if (!builder) {
            Log::Error("cannot load scene '{}': no such scene", pending.name);
        } else {
            if (pending.mode == LoadSceneMode::Single) {
                while (!_scenes.empty()) {
                    // Copied because Unload frees the scene before the trace line is written.
                    const std::string replaced = _scenes.back()->Name();
                    Unload(_scenes.back().get());
                    TraceLine("scene_unloaded").Field("scene", replaced).Field("succeeded", true);
                }
            }
            _scenes.push_back(std::make_unique<Scene>(pending.name));
            Scene* scene = _scenes.back().get();
            // Chosen before the builder runs, because objects attached without a parent or scene
            // go to the active scene.
            if (pending.mode == LoadSceneMode::Single || !_active) {
                _active = scene;
            }
            builder(*scene);
            scene->_loaded = true;
            operation._scene = scene;
            operation._succeeded = true;
        }
        TraceLine("scene_loaded")
            .Field("scene", pending.name)
            .Field("mode", pending.mode == LoadSceneMode::Single ? "single" : "additive")
            .Field("succeeded", operation._succeeded);
    }
    // The result is complete before the event is raised, so handlers can read it from the
    // operation.
    operation._done = true;
    operation.Completed.Raise(&operation);
}

void SceneManager::ProcessPending() {
    // Operations started while these complete wait for the next frame.
    std::vector<Pending> due;
    due.swap(_pending);
    for (Pending& pending : due) {
        Complete(pending);
    }
}

void SceneManager::UnloadAll() {
    // Operations still queued are dropped: they stay not done, and their Completed event is not
    // raised.
    _pending.clear();
    while (!_scenes.empty()) {
        Unload(_scenes.back().get());
    }
}

} // namespace furnish
