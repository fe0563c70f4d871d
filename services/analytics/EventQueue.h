#pragma once

// The analytics events that have not reached their service yet, for every
// service in one queue. Recording an event touches memory only; Commit, at
// the end of the frame and at exit, hands the frame's additions and
// deliveries to the storage in one step, so an event recorded in a frame that
// completed survives a crash. Events of one service leave in the order they
// were recorded. Past the byte cap the oldest events are dropped, with a log
// line, so a service that stays away cannot fill the disk.

#include "services/analytics/EventQueueStorage.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace furnish::analytics {

class EventQueue {
public:
    // The cap when none is given: a few thousand events of every service.
    static constexpr std::size_t DEFAULT_BYTE_CAP = 4u << 20;

    // Loads what the storage kept; without a storage the queue lives in memory only.
    explicit EventQueue(std::unique_ptr<EventQueueStorage> storage, std::size_t byteCap = DEFAULT_BYTE_CAP);
    // Commits what is pending.
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Records an event for a service; gives its id.
    std::int64_t Append(std::string_view service, std::string payload);
    // Up to maxCount of the service's oldest events whose payloads add up to at most maxBytes (always
    // at least one when the service has any).
    std::vector<QueuedEvent> Oldest(std::string_view service, std::size_t maxCount,
                                    std::size_t maxBytes) const;
    // Forgets delivered (or dropped) events; ids no longer queued are ignored.
    void Remove(const std::vector<std::int64_t>& ids);
    // Makes the changes since the last commit durable; a failure is logged once per run of failures
    // and the changes wait for the next commit.
    void Commit();

    // Events queued for the service.
    std::size_t Count(std::string_view service) const;
    // Events queued for every service.
    std::size_t Count() const;
    // Payload bytes queued.
    std::size_t Bytes() const { return _bytes; }
    // True while changes wait for a commit.
    bool HasUncommittedChanges() const { return !_added.empty() || !_removed.empty(); }

private:
    // One service's events, oldest first.
    struct Lane {
        std::string service;
        std::deque<QueuedEvent> events;
    };

    Lane& LaneOf(std::string_view service);
    const Lane* FindLane(std::string_view service) const;
    // Drops the oldest events of any service until the queue fits its cap.
    void TrimToCap();
    // Removes one event by id from a lane; false when it is not there.
    bool RemoveFromLane(Lane& lane, std::int64_t id);
    const QueuedEvent* Find(std::int64_t id) const;

    std::unique_ptr<EventQueueStorage> _storage;
    std::size_t _byteCap;
    std::size_t _bytes = 0;
    std::int64_t _nextId = 1;
    std::vector<Lane> _lanes;
    // Ids recorded and removed since the last commit.
    std::vector<std::int64_t> _added;
    std::vector<std::int64_t> _removed;
    int _failedCommits = 0;
};

} // namespace furnish::analytics
