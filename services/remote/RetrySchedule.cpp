/*
 * Sorts failed answers into retryable or final and computes the randomised wait before each retry.
 */
#include "services/remote/RetrySchedule.h"

#include <algorithm>
#include <cmath>

namespace furnish {

RetrySchedule::RetrySchedule(RetrySettings settings, std::uint32_t seed)
    : _settings(settings), _random(seed) {}

bool RetrySchedule::IsRetryable(const net::HttpResponse& response) {
    if (response.error == net::HttpError::None) {
        return response.status == 429 || response.status >= 500;
    }
    return response.error == net::HttpError::Network || response.error == net::HttpError::Timeout;
}

double RetrySchedule::DelayBefore(int retry) {
    const double exponential = _settings.retryBaseSeconds * std::pow(2.0, std::max(0, retry - 1));
    const double capped = std::min(exponential, _settings.retryMaxSeconds);
    std::uniform_real_distribution<double> jitter(0.5, 1.5);
    // Jitter comes after the cap: with base 1 and maximum 30, retry 6 gives 32, capped to 30, then
    // spread over 15 to 45 seconds.
    return capped * jitter(_random);
}

} // namespace furnish
