#pragma once

#include "engine/content/ComponentRegistry.h"

namespace furnish {

// Registers the consent gate, its screen and the tracking gate.
void RegisterConsentComponents(ComponentRegistry& registry);

} // namespace furnish
