#pragma once

// When a client retries a request that got 429, a 5xx or no answer: the n-th
// retry waits base * 2^(n-1) seconds, at most the maximum, spread by +-50%
// jitter so that many clients do not come back at once.

#include "engine/net/HttpClient.h"
#include "services/settings/RemoteServiceSettings.h"

#include <cstdint>
#include <random>

namespace furnish {

class RetrySchedule {
public:
    explicit RetrySchedule(RetrySettings settings, std::uint32_t seed = std::random_device{}());

    // Whether a failed attempt may be retried (attempts made so far, first included).
    bool MayRetry(int attempts) const { return attempts <= _settings.retryLimit; }
    // Seconds to wait before retry number `retry` (1 for the first).
    double DelayBefore(int retry);
    // Whether the request is worth sending again: 429, a 5xx, no answer or a time-out.
    static bool IsRetryable(const net::HttpResponse& response);

private:
    RetrySettings _settings;
    std::mt19937 _random;
};

} // namespace furnish
