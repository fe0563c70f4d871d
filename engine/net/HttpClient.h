#pragma once

// HTTP for the service clients. One client serves the whole run; the frame
// loop pumps it once a frame, and completion callbacks run on the main thread
// inside that pump, never from another thread and never inside Send.
//
// Implementations: libcurl's multi interface (native), the browser's fetch
// (web), and NullHttpClient, which answers every request with Unavailable on
// the next pump (used when no host is set, so callers need no special case).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace furnish::net {

enum class HttpMethod { Get, Post };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    // http:// or https:// only; anything else fails with InvalidUrl.
    std::string url;
    HttpHeaders headers;
    std::string body;
    double connectTimeoutSeconds = 10.0;
    double totalTimeoutSeconds = 30.0;
    // A response body larger than this fails with BodyTooLarge.
    std::size_t maxBodyBytes = 1u << 20;
};

// Why no usable HTTP answer arrived. A request that got an answer, whatever
// its status (404 and 500 included), has error None.
enum class HttpError { None, InvalidUrl, Network, Timeout, BodyTooLarge, BadRedirect, Unavailable };

struct HttpResponse {
    HttpError error = HttpError::None;
    // The final status; 0 when error is not None.
    int status = 0;
    std::string body;
    // Header names are lower case.
    HttpHeaders headers;
    double milliseconds = 0.0;

    bool Succeeded() const { return error == HttpError::None && status >= 200 && status < 300; }
};

// Runs once, on the main thread, when the request ends (unless it was cancelled).
using HttpCallback = std::function<void(const HttpResponse&)>;

// Shared between a request in flight and its handle: the client tests it
// before calling back, so a handle that is gone can never be called into.
struct HttpRequestState {
    bool cancelled = false;
    bool finished = false;
};

// The owner's hold on a request. Dropping the handle, or calling Cancel,
// cancels the request: its callback never runs. Movable, not copyable.
class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    explicit HttpRequestHandle(std::shared_ptr<HttpRequestState> state) : _state(std::move(state)) {}
    HttpRequestHandle(HttpRequestHandle&&) noexcept = default;
    HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept {
        if (this != &other) {
            Cancel();
            _state = std::move(other._state);
        }
        return *this;
    }
    HttpRequestHandle(const HttpRequestHandle&) = delete;
    HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;
    ~HttpRequestHandle() { Cancel(); }

    // True while the request is in flight.
    bool IsPending() const { return _state && !_state->finished && !_state->cancelled; }
    void Cancel() {
        if (_state)
            _state->cancelled = true;
        _state.reset();
    }

private:
    std::shared_ptr<HttpRequestState> _state;
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // Starts a request; the callback runs from a later Pump.
    [[nodiscard]] virtual HttpRequestHandle Send(HttpRequest request, HttpCallback onDone) = 0;
    // Moves every request along and runs the callbacks of those that ended.
    virtual void Pump() = 0;
    // Requests started and neither finished nor cancelled.
    virtual std::size_t InFlight() const = 0;
};

} // namespace furnish::net
