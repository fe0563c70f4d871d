/*
 * Keeps one box in a physics world in step with its scene object. Activation passes the component
 * to the current Physics, whose Track fills in _physics and _id; from then on a non-null _physics
 * means registered, and the setters write through at once. Changes of transform or layer wait for
 * Sync, which compares them with what Push last stored.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"

namespace furnish {

BoxCollider::~BoxCollider() {
    if (_physics != nullptr) {
        _physics->Untrack(*this);
    }
}

void BoxCollider::SetCenter(Vec3 center) {
    _center = center;
    if (_physics != nullptr) {
        Push();
    }
}

void BoxCollider::SetSize(Vec3 size) {
    _size = size;
    if (_physics != nullptr) {
        Push();
    }
}

void BoxCollider::SetIsTrigger(bool isTrigger) {
    _isTrigger = isTrigger;
    if (_physics != nullptr) {
        _physics->_world.SetKind(_id, isTrigger ? ColliderKind::Trigger : ColliderKind::Solid);
    }
}

OrientedBox BoxCollider::WorldBox() const {
    const SceneObject& owner = Owner();
    // The absolute value keeps a mirrored scale from turning the half extents negative: size 2 at
    // scale -3 gives 3.
    return OrientedBox::FromRotation(owner.TransformPoint(_center), owner.Rotation(),
                                     0.5f * _size * glm::abs(owner.LossyScale()));
}

void BoxCollider::OnBecameActive() {
    Physics* physics = Physics::Current();
    if (physics == nullptr) {
        Log::Warning("BoxCollider on '{}': no physics exists, so the collider takes part in no query",
                     Owner().Path());
        return;
    }
    physics->Track(*this);
}

void BoxCollider::OnBecameInactive() {
    if (_physics != nullptr) {
        _physics->Untrack(*this);
    }
}

bool BoxCollider::Sync() {
    const SceneObject& owner = Owner();
    if (owner.TransformVersion() == _syncedTransform && owner.Layer() == _syncedLayer) {
        return false;
    }
    Push();
    return true;
}

void BoxCollider::Push() {
    const SceneObject& owner = Owner();
    PhysicsWorld& world = _physics->_world;
    world.SetBox(_id, WorldBox());
    // The box is written on every push because a setter may have changed it, the layer only when
    // it differs.
    if (owner.Layer() != _syncedLayer) {
        world.SetLayer(_id, owner.Layer());
    }
    _syncedTransform = owner.TransformVersion();
    _syncedLayer = owner.Layer();
}

void BoxCollider::Forget() {
    // Ends the watch that Track started on the owner.
    Owner().UnwatchChanges();
    _physics = nullptr;
    _id = {};
}

} // namespace furnish
