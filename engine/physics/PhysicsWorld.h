#pragma once

// The collision world: box colliders with layers, ray queries and trigger
// overlaps. It knows nothing of scene objects; each collider carries an opaque
// user handle through which the scene finds its component again.
//
// Colliders live in a slot table (stable ids with generations). For queries,
// the bounds of every enabled collider sit in one bucket per (layer, kind), so
// a ray visits only the buckets its mask selects and sweeps each as flat
// arrays; there is no allocation per query.

#include "engine/core/Event.h"
#include "engine/physics/ColliderBucket.h"
#include "engine/physics/ColliderDesc.h"
#include "engine/physics/ColliderHit.h"
#include "engine/physics/ColliderId.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/OrientedBox.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RayFilter.h"
#include "engine/physics/TriggerContact.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace furnish {

class PhysicsWorld {
public:
    // An empty world in which every pair of layers collides.
    PhysicsWorld();

    // Raised by UpdateTriggers for each pair that began to overlap.
    Event<const TriggerContact&> OnTriggerEnter;
    // Raised by UpdateTriggers for each pair that stopped overlapping, also
    // when either collider was disabled, removed or moved out of reach.
    Event<const TriggerContact&> OnTriggerLeave;

    // Adds a collider; a layer out of range is logged and replaced by 0.
    ColliderId AddCollider(const ColliderDesc& desc);
    // Removes a collider; its id and every copy of it go stale.
    void RemoveCollider(ColliderId id);
    // Whether the id names a collider of this world.
    bool IsValid(ColliderId id) const;
    // Number of colliders, enabled or not.
    std::size_t ColliderCount() const { return _liveCount; }

    // Moves or resizes a collider.
    void SetBox(ColliderId id, const OrientedBox& box);
    // Puts a collider on another layer (index in [0, 32)).
    void SetLayer(ColliderId id, int layer);
    // Switches a collider on or off.
    void SetEnabled(ColliderId id, bool enabled);
    // Makes a collider solid or a trigger.
    void SetKind(ColliderId id, ColliderKind kind);
    // Replaces a collider's user handle.
    void SetUserHandle(ColliderId id, std::uint64_t userHandle);

    // The collider's box (a default box for a stale id).
    OrientedBox Box(ColliderId id) const;
    // The collider's world-space bounds (empty for a stale id).
    AxisBox Bounds(ColliderId id) const;
    // The collider's layer (-1 for a stale id).
    int Layer(ColliderId id) const;
    // Whether the collider is enabled (false for a stale id).
    bool IsEnabled(ColliderId id) const;
    // The collider's kind (Solid for a stale id).
    ColliderKind Kind(ColliderId id) const;
    // The collider's user handle (0 for a stale id).
    std::uint64_t UserHandle(ColliderId id) const;

    // Whether trigger volumes on the two layers notice each other (symmetric;
    // by default every pair of layers does). Rays ignore this table.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    // Whether trigger volumes on layerA notice colliders on layerB.
    bool LayersCollide(int layerA, int layerB) const;
    // The layers that trigger volumes on the layer notice (empty for a layer out of range).
    LayerMask CollidingLayers(int layer) const;

