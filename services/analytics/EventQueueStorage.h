#pragma once

// Where the event queue keeps its events between runs. The queue holds every
// event in memory and hands the changes of a frame to its storage in one
// call; a storage makes them durable together or not at all. SQLite serves
// the native builds; a build without SQLite gives another storage or none.

#include "services/analytics/QueuedEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace furnish::analytics {

class EventQueueStorage {
public:
    virtual ~EventQueueStorage() = default;
    // Every event kept from earlier runs, oldest first.
    virtual std::vector<QueuedEvent> Load() = 0;
    // Adds and removes events in one step; false (the storage unchanged) when it could not.
    virtual bool Write(const std::vector<const QueuedEvent*>& added,
                       const std::vector<std::int64_t>& removed) = 0;
    // Names the storage in log lines (a path).
    virtual std::string Describe() const = 0;
};

} // namespace furnish::analytics
