#pragma once

#include "engine/content/ComponentRegistry.h"

namespace furnish {

// Registers the start sequence and the scene loader.
void RegisterAppComponents(ComponentRegistry& registry);

} // namespace furnish
