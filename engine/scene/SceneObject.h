#pragma once

// A node of a scene: a name, a transform relative to its parent, an active
// flag, a physics layer, children in order, and components. A scene owns its
// root objects and every object owns its children and components.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace furnish {

class Scene;

// Whether a search visits objects that are inactive in the hierarchy.
enum class Inactive { Skip, Include };
// Whether re-parenting keeps the world pose (changing the local one) or keeps the local pose.
enum class KeepWorldPose { Yes, No };

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    // Creates an object under the parent, or as a root of the active scene.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // Creates an object that belongs to no scene; its hooks wait until it is attached.
    static std::unique_ptr<SceneObject> CreateDetached(std::string name);
    // Attaches a detached tree under the parent (or as a root of the scene, or of the active
    // scene when both are null), keeping its local pose, then initialises and activates it.
    static SceneObject* Attach(std::unique_ptr<SceneObject> root, SceneObject* parent,
                               Scene* scene = nullptr);
    // Attaches several detached trees as roots of the scene, in order, then initialises all
    // of them before any becomes active (a scene file's roots).
    static void AttachRoots(std::vector<std::unique_ptr<SceneObject>> roots, Scene& scene);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // The scene this object belongs to; null while detached.
    Scene* GetScene() const { return _scene; }
    // Names from the root down to this object, joined by '/'.
    std::string Path() const;

    // Hierarchy.
    SceneObject* Parent() const { return _parent; }
    std::size_t ChildCount() const { return _children.size(); }
    SceneObject* Child(std::size_t index) const { return _children[index].get(); }
    // Finds a descendant by a '/'-separated path of names relative to this object.
    SceneObject* Find(std::string_view path) const;
    // Moves the object under a new parent (null: a root of its scene), appended as last child.
    void SetParent(SceneObject* parent, KeepWorldPose keep = KeepWorldPose::Yes);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    bool IsChildOf(const SceneObject* ancestor) const;

    // Activity. A detached object counts as active in the hierarchy when it and its
    // ancestors are, but its components stay inactive until it is attached to a scene.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Physics layer index (see the layer table).
    int Layer() const { return _layer; }
    void SetLayer(int layer);

    // Transform, local to the parent.
    Vec3 LocalPosition() const { return _localPosition; }
    Quat LocalRotation() const { return _localRotation; }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalPosition(Vec3 position);
    void SetLocalRotation(Quat rotation);
    void SetLocalScale(Vec3 scale);
    Vec3 LocalEulerAngles() const { return EulerDegreesFromQuat(_localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEulerDegrees(degrees)); }

    // Transform in world space.
    Vec3 Position() const;
    void SetPosition(Vec3 position);
    Quat Rotation() const;
    void SetRotation(Quat rotation);
    Vec3 EulerAngles() const { return EulerDegreesFromQuat(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEulerDegrees(degrees)); }
    // The world scale, ignoring any shear from rotated, unevenly scaled parents.
    Vec3 LossyScale() const;
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(Vec3 localPoint) const;
    Vec3 InverseTransformPoint(Vec3 worldPoint) const;
    Vec3 TransformDirection(Vec3 localDirection) const;
    Vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    Vec3 Right() const { return TransformDirection({1, 0, 0}); }
    Vec3 Up() const { return TransformDirection({0, 1, 0}); }
    // Bumped whenever this object's world transform may have changed.
    std::uint64_t TransformVersion() const;
    // Change watching, for caches of world poses (the physics colliders). While an object is
    // watched (WatchChanges more often than UnwatchChanges), each change of its world transform
    // (its own move or an ancestor's) or of its layer lists it once among the changed objects,
    // until they are taken; so a cache brings up to date only what changed, whatever the scene's
    // size. A listed object that is destroyed leaves the list.
    void WatchChanges() { ++_changeWatchers; }
    void UnwatchChanges() { --_changeWatchers; }
    // Moves the watched objects changed since the last call into `changed` (emptied first).
    static void TakeChangedObjects(std::vector<SceneObject*>& changed);

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    void GetComponents(std::vector<T*>& out) const;
    // This object first, then its descendants in hierarchy order.
    template <typename T>
    T* GetComponentInChildren(Inactive inactive = Inactive::Skip) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, Inactive inactive = Inactive::Skip) const;
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent() const;
    std::size_t ComponentCount() const { return _components.size(); }
    Component* ComponentAt(std::size_t index) const { return _components[index].get(); }
    // Adds a component made elsewhere (the content loader); runs its hooks if the object is live.
    Component* AddComponentInstance(std::unique_ptr<Component> component);

    // True once Destroy was called on this object or an ancestor.
    bool IsDestroyQueued() const;

private:
    friend class Scene;
    friend class Engine;
    friend class ComponentLifecycle;
    friend void Destroy(SceneObject* object);
    friend void Destroy(Component* component);

    explicit SceneObject(std::string name);
    void MarkTransformDirty();
    // Lists the object among the changed ones if it is watched and not listed yet.
    void NoteChange();
    void UpdateWorldMatrix() const;
    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<SceneObject> DetachFromParent();
    void AdoptChild(std::unique_ptr<SceneObject> child);
    template <typename T>
    static void CollectInChildren(const SceneObject& object, std::vector<T*>& out, Inactive inactive);

    std::string _name;
    Scene* _scene = nullptr;
    SceneObject* _parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Vec3 _localPosition{0.0f};
    Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 _localScale{1.0f};
    mutable Mat4 _localToWorld{1.0f};
    mutable bool _worldDirty = true;
    std::uint64_t _transformVersion = 1;
    int _layer = 0;
    std::uint32_t _changeWatchers = 0; // how many caches watch the object's changes
    bool _changeListed = false;        // listed among the changed objects, not yet taken
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyQueued = false;
};

// Destroys the object (with its children) or the component at the end of the frame.
void Destroy(SceneObject* object);
void Destroy(Component* component);

// ---- templates ----

template <typename T, typename... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = component.get();
    AddComponentInstance(std::move(component));
    return raw;
}

template <typename T>
T* SceneObject::GetComponent() const {
    for (const auto& component : _components) {
        if (auto* typed = dynamic_cast<T*>(component.get())) {
            return typed;
        }
    }
    return nullptr;
}

template <typename T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& component : _components) {
        if (auto* typed = dynamic_cast<T*>(component.get())) {
            out.push_back(typed);
        }
    }
}

template <typename T>
void SceneObject::CollectInChildren(const SceneObject& object, std::vector<T*>& out, Inactive inactive) {
    if (inactive == Inactive::Skip && !object.ActiveInHierarchy()) {
        return;
    }
    object.GetComponents(out);
    for (const auto& child : object._children) {
        CollectInChildren(*child, out, inactive);
    }
}

template <typename T>
T* SceneObject::GetComponentInChildren(Inactive inactive) const {
    // The walk of CollectInChildren, stopping at the first match.
    if (inactive == Inactive::Skip && !ActiveInHierarchy()) {
        return nullptr;
    }
    if (T* found = GetComponent<T>()) {
        return found;
    }
    for (const auto& child : _children) {
        if (T* found = child->GetComponentInChildren<T>(inactive)) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, Inactive inactive) const {
    CollectInChildren(*this, out, inactive);
}

template <typename T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* object = this; object; object = object->_parent) {
        if (T* found = object->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

} // namespace furnish
