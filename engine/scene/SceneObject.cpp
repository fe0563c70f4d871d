/*
 * Implements the object tree: ownership, attaching and moving subtrees, cached world transforms
 * and a list of changed objects. A parent or scene owns each attached object, and structural
 * changes first fix ownership and scene pointers, then transforms and activity flags, and only
 * then let ComponentLifecycle run hooks. Transform setters mark the subtree dirty, and the next
 * read of LocalToWorld rebuilds the matrices it needs from the parents down. Hooks may destroy the
 * object being worked on, so a Ref is checked between hook passes.
 */
#include "engine/scene/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentLifecycle.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cassert>

namespace furnish {

namespace {
std::uint64_t changeCounter = 1;
// One counter serves all objects, so a later change anywhere gets a higher version than earlier
// ones. The first version handed out is 2.
std::uint64_t NextTransformVersion() {
    return ++changeCounter;
}
// The watched objects changed since the list was last taken.
std::vector<SceneObject*> changedObjects;
} // namespace

// The flag keeps an object in the list once however often it changes: moving it and then changing
// its layer gives one entry.
void SceneObject::NoteChange() {
    if (_changeWatchers != 0 && !_changeListed) {
        _changeListed = true;
        changedObjects.push_back(this);
    }
}

// Swapping hands the caller's old storage to the next round of changes. Once taken, an object is
// no longer removed from the caller's list by its destructor, so use the pointers before anything
// is destroyed.
void SceneObject::TakeChangedObjects(std::vector<SceneObject*>& changed) {
    changed.clear();
    changed.swap(changedObjects);
    for (SceneObject* object : changed) {
        object->_changeListed = false;
    }
}

void SceneObject::SetLayer(int layer) {
    if (_layer != layer) {
        _layer = layer;
        NoteChange();
    }
}

SceneObject::SceneObject(std::string name) : _name(std::move(name)) {}

SceneObject::~SceneObject() {
    // The list holds raw pointers, so a listed object must take itself out. The flag is set
    // exactly while it is in the list, which means the search finds it.
    if (_changeListed) {
        changedObjects.erase(std::find(changedObjects.begin(), changedObjects.end(), this));
    }
    // Children first, then components, so a component never outlives the objects below it.
    _children.clear();
    _components.clear();
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    return Attach(CreateDetached(std::move(name)), parent);
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
    return std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
}

SceneObject* SceneObject::Attach(std::unique_ptr<SceneObject> root, SceneObject* parent, Scene* scene) {
    assert(root && !root->_parent && !root->_scene);
    SceneObject* raw = root.get();
    if (parent) {
        parent->AdoptChild(std::move(root));
    } else {
        if (!scene) {
            scene = Engine::Current().Scenes().ActiveSceneOrDefault();
        }
        scene->AdoptRoot(std::move(root));
        raw->SetSceneRecursive(scene);
    }
    raw->MarkTransformDirty();
    ComponentLifecycle::UpdateHierarchyFlags(*raw);
    // Under a detached parent there is no scene yet, so the hooks wait until the tree is attached
    // to one.
    if (raw->_scene) {
        const Ref<SceneObject> self(raw);
        ComponentLifecycle::InitialiseTree(*raw);
        if (self) {
            ComponentLifecycle::RefreshTree(*raw);
        }
    }
    return raw;
}

// Works in three passes over all roots. Each root is in the scene before the first hook runs, so
// initialise hooks can find the other roots, and the initialise pass finishes before the activity
// refresh begins. The Refs skip roots that a hook destroyed in the meantime.
void SceneObject::AttachRoots(std::vector<std::unique_ptr<SceneObject>> roots, Scene& scene) {
    std::vector<Ref<SceneObject>> attached;
    attached.reserve(roots.size());
    for (std::unique_ptr<SceneObject>& root : roots) {
        assert(root && !root->_parent && !root->_scene);
        SceneObject* raw = root.get();
        scene.AdoptRoot(std::move(root));
        raw->SetSceneRecursive(&scene);
        raw->MarkTransformDirty();
        ComponentLifecycle::UpdateHierarchyFlags(*raw);
        attached.emplace_back(raw);
    }
    for (const Ref<SceneObject>& root : attached) {
        if (SceneObject* object = root.Get()) {
            ComponentLifecycle::InitialiseTree(*object);
        }
    }
    for (const Ref<SceneObject>& root : attached) {
        if (SceneObject* object = root.Get()) {
            ComponentLifecycle::RefreshTree(*object);
        }
    }
}

std::string SceneObject::Path() const {
    std::string path = _name;
    for (const SceneObject* object = _parent; object; object = object->_parent) {
        path = object->_name + "/" + path;
    }
    return path;
}

// Takes one name per step: "GameScreen/Ready" goes to the child GameScreen, then to its child
// Ready. An empty path gives the object itself. Among children of the same name the first is
// followed, with no return to the others.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->_name == name) {
                next = child.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* object = _parent; object; object = object->_parent) {
        if (object == ancestor) {
            return true;
        }
    }
    return false;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (const auto& child : _children) {
        child->SetSceneRecursive(scene);
    }
}

