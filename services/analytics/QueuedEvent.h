#pragma once

// One analytics event waiting in the queue: the service it goes to and its
// payload, fixed when the game recorded it (insert id and time included), so
// that a resent event is the same event.

#include <cstdint>
#include <string>

namespace furnish::analytics {

struct QueuedEvent {
    // Increases with every event recorded on this installation; the order events leave in.
    std::int64_t id = 0;
    // The service's name, as its uploader knows it ("product", "attribution", "collector").
    std::string service;
    // The event as the service's wire format writes one event (a JSON object).
    std::string payload;
};

} // namespace furnish::analytics
