#pragma once

// A scene test context with physics, and short ways to add a box collider and
// to ask what lies below a point.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/physics/TestLayers.h"
#include "tests/support/SceneTestContext.h"

#include <string>

namespace furnish::test {

inline constexpr float TOLERANCE = 1e-4f;
inline const Vec3 DOWN{0, -1, 0};

inline int Layer(const char* name) {
    return PhysicsLayers::LayerFromName(name);
}
inline LayerMask Mask(const char* name) {
    return LayerMask::GetMask({name});
}

// A scene with physics and the test layers named.
class PhysicsSceneContext : public SceneTestContext {
public:
    PhysicsSceneContext() { NameTestLayers(); }

    SceneObject* AddBox(const std::string& name, Vec3 position, Vec3 size, const char* layer = "Default",
                        SceneObject* parent = nullptr) {
        SceneObject* object = Create(name, parent);
        object->SetLocalPosition(position);
        object->SetLayer(Layer(layer));
        object->AddComponent<BoxCollider>()->SetSize(size);
        return object;
    }
    // What a downward ray from high above the point hits.
    BoxCollider* Below(Vec3 point, const char* layer = "Default") {
        return Physics::Raycast({point + Vec3(0, 50, 0), DOWN}, 100.0f, Mask(layer)).collider.Get();
    }

    Physics physics{engine};
};

} // namespace furnish::test
