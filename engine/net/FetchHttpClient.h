#pragma once

// The web build's HTTP client: the browser's XMLHttpRequest through
// emscripten_fetch. The browser runs the request and calls back from its
// event loop between frames; those calls only note the outcome, and Pump
// hands it to the owner's callback on the main thread, as the interface
// promises. Differences from the native client that the browser imposes:
// redirects are followed by the browser (and only ever to http or https);
// there is one time-out for the whole request, the request's total; the body
// cap is checked once the body is in; cross-origin requests need the
// server's CORS headers. A request whose handle is dropped is aborted on the
// next pump.

#include "engine/net/HttpClient.h"

#include <memory>
#include <vector>

namespace furnish::net {

class FetchHttpClient final : public IHttpClient {
public:
    FetchHttpClient();
    // Aborts every request still in flight; no callback runs.
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    HttpRequestHandle Send(HttpRequest request, HttpCallback onDone) override;
    void Pump() override;
    std::size_t InFlight() const override;

    // One request with the browser (opaque outside the client's source).
    struct Transfer;

private:
    std::vector<std::unique_ptr<Transfer>> _transfers;
};

} // namespace furnish::net
