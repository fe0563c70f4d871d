#pragma once

// The scene's physics: one PhysicsWorld that the BoxCollider components of an
// engine live in, ray queries that answer with components, and the trigger
// step of every frame, which tells TriggerListener components what entered and
// left their trigger volumes.
//
// Make one after the engine and before content is loaded, and let it go before
// the engine; it becomes current (colliders that become active register with
// the current one) and hooks the engine's frame.
//
// When a query sees a change. A collider joins and leaves the world at once
// when its component becomes active or inactive, and its own setters apply at
// once. Its object is watched (SceneObject::WatchChanges), and before a query
// the objects that moved or changed layer since the last sync bring their
// colliders up to date, so every query sees every change made before it, at a
// cost that follows what moved rather than how many colliders there are.

#include "engine/physics/ColliderDesc.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayHit.h"

#include "engine/core/Ray.h"

#include <vector>

namespace furnish {

class BoxCollider;
class Engine;
class SceneObject;
class TriggerListener;

class Physics {
public:
    // Creates the scene's physics for an engine and makes it current.
    explicit Physics(Engine& engine);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The current physics, or null when none exists.
    static Physics* Current();

    // The nearest collider on a layer of the mask that the ray enters within
    // maxDistance, by the rules of PhysicsWorld::Raycast, against the current
    // physics. Without current physics it finds nothing (and says so once).
    static RayHit Raycast(const Ray& ray, float maxDistance, LayerMask mask,
                          TriggerInteraction triggers = TriggerInteraction::Ignore);

    // Whether the box, in world space, overlaps an enabled solid collider on a
    // layer of the mask (touching counts), against the current physics; false
    // without one.
    static bool CheckBox(const OrientedBox& box, LayerMask mask, ColliderId ignore = {});
    // Whether the collider, where its object is now, overlaps an enabled solid
    // collider, other than itself, on a layer that its own layer collides with: the contact its
    // trigger volume would report at the next trigger step, known at once.
    static bool TouchesSolid(const BoxCollider& collider);

    // The same query on this physics.
    RayHit Cast(const Ray& ray, float maxDistance, LayerMask mask,
                TriggerInteraction triggers = TriggerInteraction::Ignore);
    // Brings every collider up to date with its object's pose and layer.
    void SyncColliders();
    // Syncs the colliders if anything moved, updates the trigger overlaps and
    // tells the listeners; the engine runs it once a frame.
    void StepTriggers();

    // The underlying world (layer collision table, direct queries).
    PhysicsWorld& World() { return _world; }
    // Number of active colliders.
    std::size_t ColliderCount() const { return _colliders.size(); }

private:
    friend class BoxCollider;

    // Syncs the colliders unless no object moved or changed layer since the last sync.
    void SyncIfAnythingChanged();
    void Track(BoxCollider& collider);
    void Untrack(BoxCollider& collider);
    static Ref<BoxCollider> ColliderOf(std::uint64_t userHandle);
    void OnWorldTriggerEnter(const TriggerContact& contact);
    void OnWorldTriggerLeave(const TriggerContact& contact);
    void Notify(const TriggerContact& contact, bool entered);
    static bool OnCurrentLayer(const void* mask, std::uint64_t userHandle);

    Engine& _engine;
    PhysicsWorld _world;
    std::vector<BoxCollider*> _colliders;
    std::vector<TriggerListener*> _listeners;
    std::vector<SceneObject*> _changed; // the objects taken at the last sync, kept for its capacity
};

} // namespace furnish
