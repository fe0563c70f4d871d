#pragma once

// Trace lines for what a front end's pointer did in a frame, like a script's
// pointer lines: kind, position, the receiver of the press and the source
// ("window", "canvas").

#include "engine/core/Object.h"

#include <string_view>

namespace furnish {

class PointerFeed;
class PointerInput;
class SceneObject;

// Writes a line for each event the feed flushed into the frame; `receiver` carries the press's
// receiver from its press to its release across frames.
void TracePointerFeed(const PointerFeed& feed, const PointerInput& input, Ref<SceneObject>& receiver,
                      std::string_view source);

} // namespace furnish
