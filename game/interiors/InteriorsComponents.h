#pragma once

namespace furnish {

class ComponentRegistry;

// Registers the item kinds and ShaderTest under their class names, and ShaderTest's animation bindings.
void RegisterInteriorsComponents(ComponentRegistry& registry);

} // namespace furnish
