/*
 * Ends each request with an error response on a later pump instead of sending anything. The
 * returned handle and the queued entry share one state object, whose cancelled flag is read by
 * both the pump and the in-flight count.
 */
#include "engine/net/NullHttpClient.h"

namespace furnish::net {

HttpRequestHandle NullHttpClient::Send(HttpRequest /*request*/, HttpCallback onDone) {
    auto state = std::make_shared<HttpRequestState>();
    _pending.push_back({state, std::move(onDone)});
    return HttpRequestHandle(std::move(state));
}

void NullHttpClient::Pump() {
    // A callback may send again; those requests end on the next pump.
    std::vector<Pending> ending;
    // Emptying _pending first means a Send made from a callback appends to a different vector and
    // cannot invalidate this loop.
    ending.swap(_pending);
    for (Pending& pending : ending) {
        if (pending.state->cancelled)
            continue;
        pending.state->finished = true;
        HttpResponse response;
        response.error = HttpError::Unavailable;
        if (pending.onDone)
            pending.onDone(response);
    }
}

std::size_t NullHttpClient::InFlight() const {
    std::size_t count = 0;
    for (const Pending& pending : _pending) {
        if (!pending.state->cancelled)
            ++count;
    }
    return count;
}

} // namespace furnish::net
