#include "BulletRoom.h"

#include <btBulletCollisionCommon.h>

namespace furnish::bench {

namespace {
btVector3 ToBullet(Vec3 value) {
    return {value.x, value.y, value.z};
}
} // namespace

BulletRoom::BulletRoom(const std::vector<RoomBox>& boxes)
    : _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _world(std::make_unique<btCollisionWorld>(_dispatcher.get(), _broadphase.get(), _configuration.get())) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const RoomBox& box = boxes[i];
        auto shape = std::make_unique<btBoxShape>(ToBullet(box.halfExtents));
        // Without a margin the box keeps its sharp edges, so both engines see
        // the same shape; the margin only matters for contact generation.
        shape->setMargin(0.0f);
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(
            btTransform(btQuaternion(box.rotation.x, box.rotation.y, box.rotation.z, box.rotation.w),
                        ToBullet(box.center)));
        object->setUserIndex(static_cast<int>(i));
        _world->addCollisionObject(object.get(), static_cast<int>(1u << static_cast<unsigned>(box.layer)),
                                   btBroadphaseProxy::AllFilter);
        _shapes.push_back(std::move(shape));
        _objects.push_back(std::move(object));
    }
    // A few collision passes let the broadphase settle its trees, as it would
    // after the first frames of a running game.
    for (int pass = 0; pass < 4; ++pass) {
        _world->performDiscreteCollisionDetection();
    }
}

BulletRoom::~BulletRoom() {
    for (const auto& object : _objects) {
        _world->removeCollisionObject(object.get());
    }
}

std::optional<BenchHit> BulletRoom::Raycast(const BenchRay& ray) const {
    const btVector3 from = ToBullet(ray.origin);
    const btVector3 to = ToBullet(ray.origin + ray.direction * ray.maxDistance);
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    callback.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    callback.m_collisionFilterMask = static_cast<int>(ray.mask.value);
    _world->rayTest(from, to, callback);
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    return BenchHit{static_cast<std::uint32_t>(callback.m_collisionObject->getUserIndex()),
                    callback.m_closestHitFraction * ray.maxDistance};
}

} // namespace furnish::bench
