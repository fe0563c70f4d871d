/*
 * Owns a scene's root objects from adoption until they are released or destroyed. SceneObject
 * drives the moves: after adopting, the caller sets the scene pointer, while releasing clears it
 * through the whole subtree.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/ComponentLifecycle.h"

#include <algorithm>
#include <cassert>

namespace furnish {

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() {
    DestroyAllRoots();
}

// "Canvas/GameScreen/Ready" picks the first root named Canvas and asks it for "GameScreen/Ready".
// Later roots of the same name are not tried, even when the first has no such child.
SceneObject* Scene::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : _roots) {
        if (root->Name() == rootName) {
            return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

SceneObject* Scene::CreateObject(std::string name) {
    return SceneObject::Attach(SceneObject::CreateDetached(std::move(name)), nullptr, this);
}

void Scene::AdoptRoot(std::unique_ptr<SceneObject> root) {
    _roots.push_back(std::move(root));
}

std::unique_ptr<SceneObject> Scene::ReleaseRoot(SceneObject* root) {
    auto found = std::find_if(_roots.begin(), _roots.end(),
                              [&](const std::unique_ptr<SceneObject>& owned) { return owned.get() == root; });
    assert(found != _roots.end());
    std::unique_ptr<SceneObject> owned = std::move(*found);
    _roots.erase(found);
    owned->SetSceneRecursive(nullptr);
    return owned;
}

void Scene::DestroyAllRoots() {
    // Cleared first, so hooks run by the destruction already see the scene as not loaded.
    _loaded = false;
    // Hooks may create objects while the scene goes; keep going until it is empty.
    while (!_roots.empty()) {
        ComponentLifecycle::DestroyObjectNow(*_roots.front());
    }
}

} // namespace furnish