    // The nearest enabled collider on a layer of the mask that the ray enters
    // at a distance in (0, maxDistance]. The direction need not be unit length.
    // Rules: boxes are closed, so a ray that grazes a face hits it, and a hit
    // exactly at maxDistance counts; a ray that starts inside a box (or on its
    // surface) does not hit that box; triggers are hit only with
    // TriggerInteraction::Collide; ties go to the lower collider id; a filter
    // may refuse colliders, and the query then looks farther. A zero or
    // non-finite direction, or a negative max distance, finds nothing.
    std::optional<ColliderHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                       TriggerInteraction triggers = TriggerInteraction::Ignore,
                                       RayFilter filter = {}) const;

    // Whether the box shares a point (touching counts) with an enabled solid
    // collider on a layer of the mask, other than `ignore`: the question a
    // trigger volume answers at the next UpdateTriggers, asked of the box as it
    // is now.
    bool OverlapsSolid(const OrientedBox& box, LayerMask mask, ColliderId ignore = {}) const;

    // Finds every (trigger, other collider) pair of enabled colliders whose
    // boxes overlap and whose layers collide, compares with the pairs of the
    // previous call and raises OnTriggerLeave for each pair that ended, then
    // OnTriggerEnter for each that began, each in ascending (trigger, other)
    // order. Two overlapping triggers make two pairs, one for each.
    void UpdateTriggers();
    // The pairs that overlapped at the last UpdateTriggers, in report order.
    const std::vector<TriggerContact>& TriggerContacts() const { return _contacts; }

private:
    static constexpr std::size_t BUCKET_COUNT = 2 * PhysicsLayers::LAYER_COUNT;
    static constexpr std::uint32_t NO_BUCKET = 0xFFFFFFFFu;

    struct Slot {
        OrientedBox box;
        AxisBox bounds;
        std::uint64_t userHandle = 0;
        std::uint32_t generation = 1;
        std::uint32_t bucket = NO_BUCKET; // NO_BUCKET while disabled or free
        std::uint32_t bucketPosition = 0;
        int layer = 0;
        ColliderKind kind = ColliderKind::Solid;
        bool axisAligned = false; // the box is its own bounds: the sweep's answer is exact
        bool enabled = false;
        bool alive = false;
    };

    // The best hit of a ray query so far.
    struct Nearest {
        std::uint32_t index = NO_NEAREST;
        float distance = 0.0f;
        Vec3 normal{0.0f}; // known for turned boxes; found at the end for axis-aligned ones
    };
    static constexpr std::uint32_t NO_NEAREST = 0xFFFFFFFFu;

    static std::uint32_t BucketOf(int layer, ColliderKind kind);
    Slot* Find(ColliderId id, const char* operation);
    const Slot* Find(ColliderId id) const;
    ColliderId IdOf(std::uint32_t index) const { return {index, _slots[index].generation}; }
    void Link(std::uint32_t index);
    void Unlink(std::uint32_t index);
    // Stores the bucket positions of the boxes from a position on, after they moved.
    void Renumber(std::uint32_t bucketIndex, std::uint32_t from);
    // One ray query in progress.
    struct RayQuery {
        SweepRay ray;
        Vec3 direction{0.0f};
        RayFilter filter;
        Nearest nearest;
        // Nothing entered beyond this distance can become the nearest hit.
        float Limit() const { return nearest.index != NO_NEAREST ? nearest.distance : ray.maxDistance; }
    };
    static void SetShape(Slot& slot, const OrientedBox& box);
    void SweepBucket(const ColliderBucket& bucket, RayQuery& query) const;
    void SweepGroup(const ColliderBucket& bucket, std::size_t group, RayQuery& query) const;
    void VisitCandidate(std::uint32_t index, float boundsEntry, RayQuery& query) const;
    void CollectContacts(std::uint32_t triggerIndex);
    // Calls visit(slot index) for each box of the bucket that overlaps the box with the given
    // bounds, until visit returns true; returns whether it did.
    template <typename Visit>
    bool VisitOverlaps(const ColliderBucket& bucket, const OrientedBox& box, const AxisBox& bounds,
                       Visit&& visit) const;

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::size_t _liveCount = 0;
    std::array<ColliderBucket, BUCKET_COUNT> _buckets;
    std::array<std::uint32_t, PhysicsLayers::LAYER_COUNT> _layerCollisions{};
    std::vector<TriggerContact> _contacts;
    std::vector<TriggerContact> _nextContacts;
    std::vector<TriggerContact> _leaves;
    std::vector<TriggerContact> _enters;
    bool _updatingTriggers = false;
};

} // namespace furnish
