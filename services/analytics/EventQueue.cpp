/*
 * Keeps undelivered events in memory, one lane per service, and records which ids came and went
 * since the last successful commit. Ids come from one counter shared by the lanes, so they rise
 * within a lane and also tell which of two lanes holds the older event. Appending, removing and
 * trimming change the lanes, the byte total and the pending id lists together. Commit then hands
 * those lists to the storage and clears them once the write succeeds.
 */
#include "services/analytics/EventQueue.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace furnish::analytics {

namespace {
// Events of a lane sorted by id, as they always are.
auto FindIn(const std::deque<QueuedEvent>& events, std::int64_t id) {
    // The binary search gives the first event whose id is not below the wanted one, so callers
    // must still check for the end and for an equal id.
    return std::lower_bound(events.begin(), events.end(), id,
                            [](const QueuedEvent& event, std::int64_t wanted) { return event.id < wanted; });
}
} // namespace

EventQueue::EventQueue(std::unique_ptr<EventQueueStorage> storage, std::size_t byteCap)
    : _storage(std::move(storage)), _byteCap(byteCap) {
    if (!_storage) {
        return;
    }
    for (QueuedEvent& event : _storage->Load()) {
        // New ids must start above every loaded one, or the lanes would lose their order: after
        // loading 3, 7 and 12 the next id is 13.
        _nextId = std::max(_nextId, event.id + 1);
        _bytes += event.payload.size();
        LaneOf(event.service).events.push_back(std::move(event));
    }
    // A cap smaller than what was stored drops events right here; they count as removed, and the
    // next commit deletes them from the storage.
    TrimToCap();
}

EventQueue::~EventQueue() {
    Commit();
}

EventQueue::Lane& EventQueue::LaneOf(std::string_view service) {
    for (Lane& lane : _lanes) {
        if (lane.service == service) {
            return lane;
        }
    }
    // Adding a lane can move the others in memory, so a Lane reference held from before this call
    // may no longer be valid.
    return _lanes.emplace_back(Lane{std::string(service), {}});
}

const EventQueue::Lane* EventQueue::FindLane(std::string_view service) const {
    for (const Lane& lane : _lanes) {
        if (lane.service == service) {
            return &lane;
        }
    }
    return nullptr;
}

std::int64_t EventQueue::Append(std::string_view service, std::string payload) {
    const std::int64_t id = _nextId++;
    _bytes += payload.size();
    Lane& lane = LaneOf(service);
    lane.events.push_back(QueuedEvent{id, lane.service, std::move(payload)});
    // Ids are handed out in rising order, which keeps this list sorted for the binary search in
    // RemoveFromLane.
    _added.push_back(id);
    if (_bytes > _byteCap) {
        // Trimming takes the oldest first, but a payload larger than the whole cap goes too, so
        // the id returned may no longer be queued.
        TrimToCap();
    }
    return id;
}

std::vector<QueuedEvent> EventQueue::Oldest(std::string_view service, std::size_t maxCount,
                                            std::size_t maxBytes) const {
    std::vector<QueuedEvent> batch;
    const Lane* lane = FindLane(service);
    if (!lane) {
        return batch;
    }
    std::size_t bytes = 0;
    for (const QueuedEvent& event : lane->events) {
        // With maxBytes 100 and payloads of 60, 30 and 20 bytes, the first two leave (90) and the
        // third waits (110). The check for an empty batch lets an oversized first event through
        // alone, so it cannot block its lane.
        if (batch.size() == maxCount || (!batch.empty() && bytes + event.payload.size() > maxBytes)) {
            break;
        }
        bytes += event.payload.size();
        batch.push_back(event);
    }
    return batch;
}

bool EventQueue::RemoveFromLane(Lane& lane, std::int64_t id) {
    auto found = FindIn(lane.events, id);
    if (found == lane.events.end() || found->id != id) {
        return false;
    }
    _bytes -= found->payload.size();
    lane.events.erase(found);
    // An event that never reached the storage needs no removal there.
    auto added = std::lower_bound(_added.begin(), _added.end(), id);
    if (added != _added.end() && *added == id) {
        _added.erase(added);
    } else {
        _removed.push_back(id);
    }
    return true;
}

void EventQueue::Remove(const std::vector<std::int64_t>& ids) {
    for (std::int64_t id : ids) {
        for (Lane& lane : _lanes) {
            if (RemoveFromLane(lane, id)) {
                break;
            }
        }
    }
}

void EventQueue::TrimToCap() {
    std::size_t dropped = 0;
    while (_bytes > _byteCap) {
        Lane* oldest = nullptr;
        for (Lane& lane : _lanes) {
            // Lane fronts are their oldest events, so comparing them finds the oldest of all: with
            // fronts 7 and 4, event 4 goes first.
            if (!lane.events.empty() && (!oldest || lane.events.front().id < oldest->events.front().id)) {
                oldest = &lane;
            }
        }
        if (!oldest) {
            break;
        }
        RemoveFromLane(*oldest, oldest->events.front().id);
        ++dropped;
    }
    if (dropped > 0) {
        Log::Warning("analytics queue: over its cap of {} bytes, dropped the {} oldest events", _byteCap,
                     dropped);
    }
}

const QueuedEvent* EventQueue::Find(std::int64_t id) const {
    for (const Lane& lane : _lanes) {
        auto found = FindIn(lane.events, id);
        if (found != lane.events.end() && found->id == id) {
            return &*found;
        }
    }
    return nullptr;
}

void EventQueue::Commit() {
    if (!HasUncommittedChanges()) {
        return;
    }
    if (!_storage) {
        // Without a storage the lists have no reader, and clearing them keeps them from growing
        // for the whole run.
        _added.clear();
        _removed.clear();
        return;
    }
    // These pointers reach into the lanes, so no event may be added or removed until Write
    // returns.
    std::vector<const QueuedEvent*> added;
    added.reserve(_added.size());
    for (std::int64_t id : _added) {
        if (const QueuedEvent* event = Find(id)) {
            added.push_back(event);
        }
    }
    if (!_storage->Write(added, _removed)) {
        // A full disk fails every frame; one line says so, and the next success says it is over.
        if (_failedCommits++ == 0) {
            Log::Error("analytics queue {}: cannot write {} new and {} delivered events; keeping them in "
                       "memory and trying again every frame",
                       _storage->Describe(), added.size(), _removed.size());
        }
        // Both lists stay as they are, so the next commit carries these changes along with newer
        // ones. An event removed meanwhile leaves the added list and is then never written.
        return;
    }
    if (_failedCommits > 0) {
        Log::Info("analytics queue {}: written again after {} failed commits", _storage->Describe(),
                  _failedCommits);
        _failedCommits = 0;
    }
    _added.clear();
    _removed.clear();
}

std::size_t EventQueue::Count(std::string_view service) const {
    const Lane* lane = FindLane(service);
    return lane ? lane->events.size() : 0;
}

std::size_t EventQueue::Count() const {
    std::size_t count = 0;
    for (const Lane& lane : _lanes) {
        count += lane.events.size();
    }
    return count;
}

} // namespace furnish::analytics
