#pragma once

namespace furnish {

class ComponentRegistry;

// Registers the level-flow components (and their animation bindings) under their class names.
void RegisterGameplayComponents(ComponentRegistry& registry);

} // namespace furnish
