/*
 * Connects active box colliders to a PhysicsWorld, answers queries through the current instance
 * and passes trigger contacts on to listeners. Track and Untrack keep _colliders and the world in
 * step. Queries and the trigger step first sync the colliders of changed objects, then ask the
 * world. The world refers to a collider by a 64-bit handle, which ColliderOf turns back into a
 * component.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/TriggerListener.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

#include <cassert>

namespace furnish {

namespace {

// The instance behind the static queries, null while there is none. The constructor sets it and
// the destructor clears it.
Physics* current = nullptr;

// A collider's user handle in the world is its component's object id.
std::uint64_t HandleOf(const BoxCollider& collider) {
    // The generation fills the high half and the index the low half: generation 2 with index 5
    // gives 0x200000005. ColliderOf unpacks the same layout.
    const ObjectId id = collider.Object::Id();
    return (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
}

} // namespace

Physics::Physics(Engine& engine) : _engine(engine) {
    if (current != nullptr) {
        Log::Warning("Physics: a second physics becomes current; colliders that become active from now on "
                     "register with it");
    }
    current = this;
    _engine.Phase(FramePhase::PhysicsTriggers).Add(this, &Physics::StepTriggers);
    _world.OnTriggerEnter.Add(this, &Physics::OnWorldTriggerEnter);
    _world.OnTriggerLeave.Add(this, &Physics::OnWorldTriggerLeave);
}

Physics::~Physics() {
    _engine.Phase(FramePhase::PhysicsTriggers).Remove(this, &Physics::StepTriggers);
    // Forget nulls each collider's _physics, so one that is deactivated or destroyed later does
    // not call Untrack on an object that no longer exists.
    for (BoxCollider* collider : _colliders) {
        collider->Forget();
    }
    // Another physics may have become current since; it then stays current.
    if (current == this) {
        current = nullptr;
    }
}

Physics* Physics::Current() {
    return current;
}

RayHit Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask, TriggerInteraction triggers) {
    if (current == nullptr) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::Warning("Physics::Raycast: no physics exists; every ray finds nothing");
        }
        return {};
    }
    return current->Cast(ray, maxDistance, mask, triggers);
}

RayHit Physics::Cast(const Ray& ray, float maxDistance, LayerMask mask, TriggerInteraction triggers) {
    SyncIfAnythingChanged();
    // The mask goes in twice: by value for the world, and by address for OnCurrentLayer, which
    // tests the owner's layer at that moment. The address is that of this call's parameter, so it
    // is valid only until Cast returns.
    const std::optional<ColliderHit> hit = _world.Raycast(ray.origin, ray.direction, maxDistance, mask,
                                                          triggers, {&Physics::OnCurrentLayer, &mask});
    if (!hit) {
        return {};
    }
    return {ColliderOf(hit->userHandle), hit->point, hit->distance, hit->normal};
}

bool Physics::CheckBox(const OrientedBox& box, LayerMask mask, ColliderId ignore) {
    if (current == nullptr) {
        return false;
    }
    current->SyncIfAnythingChanged();
    return current->_world.OverlapsSolid(box, mask, ignore);
}

bool Physics::TouchesSolid(const BoxCollider& collider) {
    if (current == nullptr) {
        return false;
    }
    // The collider's own id is passed as the one to ignore, because a solid would otherwise be
    // found touching itself.
    return CheckBox(collider.WorldBox(), current->_world.CollidingLayers(collider.Owner().Layer()),
                    collider.WorldId());
}

bool Physics::OnCurrentLayer(const void* mask, std::uint64_t userHandle) {
    // One lookup: the reference is resolved once and the pointer used from then on.
    const BoxCollider* collider = ColliderOf(userHandle).Get();
    return collider != nullptr && static_cast<const LayerMask*>(mask)->Contains(collider->Owner().Layer());
}

void Physics::SyncColliders() {
    // The changed objects are taken but not read, since the loop visits every collider anyway;
    // Sync skips those whose transform version and layer are unchanged.
    SceneObject::TakeChangedObjects(_changed);
    for (BoxCollider* collider : _colliders) {
        collider->Sync();
    }
}

void Physics::SyncIfAnythingChanged() {
    // Every query and trigger step sees every move made before it. The objects that carry
    // colliders are watched, so only those that moved or changed layer since the last sync are
    // visited: the cost follows what moved, not the size of the scene.
    SceneObject::TakeChangedObjects(_changed);
    for (const SceneObject* object : _changed) {
        // An object may carry several box colliders. Those with a null _physics are not registered
        // and must be skipped, because Push dereferences that pointer.
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            // A collider of another physics is brought up to date in its own world.
            if (auto* collider = dynamic_cast<BoxCollider*>(object->ComponentAt(i));
                collider != nullptr && collider->_physics != nullptr) {
                collider->Sync();
            }
        }
    }
}

void Physics::StepTriggers() {
    SyncIfAnythingChanged();
    _world.UpdateTriggers();
}

void Physics::Track(BoxCollider& collider) {
    assert(collider._physics == nullptr);
    const SceneObject& owner = collider.Owner();
    ColliderDesc desc;
    desc.box = collider.WorldBox();
    desc.layer = owner.Layer();
    desc.kind = collider._isTrigger ? ColliderKind::Trigger : ColliderKind::Solid;
    desc.userHandle = HandleOf(collider);
    collider._physics = this;
    collider._id = _world.AddCollider(desc);
    // These match the pose and layer just given to the world, so the next Sync finds nothing to
    // write until the object changes.
    collider._syncedTransform = owner.TransformVersion();
    collider._syncedLayer = owner.Layer();
    collider._trackIndex = static_cast<std::uint32_t>(_colliders.size());
    _colliders.push_back(&collider);
    // Without the watch, SyncIfAnythingChanged would not learn that this object moved, and queries
    // would use its old pose.
    collider.Owner().WatchChanges();
}

void Physics::Untrack(BoxCollider& collider) {
    assert(collider._physics == this && _colliders[collider._trackIndex] == &collider);
    _world.RemoveCollider(collider._id);
    // The last collider takes the freed place, so nothing else shifts: removing A from A, B, C
    // leaves C, B, with C's index now 0. When the collider is itself the last, the assignments
    // change nothing and the pop removes it.
    BoxCollider* last = _colliders.back();
    _colliders[collider._trackIndex] = last;
    last->_trackIndex = collider._trackIndex;
    _colliders.pop_back();
    // Comes last because it clears the _id that RemoveCollider needs.
    collider.Forget();
}

Ref<BoxCollider> Physics::ColliderOf(std::uint64_t userHandle) {
    // The narrowing cast keeps the low 32 bits, the index. The downcast below is unchecked and
    // relies on HandleOf having packed the ids of box colliders only.
    const ObjectId id{static_cast<std::uint32_t>(userHandle), static_cast<std::uint32_t>(userHandle >> 32)};
    return Ref<BoxCollider>(static_cast<BoxCollider*>(ObjectRegistry::Find(id)));
}

void Physics::OnWorldTriggerEnter(const TriggerContact& contact) {
    Notify(contact, true);
}

void Physics::OnWorldTriggerLeave(const TriggerContact& contact) {
    Notify(contact, false);
}

void Physics::Notify(const TriggerContact& contact, bool entered) {
    const BoxCollider* trigger = ColliderOf(contact.triggerHandle).Get();
    if (trigger == nullptr) {
        return; // its object is gone, and with it every listener
    }
    // Passed on without a null check, so a listener may receive an empty reference if the other
    // collider no longer resolves.
    const Ref<BoxCollider> other = ColliderOf(contact.otherHandle);
    // Collected first: a listener may add or remove components on the object.
    _listeners.clear();
    const SceneObject& owner = trigger->Owner();
    for (std::size_t i = 0; i < owner.ComponentCount(); ++i) {
        Component* component = owner.ComponentAt(i);
        // A component that does not implement TriggerListener yields null here and is passed over,
        // as is a listener that is inactive or disabled.
        if (auto* listener = dynamic_cast<TriggerListener*>(component);
            listener != nullptr && component->IsActiveAndEnabled()) {
            _listeners.push_back(listener);
        }
    }
    for (TriggerListener* listener : _listeners) {
        if (entered) {
            listener->OnTriggerEnter(other);
        } else {
            listener->OnTriggerExit(other);
        }
    }
}

} // namespace furnish
