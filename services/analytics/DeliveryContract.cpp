/*
 * Holds the judgements that do not depend on which service answered. JudgeCommonAnswer runs ahead
 * of a contract's own JudgeAnswer and fills the verdict only when it returns true.
 */
#include "services/analytics/DeliveryContract.h"

#include <fmt/format.h>

namespace furnish::analytics {

namespace {
const char* ErrorName(net::HttpError error) {
    // There is no default case, so compilers can warn when an HttpError value is added without a
    // name.
    switch (error) {
    case net::HttpError::None:
        return "none";
    case net::HttpError::InvalidUrl:
        return "invalid address";
    case net::HttpError::Network:
        return "network failure";
    case net::HttpError::Timeout:
        return "time-out";
    case net::HttpError::BodyTooLarge:
        return "answer too large";
    case net::HttpError::BadRedirect:
        return "bad redirect";
    case net::HttpError::Unavailable:
        return "no network client";
    }
    return "unknown";
}
} // namespace

bool JudgeCommonAnswer(const net::HttpResponse& response, DeliveryVerdict& verdict) {
    // A transport error is tested first, since the status means nothing without an answer.
    if (response.error != net::HttpError::None) {
        verdict = {DeliveryOutcome::Retry, {}, ErrorName(response.error)};
        return true;
    }
    if (response.status == 413) {
        verdict = {DeliveryOutcome::TooLarge, {}, "413 payload too large"};
        return true;
    }
    if (response.status == 429) {
        verdict = {DeliveryOutcome::Throttled, {}, "429 throttled"};
        return true;
    }
    // 408 is the one 4xx status here that is simply retried, as it reports a time-out rather than
    // a bad request.
    if (response.status == 408 || response.status >= 500) {
        verdict = {DeliveryOutcome::Retry, {}, fmt::format("status {}", response.status)};
        return true;
    }
    return false;
}

// A size of 3 gives 0, 1, 2; a size of 0 gives an empty list.
std::vector<std::size_t> AllPositions(std::size_t batchSize) {
    std::vector<std::size_t> positions(batchSize);
    for (std::size_t index = 0; index < batchSize; ++index) {
        positions[index] = index;
    }
    return positions;
}

} // namespace furnish::analytics
