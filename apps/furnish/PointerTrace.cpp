/*
 * Writes the frame's flushed pointer events to the trace, naming the object that took the press on
 * each line until the release.
 */
#include "apps/furnish/PointerTrace.h"

#include "engine/core/Trace.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/PointerFeed.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace furnish {

void TracePointerFeed(const PointerFeed& feed, const PointerInput& input, Ref<SceneObject>& receiver,
                      std::string_view source) {
    // Without an open trace the receiver is left untouched too.
    if (!Trace::IsOpen()) {
        return;
    }
    for (const PointerFeed::Event& event : feed.Flushed()) {
        if (event.kind == PointerFeed::Kind::Press) {
            receiver = input.PressTarget();
        }
        // Indexed by the event kind, so the order must match the enum's.
        const char* kinds[] = {"press", "move", "release"};
        TraceLine("pointer")
            .Field("kind", kinds[static_cast<int>(event.kind)])
            .Field("position", event.position)
            .Field("receiver", receiver ? receiver->Path() : std::string())
            .Field("source", source);
        // Cleared after the line is written, so the release still names its receiver.
        if (event.kind == PointerFeed::Kind::Release) {
            receiver = nullptr;
        }
    }
}

} // namespace furnish
