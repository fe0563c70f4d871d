#pragma once

// A box-shaped collider on a scene object. While the component is active it
// has a collider in the current Physics world that follows the object: its
// pose from the object's world transform (centre and size are local, scaled by
// the object's world scale), its layer from the object's layer. Inactive,
// disabled or destroyed, it has none.

#include "engine/physics/ColliderId.h"
#include "engine/physics/OrientedBox.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace furnish {

class Physics;
template <typename T>
class ComponentType;

class BoxCollider final : public Component {
public:
    // Leaves the world even when freed without becoming inactive first.
    ~BoxCollider() override;

    // Content fields: "center" and "size" in the object's local space, "isTrigger"
    // (defined with the content registration, in engine_physics_content).
    static void Describe(ComponentType<BoxCollider>& type);

    // The box's centre in the object's local space.
    Vec3 Center() const { return _center; }
    void SetCenter(Vec3 center);
    // The box's full size in the object's local space.
    Vec3 Size() const { return _size; }
    void SetSize(Vec3 size);
    // Whether the box is a trigger volume rather than a solid.
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);

    // The box in world space, from the object's transform as it is now.
    OrientedBox WorldBox() const;
    // The world-space axis-aligned bounds of the box, from the transform as it is now.
    AxisBox Bounds() const { return WorldBox().Bounds(); }
    // The collider in the physics world; unset while the component is inactive.
    ColliderId WorldId() const { return _id; }

private:
    friend class Physics;

    void OnBecameActive() override;
    void OnBecameInactive() override;
    // Writes pose and layer to the world when the object's transform or layer
    // changed since the last push; returns whether anything was written.
    bool Sync();
    void Push();
    // Called by the Physics world that is going away.
    void Forget();

    Vec3 _center{0.0f};
    Vec3 _size{1.0f};
    bool _isTrigger = false;

    Physics* _physics = nullptr;
    ColliderId _id;
    std::uint64_t _syncedTransform = 0;
    int _syncedLayer = -1;
    std::uint32_t _trackIndex = 0;
};

} // namespace furnish
