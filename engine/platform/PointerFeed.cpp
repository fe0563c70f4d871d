/*
 * Buffers pointer events between frames and releases them in arrival order. Press, Move and
 * Release append to one queue, and Flush drains it up to the first release that must wait.
 */
#include "engine/platform/PointerFeed.h"

#include "engine/input/PointerInput.h"

namespace furnish {

void PointerFeed::Press(Vec2 position) {
    _down = true;
    _pending.push_back({Kind::Press, position});
}

void PointerFeed::Move(Vec2 position) {
    if (!_down) {
        return;
    }
    // Only the newest entry is merged, so a move never jumps across a press or release.
    if (!_pending.empty() && _pending.back().kind == Kind::Move) {
        _pending.back().position = position;
        return;
    }
    _pending.push_back({Kind::Move, position});
}

void PointerFeed::Release(Vec2 position) {
    _down = false;
    _pending.push_back({Kind::Release, position});
}

void PointerFeed::Flush(PointerInput& input) {
    _flushed.clear();
    std::size_t taken = 0;
    bool pressedThisFrame = false;
    for (; taken < _pending.size(); ++taken) {
        const Event& event = _pending[taken];
        // With Press, Move, Release, Press pending, this flush queues the first two; the next one
        // starts with no press seen and queues the rest.
        if (event.kind == Kind::Release && pressedThisFrame) {
            break;
        }
        switch (event.kind) {
        case Kind::Press:
            input.QueuePress(event.position);
            pressedThisFrame = true;
            break;
        case Kind::Move:
            input.QueueMove(event.position);
            break;
        case Kind::Release:
            input.QueueRelease(event.position);
            break;
        }
        _flushed.push_back(event);
    }
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(taken));
}

} // namespace furnish
