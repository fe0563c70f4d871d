#pragma once

// Registers the physics components with the content loader.

namespace furnish {

class ComponentRegistry;

// Registers "BoxCollider".
void RegisterPhysicsComponents(ComponentRegistry& registry);

} // namespace furnish
