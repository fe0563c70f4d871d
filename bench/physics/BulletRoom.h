#pragma once

// The benchmark room in Bullet: a collision world of box shapes, one filter
// group bit per layer, queried with rayTest and the closest-hit callback.

#include "BenchRoom.h"

#include <memory>
#include <optional>
#include <vector>

class btBoxShape;
class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionWorld;

namespace furnish::bench {

class BulletRoom {
public:
    explicit BulletRoom(const std::vector<RoomBox>& boxes);
    ~BulletRoom();
    BulletRoom(const BulletRoom&) = delete;
    BulletRoom& operator=(const BulletRoom&) = delete;

    // The nearest hit of one ray; the box index travels as the user index.
    std::optional<BenchHit> Raycast(const BenchRay& ray) const;

private:
    std::unique_ptr<btCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btCollisionWorld> _world;
    std::vector<std::unique_ptr<btBoxShape>> _shapes;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
};

} // namespace furnish::bench
