/*
 * Ties the strings by which content names the box collider and its fields to the C++ type, so a
 * member can be renamed freely but a string cannot.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ComponentType.h"
#include "engine/physics/BoxCollider.h"

namespace furnish {

void BoxCollider::Describe(ComponentType<BoxCollider>& type) {
    type.Field("center", &BoxCollider::_center)
        .Field("size", &BoxCollider::_size)
        .Field("isTrigger", &BoxCollider::_isTrigger);
}

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<BoxCollider>("BoxCollider");
}

} // namespace furnish
