#pragma once

namespace furnish {

class ComponentRegistry;

// Registers the room and placement-grid components under their class names.
void RegisterRoomComponents(ComponentRegistry& registry);

} // namespace furnish
