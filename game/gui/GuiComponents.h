#pragma once

namespace furnish {

class ComponentRegistry;

// Registers the ScreenTypes enum and the screen components under their class names.
void RegisterGuiComponents(ComponentRegistry& registry);

} // namespace furnish
