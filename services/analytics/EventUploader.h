#pragma once

// Delivers one service's queued events: one batch in flight at a time, the
// oldest events first, so the service sees them in the order they were
// recorded. A batch leaves when enough events wait, when the flush interval
// has passed or when a flush is asked for; the contract says what each answer
// means, and the uploader drops, splits, pauses or backs off accordingly.
// Delivered events are removed from the queue, which forgets them at its next
// commit; a crash before that sends them again, unchanged, on the next run.

#include "engine/net/HttpClient.h"
#include "services/analytics/DeliveryContract.h"
#include "services/analytics/EventQueue.h"
#include "services/analytics/UploadTimings.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace furnish::analytics {

class EventUploader {
public:
    // The queue and the HTTP client must outlive the uploader; the seed drives the back-off jitter.
    EventUploader(EventQueue& queue, net::IHttpClient& http, std::unique_ptr<DeliveryContract> contract,
                  UploadTimings timings, std::uint64_t seed);

    // Sends a batch when one is due; `now` is seconds on the caller's clock.
    void Tick(double now);
    // Makes every queued event due now (the flush at exit, or events left from an earlier run).
    void RequestFlush() { _flushRequested = true; }

    // True while a batch is in flight.
    bool IsSending() const { return _inFlight.IsPending(); }
    // True when nothing is queued, or nothing can leave before `now` (back-off, pause, refusal).
    bool IsIdle(double now) const;
    // True once the service refused this client for the run.
    bool IsStopped() const { return _stopped; }
    // Failed attempts in a row of the batch at the head of the queue.
    int FailedAttempts() const { return _failedAttempts; }
    // The clock reading before which no batch leaves.
    double NextAttemptTime() const { return _nextAttemptTime; }
    const DeliveryContract& Contract() const { return *_contract; }

private:
    void Send(double now);
    void OnAnswer(const net::HttpResponse& response);
    // The back-off after the latest failure, jitter included.
    double BackoffDelay();

    EventQueue& _queue;
    net::IHttpClient& _http;
    std::unique_ptr<DeliveryContract> _contract;
    UploadTimings _timings;
    std::mt19937_64 _random;

    net::HttpRequestHandle _inFlight;
    std::vector<std::int64_t> _batchIds;
    // The clock reading of the last Tick, which answers are timed by.
    double _now = 0.0;
    double _lastDeliveryTime = 0.0;
    double _nextAttemptTime = 0.0;
    int _failedAttempts = 0;
    // Lowered by 413s; grows back after deliveries.
    std::size_t _batchLimit;
    bool _flushRequested = false;
    bool _stopped = false;
};

} // namespace furnish::analytics
