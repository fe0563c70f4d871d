#pragma once

// Loaded scenes, the active scene, and asynchronous loading by name. What a
// scene name stands for comes from a SceneSource (the content database in the
// game, a function in tests).

#include "engine/core/Event.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace furnish {

// Single replaces every loaded scene; Additive adds the new one beside them.
enum class LoadSceneMode { Single, Additive };

// Fills a scene with the objects of a scene file.
using SceneBuilder = std::function<void(Scene& scene)>;
// Prepares the builder for a scene name; returns an empty builder (after
// logging why) when the name is unknown or its file is broken, so a failed
// load leaves the loaded scenes as they were.
using SceneSource = std::function<SceneBuilder(const std::string& name)>;

// Progress of one asynchronous load or unload.
class SceneOperation {
public:
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _succeeded; }
    float Progress() const { return _done ? 1.0f : 0.0f; }
    // The scene it loaded (null for unloads and failed loads).
    Scene* GetScene() const { return _scene; }
    // Raised once when the operation finishes.
    Event<SceneOperation*> Completed;

private:
    friend class SceneManager;
    bool _done = false;
    bool _succeeded = false;
    Scene* _scene = nullptr;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void SetSource(SceneSource source) { _source = std::move(source); }
    // Makes an empty loaded scene at once (tests, tools); the first one becomes active.
    Scene* CreateScene(std::string name);
    // Starts loading a scene; it completes during a later frame.
    std::shared_ptr<SceneOperation> LoadSceneAsync(std::string name, LoadSceneMode mode);
    // Starts unloading a scene; its objects are destroyed during a later frame.
    std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene* scene);

    Scene* ActiveScene() const { return _active; }
    // The active scene, making an empty "Untitled" one first when nothing is loaded.
    Scene* ActiveSceneOrDefault();
    // Makes a loaded scene the active one; returns false for a scene that is not loaded.
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(const std::string& name) const;
    std::size_t SceneCount() const { return _scenes.size(); }
    Scene* SceneAt(std::size_t index) const { return _scenes[index].get(); }

    // Components of type T in every loaded scene, scenes in load order.
    template <typename T>
    void FindComponents(std::vector<T*>& out, Inactive inactive = Inactive::Skip) const {
        for (const auto& scene : _scenes) {
            scene->FindComponents(out, inactive);
        }
    }
    // The first component of type T in that same order, or null.
    template <typename T>
    T* FindComponent(Inactive inactive = Inactive::Skip) const {
        for (const auto& scene : _scenes) {
            for (std::size_t index = 0; index < scene->RootCount(); ++index) {
                if (T* found = scene->Root(index)->GetComponentInChildren<T>(inactive)) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    // Finds an object by "SceneName:path" or by a path searched in every loaded scene.
    SceneObject* FindObject(std::string_view path) const;

    // Completes the operations started before this frame (called by the engine).
    void ProcessPending();
    // Unloads everything now (engine shutdown).
    void UnloadAll();

private:
    struct Pending {
        std::shared_ptr<SceneOperation> operation;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        Scene* unload = nullptr;
    };
    // The loaded scene's place in the list, or the end when it is not loaded.
    std::vector<std::unique_ptr<Scene>>::iterator FindLoaded(const Scene* scene);
    void Unload(Scene* scene);
    void Complete(Pending& pending);

    SceneSource _source;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active = nullptr;
    std::vector<Pending> _pending;
};

} // namespace furnish
