#pragma once

// The native HTTP client: libcurl's multi interface, moved along by Pump once
// a frame and never waited on. Certificates and host names are checked;
// requests carry their connect and total time-outs; a body over the request's
// cap ends the transfer; redirects are followed only to http and https; a
// request whose handle is dropped is taken off the wire on the next pump.

#include "engine/net/HttpClient.h"

#include <chrono>
#include <memory>
#include <vector>

namespace furnish::net {

class CurlHttpClient final : public IHttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpRequestHandle Send(HttpRequest request, HttpCallback onDone) override;
    void Pump() override;
    std::size_t InFlight() const override;

    // Trusts the certificates of this file instead of the system's (tests with their own CA).
    void SetCertificateFile(std::string path) { _certificateFile = std::move(path); }

    // One request on the wire (opaque outside the client's source).
    struct Transfer;

private:
    // Takes the transfer off the multi handle and frees it; its callback is not run.
    void Drop(Transfer& transfer);
    HttpResponse Finish(Transfer& transfer, int curlCode);

    void* _multi = nullptr;
    std::string _certificateFile;
    std::vector<std::unique_ptr<Transfer>> _transfers;
    // Requests refused before reaching the wire (bad address); they end on the next pump.
    std::vector<std::unique_ptr<Transfer>> _refused;
};

} // namespace furnish::net