// The returned pointer is the sole owner, so dropping it destroys the object. A root also loses
// its scene pointer here, while a former child keeps its old one until it is adopted again.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    if (_parent) {
        auto& siblings = _parent->_children;
        auto found =
            std::find_if(siblings.begin(), siblings.end(),
                         [&](const std::unique_ptr<SceneObject>& owned) { return owned.get() == this; });
        assert(found != siblings.end());
        std::unique_ptr<SceneObject> owned = std::move(*found);
        siblings.erase(found);
        _parent = nullptr;
        return owned;
    }
    assert(_scene);
    return _scene->ReleaseRoot(this);
}

void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
    child->_parent = this;
    child->SetSceneRecursive(_scene);
    _children.push_back(std::move(child));
}

void SceneObject::SetParent(SceneObject* parent, KeepWorldPose keep) {
    if (parent == _parent) {
        return;
    }
    // A subtree placed under its own descendant would own itself and be cut off from the scene.
    if (parent == this || (parent && parent->IsChildOf(this))) {
        Log::Error("cannot move '{}' under '{}': that would make a cycle", Path(), parent->Path());
        return;
    }
    if (!_scene && !parent) {
        Log::Error("cannot make detached object '{}' a root without a scene", Path());
        return;
    }
    // The world pose, scene and live state are read before detaching, which drops the parent link
    // or clears the scene pointer.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();
    const bool wasLive = _scene != nullptr;
    Scene* ownScene = _scene;
    std::unique_ptr<SceneObject> owned = DetachFromParent();
    if (parent) {
        parent->AdoptChild(std::move(owned));
    } else {
        ownScene->AdoptRoot(std::move(owned));
        SetSceneRecursive(ownScene);
    }
    if (keep == KeepWorldPose::Yes) {
        const Quat parentRotation = parent ? parent->Rotation() : Quat(1, 0, 0, 0);
        const Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
        _localRotation = glm::normalize(glm::inverse(parentRotation) * worldRotation);
        // Divides by the size of the parent's scale and puts its sign back: world scale 6 under a
        // parent of -2 gives 6 / 2 * -1 = -3, and -2 * -3 is 6 again. The lower bound avoids
        // dividing by zero; a parent scale of 0 gives 0.
        _localScale = worldScale / glm::max(glm::abs(parentScale), Vec3(1e-12f)) * glm::sign(parentScale);
        _localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
    }
    // Needed even when the local pose is kept, since a new parent changes the world pose.
    MarkTransformDirty();
    ComponentLifecycle::UpdateHierarchyFlags(*this);
    const Ref<SceneObject> self(this);
    // Only a subtree arriving from outside a scene needs initialising; a move within live objects
    // goes straight to the refresh.
    if (!wasLive && _scene) {
        ComponentLifecycle::InitialiseTree(*this);
    }
    if (self) {
        ComponentLifecycle::RefreshTree(*this);
    }
}

std::size_t SceneObject::SiblingIndex() const {
    if (_parent) {
        for (std::size_t index = 0; index < _parent->_children.size(); ++index) {
            if (_parent->_children[index].get() == this) {
                return index;
            }
        }
    } else if (_scene) {
        for (std::size_t index = 0; index < _scene->_roots.size(); ++index) {
            if (_scene->_roots[index].get() == this) {
                return index;
            }
        }
    }
    return 0;
}

// The index is the final position, because the object is taken out before it is put back. In A, B,
// C, moving A to 2 leaves B, C, then gives B, C, A; an index of 5 is cut to 2 first.
void SceneObject::SetSiblingIndex(std::size_t index) {
    auto* siblings = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!siblings) {
        return;
    }
    const std::size_t current = SiblingIndex();
    index = std::min(index, siblings->size() - 1);
    std::unique_ptr<SceneObject> owned = std::move((*siblings)[current]);
    siblings->erase(siblings->begin() + static_cast<std::ptrdiff_t>(current));
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    // The flags are updated even on a detached object, so they are right when it is attached; only
    // hooks need a scene.
    ComponentLifecycle::UpdateHierarchyFlags(*this);
    if (_scene) {
        ComponentLifecycle::RefreshTree(*this);
    }
}

