#pragma once

// Carries a window's mouse or touch events into the engine's pointer input,
// one frame's worth at a time. Every press is held down for at least one
// frame: a release that arrives in the same frame as its press waits for the
// next one, so a quick click still reaches the widget it pressed as a press
// and then a click, and what the press hit can be traced. Moves in a row are
// merged into the last one, since only the latest position matters.

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace furnish {

class PointerInput;

class PointerFeed {
public:
    // What kind of pointer event.
    enum class Kind : std::uint8_t { Press, Move, Release };
    // One event, in pixels from the lower-left corner.
    struct Event {
        Kind kind = Kind::Press;
        Vec2 position{0.0f};
    };

    // The window saw the pointer go down.
    void Press(Vec2 position);
    // The window saw the pointer move; ignored while it is up.
    void Move(Vec2 position);
    // The window saw the pointer go up.
    void Release(Vec2 position);

    // Queues this frame's events in the input, holding back everything after a release that
    // would end a press queued in the same frame.
    void Flush(PointerInput& input);
    // The events the last Flush queued, in order.
    const std::vector<Event>& Flushed() const { return _flushed; }
    // Events waiting for a later frame.
    std::size_t PendingCount() const { return _pending.size(); }

private:
    std::vector<Event> _pending;
    std::vector<Event> _flushed;
    bool _down = false; // as the window last reported it
};

} // namespace furnish
