/*
 * Each tick decides whether a batch should leave, takes it from the head of the service's lane and
 * sends it. The ids of that batch are held until the answer comes, when the verdict decides which
 * of them leave the queue and when the next attempt may start. Events stay queued while in flight,
 * so a failed batch needs no putting back. The batch limit, failure count and next attempt time
 * carry what one answer taught over to the next tick.
 */
#include "services/analytics/EventUploader.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <algorithm>

namespace furnish::analytics {

EventUploader::EventUploader(EventQueue& queue, net::IHttpClient& http,
                             std::unique_ptr<DeliveryContract> contract, UploadTimings timings,
                             std::uint64_t seed)
    : _queue(queue), _http(http), _contract(std::move(contract)), _timings(std::move(timings)), _random(seed),
      _batchLimit(_contract->MaxBatchEvents()) {}

bool EventUploader::IsIdle(double now) const {
    // Events that wait below the flush thresholds still make this false, even though the next tick
    // may not send them.
    return !IsSending() && (_stopped || now < _nextAttemptTime || _queue.Count(_contract->Service()) == 0);
}

void EventUploader::Tick(double now) {
    // Set before the early returns, so an answer that arrives after many ticks in flight is timed
    // by a recent clock reading.
    _now = now;
    // A requested flush does not shorten a back-off or a throttle pause, as this check comes
    // first.
    if (_stopped || IsSending() || now < _nextAttemptTime) {
        return;
    }
    const std::size_t waiting = _queue.Count(_contract->Service());
    if (waiting == 0) {
        // The flush request is dropped here and not after a send, so one request drains the queue
        // batch by batch.
        _flushRequested = false;
        return;
    }
    // A batch that failed is due again as soon as its wait is over.
    const bool due = _flushRequested || _failedAttempts > 0 || waiting >= _timings.flushEvents ||
                     now - _lastDeliveryTime >= _timings.flushSeconds;
    if (due) {
        Send(now);
    }
}

void EventUploader::Send(double now) {
    const std::vector<QueuedEvent> batch =
        _queue.Oldest(_contract->Service(), _batchLimit, _contract->MaxBatchBytes());
    // The ids keep the batch's order, because a verdict names refused events by their position in
    // it.
    _batchIds.clear();
    for (const QueuedEvent& event : batch) {
        _batchIds.push_back(event.id);
    }
    _now = now;
    net::HttpRequest request = _contract->BuildRequest(batch);
    request.totalTimeoutSeconds = _timings.requestTimeoutSeconds;
    request.connectTimeoutSeconds = std::min(request.connectTimeoutSeconds, _timings.requestTimeoutSeconds);
    _inFlight =
        _http.Send(std::move(request), [this](const net::HttpResponse& response) { OnAnswer(response); });
}

double EventUploader::BackoffDelay() {
    const std::vector<double>& steps = _timings.backoffSeconds;
    // The first failure uses the first step and later ones stay on the last: with three steps,
    // failures 1, 2, 3 and 4 use indexes 0, 1, 2 and 2. The lower bound of 1 keeps the subtraction
    // from going below zero.
    const std::size_t step = std::min<std::size_t>(static_cast<std::size_t>(std::max(_failedAttempts, 1)) - 1,
                                                   steps.empty() ? 0 : steps.size() - 1);
    const double base = steps.empty() ? 1.0 : steps[step];
    // A jitter of 0.2 multiplies the step by a factor between 0.8 and 1.2, so a 10 second step
    // waits about 8 to 12 seconds.
    std::uniform_real_distribution<double> spread(1.0 - _timings.jitter, 1.0 + _timings.jitter);
    return base * spread(_random);
}

void EventUploader::OnAnswer(const net::HttpResponse& response) {
    const std::string_view service = _contract->Service();
    DeliveryVerdict verdict;
    // The contract is asked just when the common rules leave the answer undecided.
    if (!JudgeCommonAnswer(response, verdict)) {
        verdict = _contract->JudgeAnswer(response, _batchIds.size());
    }
    TraceLine("analytics_delivery")
        .Field("service", service)
        .Field("events", static_cast<std::int64_t>(_batchIds.size()))
        .Field("status", response.status)
        .Field("attempt", _failedAttempts + 1)
        .Field("outcome",
               verdict.reason.empty() ? std::string_view("delivered") : std::string_view(verdict.reason));

    switch (verdict.outcome) {
    case DeliveryOutcome::Delivered:
        // The cap may have dropped some of these events during the flight; Remove ignores such
        // ids.
        _queue.Remove(_batchIds);
        _failedAttempts = 0;
        _nextAttemptTime = 0.0;
        _lastDeliveryTime = _now;
        _batchLimit = std::min(_contract->MaxBatchEvents(), _batchLimit * 2);
        break;
    case DeliveryOutcome::DropEvents: {
        std::vector<std::int64_t> dropped;
        for (std::size_t position : verdict.dropped) {
            // Positions outside the batch are ignored. For ids 11, 12 and 15, position 1 removes
            // 12, while 11 and 15 stay queued.
            if (position < _batchIds.size()) {
                dropped.push_back(_batchIds[position]);
            }
        }
        Log::Warning("analytics {}: the service refused {} of {} events ({}); dropped them", service,
                     dropped.size(), _batchIds.size(), verdict.reason);
        _queue.Remove(dropped);
        _failedAttempts = 0;
        _nextAttemptTime = 0.0;
        // The rest of the batch goes again at once.
        _flushRequested = _flushRequested || dropped.size() < _batchIds.size();
        break;
    }
    case DeliveryOutcome::TooLarge:
        if (_batchIds.size() <= 1) {
            Log::Warning("analytics {}: a single event is too large for the service; dropped it", service);
            _queue.Remove(_batchIds);
        } else {
            // Halves the size actually sent, which may be well below the limit. With a maximum of
            // 50, a refused batch of 9 lowers the limit to 4, and deliveries then raise it to 8,
            // 16, 32 and 50.
            _batchLimit = std::max<std::size_t>(1, _batchIds.size() / 2);
            _flushRequested = true;
        }
        break;
    case DeliveryOutcome::Throttled:
        // Counting the pause as a failure makes the batch due when it ends, whatever the flush
        // thresholds say.
        ++_failedAttempts;
        _nextAttemptTime = _now + _timings.throttlePauseSeconds;
        Log::Info("analytics {}: the service throttles us; next try in {} s", service,
                  _timings.throttlePauseSeconds);
        break;
    case DeliveryOutcome::Retry: {
        // Must come before BackoffDelay, which picks its step from this count.
        ++_failedAttempts;
        const double delay = BackoffDelay();
        _nextAttemptTime = _now + delay;
        Log::Info("analytics {}: delivery of {} events failed ({}), attempt {}; next try in {:.1f} s",
                  service, _batchIds.size(), verdict.reason, _failedAttempts, delay);
        break;
    }
    case DeliveryOutcome::Refused:
        Log::Error(
            "analytics {}: the service refused this client ({}); dropped {} events and stopped sending "
            "for this run",
            service, verdict.reason, _batchIds.size());
        // Later events of the service stay in the queue, and stored ones can be tried in another
        // run.
        _queue.Remove(_batchIds);
        _stopped = true;
        break;
    }
    _batchIds.clear();
}

} // namespace furnish::analytics
