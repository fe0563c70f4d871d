/*
 * Gives each room box a scene object in an engine of its own, then answers rays one at a time
 * through the physics object built over that engine.
 */
#include "SceneRoom.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace furnish::bench {

SceneRoom::SceneRoom(const std::vector<RoomBox>& boxes)
    : _engine(std::make_unique<Engine>()), _physics(std::make_unique<Physics>(*_engine)) {
    Scene* scene = _engine->Scenes().CreateScene("Room");
    for (const RoomBox& box : boxes) {
        SceneObject* object = scene->CreateObject("Box");
        object->SetLocalPosition(box.center);
        object->SetLocalRotation(box.rotation);
        object->SetLayer(box.layer);
        // The size is the full edge length, so half extents of (0.5, 1, 2) become a box of (1, 2,
        // 4).
        object->AddComponent<BoxCollider>()->SetSize(box.halfExtents * 2.0f);
    }
}

std::optional<BenchHit> SceneRoom::Raycast(const BenchRay& ray) const {
    const RayHit hit = _physics->Cast({ray.origin, ray.direction}, ray.maxDistance, ray.mask);
    if (!hit.collider) {
        return std::nullopt;
    }
    return BenchHit{0, hit.distance};
}

} // namespace furnish::bench
