#pragma once

// The client used when no service host is set: every request ends with
// Unavailable on the next pump, so callers take their failure path.

#include "engine/net/HttpClient.h"

namespace furnish::net {

class NullHttpClient final : public IHttpClient {
public:
    HttpRequestHandle Send(HttpRequest request, HttpCallback onDone) override;
    void Pump() override;
    std::size_t InFlight() const override;

private:
    struct Pending {
        std::shared_ptr<HttpRequestState> state;
        HttpCallback onDone;
    };
    std::vector<Pending> _pending;
};

} // namespace furnish::net
