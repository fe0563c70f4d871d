/*
 * Loads each room box into the physics world as one collider, then translates that world's ray
 * hits into the result type shared with Bullet.
 */
#include "FurnishRoom.h"

namespace furnish::bench {

FurnishRoom::FurnishRoom(const std::vector<RoomBox>& boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        ColliderDesc desc;
        desc.box = OrientedBox::FromRotation(boxes[i].center, boxes[i].rotation, boxes[i].halfExtents);
        desc.layer = boxes[i].layer;
        desc.userHandle = i;
        _world.AddCollider(desc);
    }
}

std::optional<BenchHit> FurnishRoom::Raycast(const BenchRay& ray) const {
    const std::optional<ColliderHit> hit =
        _world.Raycast(ray.origin, ray.direction, ray.maxDistance, ray.mask);
    if (!hit) {
        return std::nullopt;
    }
    // The handle is the list index set in the constructor, so it can be compared directly with
    // Bullet's.
    return BenchHit{static_cast<std::uint32_t>(hit->userHandle), hit->distance};
}

} // namespace furnish::bench
