/*
 * Keeps box colliders in reusable slots and answers ray, overlap and trigger questions from
 * buckets that hold copies of the enabled ones' bounds. A change of layer, kind or enabled state
 * moves a collider through Unlink and Link, which keep each slot's stored bucket position right. A
 * ray sweeps groups, then bounds, then turned boxes, and its limit shrinks with each better hit.
 * UpdateTriggers gathers the overlapping pairs, sorts them and raises the difference from the
 * previous call's list.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <iterator>
#include <limits>

namespace furnish {

namespace {

bool IsFinite(Vec3 value) {
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

[[maybe_unused]] bool IsOrthonormal(const OrientedBox& box) {
    constexpr float TOLERANCE = 1e-3f;
    // The pairs (0,1), (1,2) and (2,0) cover each two axes once, so three rounds check all lengths
    // and all right angles.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(glm::dot(box.axes[i], box.axes[i]) - 1.0f) > TOLERANCE ||
            std::abs(glm::dot(box.axes[i], box.axes[(i + 1) % 3])) > TOLERANCE) {
            return false;
        }
    }
    return true;
}

// The outward normal of the face of an axis-aligned box through which a ray
// enters it: the face of the slab entered last. Written without indexing
// vectors by a variable, which would send them through memory.
Vec3 EntryNormal(const AxisBox& bounds, const SweepRay& ray) {
    const auto slabEntry = [](float low, float high, float start, float inverse, bool positive) {
        // A start exactly on a face would make the product below 0 times infinity, which is NaN
        // and would upset the comparisons that pick the face.
        if (std::isinf(inverse)) {
            return -std::numeric_limits<float>::infinity(); // parallel: this slab is never entered
        }
        return ((positive ? low : high) - start) * inverse;
    };
    const Vec3 minimum = bounds.Min();
    const Vec3 maximum = bounds.Max();
    const Vec3& inverse = ray.inverseDirection;
    const float entryX = slabEntry(minimum.x, maximum.x, ray.origin.x, inverse.x, ray.positive[0]);
    const float entryY = slabEntry(minimum.y, maximum.y, ray.origin.y, inverse.y, ray.positive[1]);
    const float entryZ = slabEntry(minimum.z, maximum.z, ray.origin.z, inverse.z, ray.positive[2]);
    // The ray is inside the box only once it is inside all three slabs, so the largest entry names
    // the face. Entries of 2, 5 and minus infinity on a ray going up in y give the normal (0, -1,
    // 0). Equal entries, at an edge or corner, go to x before y before z.
    if (entryX >= entryY && entryX >= entryZ) {
        return {ray.positive[0] ? -1.0f : 1.0f, 0.0f, 0.0f};
    }
    if (entryY >= entryZ) {
        return {0.0f, ray.positive[1] ? -1.0f : 1.0f, 0.0f};
    }
    return {0.0f, 0.0f, ray.positive[2] ? -1.0f : 1.0f};
}

} // namespace

PhysicsWorld::PhysicsWorld() {
    _layerCollisions.fill(0xFFFFFFFFu);
}

// Layer 3 has bucket 6 for solids and 7 for triggers; the triggers of layer 31 have 63, the last
// one. The layer is not checked here, so callers must pass one in range.
std::uint32_t PhysicsWorld::BucketOf(int layer, ColliderKind kind) {
    return static_cast<std::uint32_t>(layer) * 2u + (kind == ColliderKind::Trigger ? 1u : 0u);
}

// The pointer leads into _slots and holds only until AddCollider makes that vector grow.
PhysicsWorld::Slot* PhysicsWorld::Find(ColliderId id, const char* operation) {
    if (!IsValid(id)) {
        Log::Warning("physics world: {} ignored: collider id (slot {}, generation {}) names no collider",
                     operation, id.index, id.generation);
        return nullptr;
    }
    return &_slots[id.index];
}

const PhysicsWorld::Slot* PhysicsWorld::Find(ColliderId id) const {
    return IsValid(id) ? &_slots[id.index] : nullptr;
}

// The index is tested first because the other two tests read the slot. The generation tells an old
// id from the one given to a later collider in the same slot.
bool PhysicsWorld::IsValid(ColliderId id) const {
    return id.index < _slots.size() && _slots[id.index].alive && _slots[id.index].generation == id.generation;
}

void PhysicsWorld::Link(std::uint32_t index) {
    Slot& slot = _slots[index];
    assert(slot.bucket == NO_BUCKET);
    slot.bucket = BucketOf(slot.layer, slot.kind);
    // Insert returns the first position whose occupant may have changed. Renumbering from there
    // also stores the new collider's own position, which nothing else writes.
    Renumber(slot.bucket, _buckets[slot.bucket].Insert(index, slot.bounds));
}

void PhysicsWorld::Unlink(std::uint32_t index) {
    Slot& slot = _slots[index];
    // A disabled collider is in no bucket, so SetLayer and SetKind can call this without looking
    // at the enabled flag.
    if (slot.bucket == NO_BUCKET) {
        return;
    }
    const std::uint32_t bucket = slot.bucket;
    _buckets[bucket].Remove(slot.bucketPosition);
    slot.bucket = NO_BUCKET;
    // bucketPosition still holds the place just vacated, and the boxes from there on may have
    // shifted. When the collider was the last one, nothing is left to renumber.
    Renumber(bucket, slot.bucketPosition);
}

void PhysicsWorld::Renumber(std::uint32_t bucketIndex, std::uint32_t from) {
    const ColliderBucket& bucket = _buckets[bucketIndex];
    for (std::size_t position = from; position < bucket.Size(); ++position) {
        _slots[bucket.SlotAt(position)].bucketPosition = static_cast<std::uint32_t>(position);
    }
}

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc) {
    std::uint32_t index = 0;
    if (_freeSlots.empty()) {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    } else {
        // The slot keeps the generation that RemoveCollider raised, so ids of its former collider
        // stay stale.
        index = _freeSlots.back();
        _freeSlots.pop_back();
    }
    Slot& slot = _slots[index];
    SetShape(slot, desc.box);
    slot.userHandle = desc.userHandle;
    slot.layer = desc.layer;
    // The layer picks the bucket in Link and the row in CollectContacts, both without a check, so
    // it must be in range before the slot is used.
    if (desc.layer < 0 || desc.layer >= PhysicsLayers::LAYER_COUNT) {
        Log::Error("physics world: collider with user handle {} asks for layer {}, which is not in [0, {}); "
                   "it goes on layer 0",
                   desc.userHandle, desc.layer, PhysicsLayers::LAYER_COUNT);
        slot.layer = 0;
    }
    slot.kind = desc.kind;
    slot.enabled = desc.enabled;
    slot.alive = true;
    slot.bucket = NO_BUCKET;
    if (slot.enabled) {
        Link(index);
    }
    ++_liveCount;
    return IdOf(index);
}

// Pairs of the collider stay in _contacts, so the next UpdateTriggers still raises their leaves,
// with the id that is stale by then and the user handle recorded in the pair.
void PhysicsWorld::RemoveCollider(ColliderId id) {
    Slot* slot = Find(id, "RemoveCollider");
    if (slot == nullptr) {
        return;
    }
    Unlink(id.index);
    slot->alive = false;
    slot->enabled = false;
    // Generation 0 is reserved for ids that were never handed out.
    slot->generation = slot->generation == 0xFFFFFFFFu ? 1u : slot->generation + 1u;
    _freeSlots.push_back(id.index);
    --_liveCount;
}

void PhysicsWorld::SetBox(ColliderId id, const OrientedBox& box) {
    Slot* slot = Find(id, "SetBox");
    if (slot == nullptr) {
        return;
    }
    SetShape(*slot, box);
    // The bucket holds its own copy of the bounds, which must follow the slot's. A disabled
    // collider has no copy; Link hands over the current bounds when it is enabled.
    if (slot->bucket != NO_BUCKET) {
        _buckets[slot->bucket].SetBounds(slot->bucketPosition, slot->bounds);
    }
}

void PhysicsWorld::SetShape(Slot& slot, const OrientedBox& box) {
    assert(IsOrthonormal(box) && "collider axes must be orthonormal");
    slot.box = box;
    // A mirrored scale reaches the world as a negative size; the box it means
    // is the one with the absolute size.
    slot.box.halfExtents = glm::abs(box.halfExtents);
    // The flag and the bounds must both come from the snapped box: when the flag is set,
    // VisitCandidate takes the bounds for the box itself and skips the exact test.
    slot.axisAligned = slot.box.SnapToWorldAxes();
    slot.bounds = slot.box.Bounds();
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    Slot* slot = Find(id, "SetLayer");
    if (slot == nullptr) {
        return;
    }
    if (layer < 0 || layer >= PhysicsLayers::LAYER_COUNT) {
        Log::Error("physics world: SetLayer ignored: layer {} is not in [0, {})", layer,
                   PhysicsLayers::LAYER_COUNT);
        return;
    }
    if (slot->layer == layer) {
        return;
    }
    // Link reads the new layer to choose the bucket and asserts that the slot is in none, so the
    // change has to stand between the two calls. A disabled collider just stores the layer until
    // SetEnabled links it.
    Unlink(id.index);
    slot->layer = layer;
    if (slot->enabled) {
        Link(id.index);
    }
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Slot* slot = Find(id, "SetEnabled");
    // Leaving when the state is unchanged also keeps Link from inserting a collider that is
    // already in a bucket.
    if (slot == nullptr || slot->enabled == enabled) {
        return;
    }
    slot->enabled = enabled;
    if (enabled) {
        Link(id.index);
    } else {
        Unlink(id.index);
    }
}

void PhysicsWorld::SetKind(ColliderId id, ColliderKind kind) {
    Slot* slot = Find(id, "SetKind");
    if (slot == nullptr || slot->kind == kind) {
        return;
    }
    Unlink(id.index);
    slot->kind = kind;
    if (slot->enabled) {
        Link(id.index);
    }
}

// Pairs already in _contacts keep the old handle, so a leave raised for one of them carries the
// handle from the update that recorded it.
void PhysicsWorld::SetUserHandle(ColliderId id, std::uint64_t userHandle) {
    if (Slot* slot = Find(id, "SetUserHandle")) {
        slot->userHandle = userHandle;
    }
}

OrientedBox PhysicsWorld::Box(ColliderId id) const {
    const Slot* slot = Find(id);
    return slot != nullptr ? slot->box : OrientedBox{};
}

AxisBox PhysicsWorld::Bounds(ColliderId id) const {
    const Slot* slot = Find(id);
    return slot != nullptr ? slot->bounds : AxisBox{};
}

int PhysicsWorld::Layer(ColliderId id) const {
    const Slot* slot = Find(id);
    return slot != nullptr ? slot->layer : -1;
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const Slot* slot = Find(id);
    return slot != nullptr && slot->enabled;
}

ColliderKind PhysicsWorld::Kind(ColliderId id) const {
    const Slot* slot = Find(id);
    return slot != nullptr ? slot->kind : ColliderKind::Solid;
}

std::uint64_t PhysicsWorld::UserHandle(ColliderId id) const {
    const Slot* slot = Find(id);
    return slot != nullptr ? slot->userHandle : 0;
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    const LayerMask maskA = LayerMask::FromLayer(layerA);
    const LayerMask maskB = LayerMask::FromLayer(layerB);
    // An empty mask stands for a layer out of range, and this must be ruled out before either
    // layer is used as an index.
    if (maskA.value == 0 || maskB.value == 0) {
        Log::Error("physics world: SetLayerCollision ignored: layers {} and {} must be in [0, {})", layerA,
                   layerB, PhysicsLayers::LAYER_COUNT);
        return;
    }
    auto& rowA = _layerCollisions[static_cast<std::size_t>(layerA)];
    auto& rowB = _layerCollisions[static_cast<std::size_t>(layerB)];
    // Both rows change, which keeps the table symmetric: switching off layers 2 and 5 clears bit 5
    // in row 2 and bit 2 in row 5. When both layers are the same, the second line repeats the
    // first.
    rowA = collide ? rowA | maskB.value : rowA & ~maskB.value;
    rowB = collide ? rowB | maskA.value : rowB & ~maskA.value;
}

LayerMask PhysicsWorld::CollidingLayers(int layer) const {
    if (layer < 0 || layer >= PhysicsLayers::LAYER_COUNT) {
        return {};
    }
    return {_layerCollisions[static_cast<std::size_t>(layer)]};
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    return CollidingLayers(layerA).Contains(layerB);
}

std::optional<ColliderHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, TriggerInteraction triggers,
                                                 RayFilter filter) const {
    const float lengthSquared = glm::dot(direction, direction);
    // The negated comparisons also refuse NaN, which fails any comparison. A maximum distance of
    // infinity passes. The squared length is what counts, so a component of 1e20 is refused
    // because its square overflows a float.
    if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared) || !IsFinite(origin) ||
        !(maxDistance >= 0.0f)) {
        Log::Warning(
            "physics world: Raycast from ({}, {}, {}) along ({}, {}, {}) up to {} finds nothing: the "
            "direction must be non-zero and finite and the distance at least 0",
            origin.x, origin.y, origin.z, direction.x, direction.y, direction.z, maxDistance);
        return std::nullopt;
    }
    // Most rays come unit length already (straight down, or normalised by the
    // camera) and skip the square root and the division; within a few units
    // in the last place counts, which moves a hit by a millionth at most.
    constexpr float UNIT_TOLERANCE = 1e-6f;
    const Vec3 unit =
        std::abs(lengthSquared - 1.0f) <= UNIT_TOLERANCE ? direction : direction / std::sqrt(lengthSquared);
    RayQuery query{SweepRay::Make(origin, unit, maxDistance), unit, filter, {}};
    // Clearing the lowest set bit each round visits only the layers in the mask: 0b1010 gives
    // layer 1, then 3. The order cannot change the answer, since ties are settled by slot index,
    // but a hit found early shortens the search in later buckets.
    for (std::uint32_t layers = mask.value; layers != 0; layers &= layers - 1) {
        const int layer = std::countr_zero(layers);
        SweepBucket(_buckets[BucketOf(layer, ColliderKind::Solid)], query);
        if (triggers == TriggerInteraction::Collide) {
            SweepBucket(_buckets[BucketOf(layer, ColliderKind::Trigger)], query);
        }
    }
    const Nearest& nearest = query.nearest;
    if (nearest.index == NO_NEAREST) {
        return std::nullopt;
    }
    const Slot& slot = _slots[nearest.index];
    // The normal of an axis-aligned box is worked out once, for the winner, rather than for each
    // candidate on the way.
    const Vec3 normal = slot.axisAligned ? EntryNormal(slot.bounds, query.ray) : nearest.normal;
    return ColliderHit{IdOf(nearest.index), slot.userHandle, origin + unit * nearest.distance,
                       nearest.distance, normal};
}

void PhysicsWorld::SweepBucket(const ColliderBucket& bucket, RayQuery& query) const {
    const std::size_t groupCount = bucket.GroupCount();
    if (groupCount == 1) {
        // The group's bounds would tell nothing its one sweep of boxes does not.
        SweepGroup(bucket, 0, query);
        return;
    }
    float groupEntries[ColliderBucket::GROUP_BATCH];
    for (std::size_t batch = 0; batch < groupCount; batch += ColliderBucket::GROUP_BATCH) {
        // Bit g of the mask stands for group batch + g, and groupEntries[g] holds the distance at
        // which the ray enters it. A bucket without groups never gets here.
        for (std::uint64_t crossed = bucket.CrossedGroups(query.ray, batch, groupEntries); crossed != 0;
             crossed &= crossed - 1) {
            // Boxes lie inside their bounds and bounds inside their group's,
            // so the ray enters a box no earlier than its bounds or its group:
            // whatever is entered beyond the best hit so far cannot beat it.
            const auto g = static_cast<std::size_t>(std::countr_zero(crossed));
            // The limit is read again for each group because the sweep before may have lowered it.
            // Equality has to pass: a box at the same distance with a lower slot index still wins
            // the tie.
            if (groupEntries[g] <= query.Limit()) {
                SweepGroup(bucket, batch + g, query);
            }
        }
    }
}

void PhysicsWorld::SweepGroup(const ColliderBucket& bucket, std::size_t group, RayQuery& query) const {
    float entries[ColliderBucket::GROUP_SIZE];
    for (std::uint32_t crossed = bucket.CrossedBoxes(query.ray, group, entries); crossed != 0;
         crossed &= crossed - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(crossed));
        if (entries[k] <= query.Limit()) {
            // Positions run through the bucket group by group, so box k of this group sits at
            // group * GROUP_SIZE + k.
            VisitCandidate(bucket.SlotAt(group * ColliderBucket::GROUP_SIZE + k), entries[k], query);
        }
    }
}

void PhysicsWorld::VisitCandidate(std::uint32_t index, float boundsEntry, RayQuery& query) const {
    const Slot& slot = _slots[index];
    float distance = boundsEntry;
    Vec3 normal(0.0f);
    if (slot.axisAligned) {
        // The bounds are the box. An entry clamped to 0 means the ray starts
        // inside or on it, which is no hit.
        if (!(boundsEntry > 0.0f)) {
            return;
        }
    } else {
        // For a turned box the bounds entry is only a lower limit, and the ray may miss the box
        // altogether. Passing the current limit drops entries beyond the best hit.
        const std::optional<BoxRayEntry> entry =
            slot.box.IntersectRay(query.ray.origin, query.direction, query.Limit());
        if (!entry) {
            return;
        }
        distance = entry->distance;
        normal = entry->normal;
    }
    Nearest& nearest = query.nearest;
    // With slot 4 held at distance 2, slot 1 at 2 replaces it and slot 7 at 2 does not. The test
    // for NO_NEAREST must come first, because the initial distance of 0 would otherwise turn every
    // candidate away.
    if (nearest.index != NO_NEAREST &&
        (distance > nearest.distance || (distance == nearest.distance && index > nearest.index))) {
        return;
    }
    // The filter is asked last, so it sees only colliders that would become the nearest. A refusal
    // leaves the limit as it was, and the search goes on behind the refused collider.
    if (!query.filter.Accepts(slot.userHandle)) {
        return;
    }
    nearest = {index, distance, normal};
}

template <typename Visit>
bool PhysicsWorld::VisitOverlaps(const ColliderBucket& bucket, const OrientedBox& box, const AxisBox& bounds,
                                 Visit&& visit) const {
    for (std::size_t position = 0; position < bucket.Size(); ++position) {
        if (position % ColliderBucket::GROUP_SIZE == 0 &&
            !bucket.GroupOverlaps(position / ColliderBucket::GROUP_SIZE, bounds)) {
            // Together with the loop's own step this lands on the first position of the next
            // group, where the group test runs again. In a last group that is not full it passes
            // Size() and ends the loop.
            position += ColliderBucket::GROUP_SIZE - 1;
            continue;
        }
        const std::uint32_t index = bucket.SlotAt(position);
        // The cheap test of the bounds comes before the exact one of the boxes, and visit runs
        // only for a true overlap.
        if (bucket.BoundsOverlap(position, bounds) && box.Overlaps(_slots[index].box) && visit(index)) {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::CollectContacts(std::uint32_t triggerIndex) {
    const Slot& trigger = _slots[triggerIndex];
    for (std::uint32_t layers = _layerCollisions[static_cast<std::size_t>(trigger.layer)]; layers != 0;
         layers &= layers - 1) {
        const int layer = std::countr_zero(layers);
        for (const ColliderKind kind : {ColliderKind::Solid, ColliderKind::Trigger}) {
            VisitOverlaps(
                _buckets[BucketOf(layer, kind)], trigger.box, trigger.bounds, [&](std::uint32_t otherIndex) {
                    // A trigger finds itself in its own bucket when its layer collides with
                    // itself, and must not be reported as its own contact.
                    if (otherIndex != triggerIndex) {
                        _nextContacts.push_back({IdOf(triggerIndex), IdOf(otherIndex), trigger.userHandle,
                                                 _slots[otherIndex].userHandle});
                    }
                    // Returning false keeps the walk going, so every overlap in the bucket is
                    // collected.
                    return false;
                });
        }
    }
}

bool PhysicsWorld::OverlapsSolid(const OrientedBox& box, LayerMask mask, ColliderId ignore) const {
    // A stale or default id becomes an index that no slot has, so nothing is left out. Without the
    // check, a stale id would hide whichever collider now uses its slot.
    const std::uint32_t ignored = IsValid(ignore) ? ignore.index : NO_NEAREST;
    OrientedBox query = box;
    // The copy gets the same treatment as a stored box in SetShape, so a mirrored or nearly
    // aligned box gives the answer it would give as a collider.
    query.halfExtents = glm::abs(box.halfExtents);
    query.SnapToWorldAxes();
    const AxisBox bounds = query.Bounds();
    for (std::uint32_t layers = mask.value; layers != 0; layers &= layers - 1) {
        const int layer = std::countr_zero(layers);
        if (VisitOverlaps(_buckets[BucketOf(layer, ColliderKind::Solid)], query, bounds,
                          [ignored](std::uint32_t index) { return index != ignored; })) {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::UpdateTriggers() {
    // A nested call would rewrite _leaves and _enters while the loops below are walking them.
    if (_updatingTriggers) {
        Log::Error("physics world: UpdateTriggers ignored: called from inside a trigger notification");
        return;
    }
    _nextContacts.clear();
    for (int layer = 0; layer < PhysicsLayers::LAYER_COUNT; ++layer) {
        // Buckets hold only enabled colliders, so a pair with a disabled or removed one is missing
        // from the new list and comes out as a leave.
        const ColliderBucket& triggers = _buckets[BucketOf(layer, ColliderKind::Trigger)];
        for (std::size_t position = 0; position < triggers.Size(); ++position) {
            CollectContacts(triggers.SlotAt(position));
        }
    }
    // set_difference needs both lists sorted; _contacts already is, being the sorted list of the
    // previous call. Sorting also frees the report order from the positions in the buckets.
    std::sort(_nextContacts.begin(), _nextContacts.end());
    _leaves.clear();
    _enters.clear();
    // If the last call found pairs A and B and this one finds B and C, A goes to the leaves, C to
    // the enters, and B is not reported.
    std::set_difference(_contacts.begin(), _contacts.end(), _nextContacts.begin(), _nextContacts.end(),
                        std::back_inserter(_leaves));
    std::set_difference(_nextContacts.begin(), _nextContacts.end(), _contacts.begin(), _contacts.end(),
                        std::back_inserter(_enters));
    // Swapping before the events lets a handler that reads TriggerContacts see the new pairs. The
    // old list stays as a buffer, cleared at the next call.
    _contacts.swap(_nextContacts);

    // Handlers may add, move or remove colliders; that only changes what the
    // next call sees, since the lists walked here are not touched by them.
    _updatingTriggers = true;
    for (const TriggerContact& contact : _leaves) {
        OnTriggerLeave.Raise(contact);
    }
    for (const TriggerContact& contact : _enters) {
        OnTriggerEnter.Raise(contact);
    }
    _updatingTriggers = false;
}

} // namespace furnish
