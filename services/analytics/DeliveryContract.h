#pragma once

// What one analytics service expects of a delivery: how large a batch may
// be, the request that carries a batch, and what its answer means for the
// events in it. The uploader does the rest (order, timing, retries) the same
// way for every service.

#include "engine/net/HttpClient.h"
#include "services/analytics/QueuedEvent.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace furnish::analytics {

// What an answer means for the batch that was sent.
enum class DeliveryOutcome {
    // The service has the batch: forget it.
    Delivered,
    // The service refused the listed events for good: drop them, send the rest again now.
    DropEvents,
    // The batch is too large: send it again in halves (a single event is dropped).
    TooLarge,
    // The service asks us to slow down: wait, then send the batch again.
    Throttled,
    // No usable answer (network, time-out, server error, an answer not of the service): back off,
    // then send the batch again.
    Retry,
    // The service refuses this client as configured (a bad key): drop the batch and stop sending for
    // this run; later events keep waiting in the queue.
    Refused,
};

struct DeliveryVerdict {
    DeliveryOutcome outcome = DeliveryOutcome::Retry;
    // Positions in the batch of the events to drop, for DropEvents.
    std::vector<std::size_t> dropped;
    // Why, for the log; empty for a delivery.
    std::string reason;
};

class DeliveryContract {
public:
    virtual ~DeliveryContract() = default;
    // The queue's name for the service, also used in trace and log lines.
    virtual std::string_view Service() const = 0;
    // The most events, and payload bytes, one request may carry.
    virtual std::size_t MaxBatchEvents() const = 0;
    virtual std::size_t MaxBatchBytes() const = 0;
    // The request that delivers the batch.
    virtual net::HttpRequest BuildRequest(std::span<const QueuedEvent> batch) const = 0;
    // What the answer means. The common answers (no answer, 408, 413, 429, 5xx) are judged by
    // JudgeCommonAnswer before this is asked.
    virtual DeliveryVerdict JudgeAnswer(const net::HttpResponse& response, std::size_t batchSize) const = 0;
};

// The verdict every service shares for an answer that is not the service's own: no answer at all,
// time-outs, 413, 429 and server errors. Gives false for answers the contract must judge.
bool JudgeCommonAnswer(const net::HttpResponse& response, DeliveryVerdict& verdict);

// Every position of a batch of this size, for a verdict that drops them all.
std::vector<std::size_t> AllPositions(std::size_t batchSize);

} // namespace furnish::analytics