// Repeated moves of an object nobody has read since stay cheap: it is already dirty, so the walk
// stops at its children as long as they are dirty too.
void SceneObject::MarkTransformDirty() {
    _transformVersion = NextTransformVersion();
    NoteChange();
    if (_worldDirty) {
        // Descendants of a dirty object are dirty too: reading any of them reads this one first.
        // Their own descendants were listed when they became dirty, and stay listed until a cache
        // reads them, which makes them clean again.
        for (const auto& child : _children) {
            child->_transformVersion = NextTransformVersion();
            child->NoteChange();
            if (!child->_worldDirty) {
                child->MarkTransformDirty();
            }
        }
        return;
    }
    _worldDirty = true;
    for (const auto& child : _children) {
        child->MarkTransformDirty();
    }
}

std::uint64_t SceneObject::TransformVersion() const {
    return _transformVersion;
}

void SceneObject::SetLocalPosition(Vec3 position) {
    _localPosition = position;
    MarkTransformDirty();
}
void SceneObject::SetLocalRotation(Quat rotation) {
    // Kept at unit length, since the matrix conversion expects a pure rotation and products would
    // otherwise carry the error to descendants.
    _localRotation = glm::normalize(rotation);
    MarkTransformDirty();
}
void SceneObject::SetLocalScale(Vec3 scale) {
    _localScale = scale;
    MarkTransformDirty();
}

// Scales, then rotates, then moves: with scale 2 and position (1, 0, 0), the local point (3, 0, 0)
// lands at (7, 0, 0) in the parent. Asking the parent for its matrix rebuilds dirty ancestors
// first, so an object becomes clean only after they are.
void SceneObject::UpdateWorldMatrix() const {
    Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation);
    local = glm::scale(local, _localScale);
    _localToWorld = _parent ? _parent->LocalToWorld() * local : local;
    _worldDirty = false;
}

// The reference points at the cache, so its contents change when the object is moved and read
// again. Copy the matrix to keep an old pose.
const Mat4& SceneObject::LocalToWorld() const {
    if (_worldDirty) {
        UpdateWorldMatrix();
    }
    return _localToWorld;
}

// The inverse is computed on each call; keep the result when converting many points.
Mat4 SceneObject::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

Vec3 SceneObject::Position() const {
    return Vec3(LocalToWorld()[3]);
}

void SceneObject::SetPosition(Vec3 position) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

// Multiplied up the parent chain instead of taken from the matrix, where scale is mixed in.
Quat SceneObject::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void SceneObject::SetRotation(Quat rotation) {
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

// Multiplies per axis and ignores rotation, so it is exact only when the axes line up. A child
// turned 90 degrees about z under a parent scaled (2, 1, 1) reports (2, 1, 1), though its own x
// axis lies along the parent's unstretched y.
Vec3 SceneObject::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

Vec3 SceneObject::TransformPoint(Vec3 localPoint) const {
    return Vec3(LocalToWorld() * Vec4(localPoint, 1.0f));
}

Vec3 SceneObject::InverseTransformPoint(Vec3 worldPoint) const {
    return Vec3(WorldToLocal() * Vec4(worldPoint, 1.0f));
}

// Applies rotation alone, so position and scale have no effect on the result.
Vec3 SceneObject::TransformDirection(Vec3 localDirection) const {
    return Rotation() * localDirection;
}

Component* SceneObject::AddComponentInstance(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set before any hook runs, as hooks may use it. On an object without a scene the
    // hooks wait for attachment.
    raw->_owner = this;
    _components.push_back(std::move(component));
    if (_scene) {
        const Ref<Component> self(raw);
        ComponentLifecycle::InitialiseComponent(*raw);
        if (self) {
            ComponentLifecycle::RefreshComponent(*raw);
        }
    }
    return raw;
}

// Destroy flags only the object it is given, so the walk up the parents is what makes descendants
// count as queued.
bool SceneObject::IsDestroyQueued() const {
    for (const SceneObject* object = this; object; object = object->_parent) {
        if (object->_destroyQueued) {
            return true;
        }
    }
    return false;
}

} // namespace furnish
