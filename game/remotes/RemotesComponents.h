#pragma once

#include "engine/content/ComponentRegistry.h"

namespace furnish {

class Resources;

// Registers the remote-configuration components and the tunable-value asset kinds.
void RegisterRemotesComponents(ComponentRegistry& registry);

} // namespace furnish
