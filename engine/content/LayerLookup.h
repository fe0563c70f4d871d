#pragma once

// How content turns a layer name ("UI") into a layer index. The physics
// layer table provides the real lookup; until it is installed, the default
// knows the engine's own layers only.

#include <functional>
#include <string_view>

namespace furnish {

// The index of a named layer, or -1 when no layer has the name.
using LayerLookup = std::function<int(std::string_view name)>;

// Knows "Default" (0) and "UI" (5).
LayerLookup DefaultLayerLookup();

} // namespace furnish
