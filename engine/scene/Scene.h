#pragma once

// A loaded scene: a named set of root objects. Scenes are made and unloaded by
// the SceneManager; objects created without a parent go to the active scene.

#include "engine/scene/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace furnish {

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    std::size_t RootCount() const { return _roots.size(); }
    SceneObject* Root(std::size_t index) const { return _roots[index].get(); }
    // Finds an object by its path from a root ("Canvas/GameScreen/Ready").
    SceneObject* Find(std::string_view path) const;
    // Creates a root object in this scene.
    SceneObject* CreateObject(std::string name);
    // True from the end of its load until it is unloaded.
    bool IsLoaded() const { return _loaded; }

    // Collects components of type T on the roots and their descendants, in hierarchy order.
    template <typename T>
    void FindComponents(std::vector<T*>& out, Inactive inactive = Inactive::Skip) const {
        for (const auto& root : _roots) {
            root->GetComponentsInChildren(out, inactive);
        }
    }

private:
    friend class SceneObject;
    friend class SceneManager;

    void AdoptRoot(std::unique_ptr<SceneObject> root);
    std::unique_ptr<SceneObject> ReleaseRoot(SceneObject* root);
    // Destroys every root now (unloading).
    void DestroyAllRoots();

    std::string _name;
    std::vector<std::unique_ptr<SceneObject>> _roots;
    bool _loaded = false;
};

} // namespace furnish
