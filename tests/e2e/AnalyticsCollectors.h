#pragma once

// The three analytics services of a game run, as one HTTP server on
// 127.0.0.1. Every body a service receives is kept, whatever it answers: an
// event has arrived once a collector holds it. Healthy, each answers as the
// real service does on success; unruly, each request draws its answer from
// every way a service fails (5xx, 429, 413, 400, a hang past the client's
// time-out, a connection closed half-way), from a seed.

#include "tests/e2e/FurnishRun.h"
#include "tests/support/LocalHttpServer.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace furnish::test {

// How a collector answered a request.
enum class CollectorAnswer {
    Success,
    ServerError,
    Unavailable,
    Throttled,
    TooLarge,
    Refused,
    Hang,
    Close,
    Count
};

struct CollectedRequest {
    std::string service; // "product", "attribution" or "collector"
    std::string body;
    CollectorAnswer answer = CollectorAnswer::Success;
};

class AnalyticsCollectors {
public:
    static constexpr double HANG_SECONDS = 0.4;
    // Below the hang, so a hanging answer always comes too late.
    static constexpr double CLIENT_TIMEOUT_SECONDS = 0.25;

    AnalyticsCollectors() {
        Route("/2/httpapi", "product", 200,
              R"({"code":200,"events_ingested":1,"payload_size_bytes":10,"server_upload_time":1})");
        Route("/inappevent/com.furnish.test", "attribution", 200, "OK");
        Route("/collect/v1/projects/proj-1/environments/test", "collector", 204, "");
        _server.Start();
    }
    ~AnalyticsCollectors() { _stopping = true; }

    std::string Host() const { return _server.Host(); }
    void SetUnruly(bool unruly) { _unruly = unruly; }
    std::vector<CollectedRequest> Received() const {
        std::lock_guard lock(_mutex);
        return _received;
    }

    // Writes a settings file pointing the three services at `host` (these collectors by default).
    std::string WriteSettings(const FurnishRun& run, const std::string& name, const std::string& host = "",
                              const std::string& adNetwork = R"({"fillRate": 1, "seed": 3})") const {
        const std::string target = host.empty() ? Host() : host;
        std::ofstream(run.Path(name))
            << R"({"network": {"reachability": "reachable"},)"
            << R"( "adNetwork": )" << adNetwork << ","
            << R"( "productAnalytics": {"host": ")" << target << R"(", "apiKey": "test-key"},)"
            << R"( "attribution": {"host": ")" << target
            << R"(", "appId": "com.furnish.test", "devKey": "dev-key"},)"
            << R"( "engineAnalytics": {"host": ")" << target
            << R"(", "projectId": "proj-1", "environment": "test"},)"
            << R"( "analyticsQueue": {"requestTimeoutSeconds": )" << CLIENT_TIMEOUT_SECONDS << "}}";
        return run.Path(name);
    }

private:
    using Failure = CollectorAnswer;

    void Route(const char* path, const char* service, int status, const char* body) {
        _server.Routes().Post(path, [=, this](const httplib::Request& request, httplib::Response& response) {
            Failure failure = Failure::Success;
            {
                std::lock_guard lock(_mutex);
                if (_unruly) {
                    failure = static_cast<Failure>(
                        std::uniform_int_distribution<int>(0, static_cast<int>(Failure::Count) - 1)(_random));
                }
                _received.push_back({service, request.body, failure});
            }
            Answer(failure, std::string_view(service), status, body, response);
        });
    }

    void Answer(Failure failure, std::string_view service, int status, const char* body,
                httplib::Response& response) const {
        switch (failure) {
        case Failure::Success:
            response.status = status;
            response.set_content(body, service == "attribution" ? "text/plain" : "application/json");
            return;
        case Failure::ServerError:
            response.status = 500;
            response.set_content("internal error", "text/plain");
            return;
        case Failure::Unavailable:
            response.status = 503;
            return;
        case Failure::Throttled:
            response.status = 429;
            response.set_content(R"({"code":429,"error":"Too many requests for some devices",)"
                                 R"("throttled_devices":{"x":31}})",
                                 "application/json");
            return;
        case Failure::TooLarge:
            response.status = 413;
            response.set_content(R"({"code":413,"error":"Payload too large"})", "application/json");
            return;
        case Failure::Refused:
            // The first event is named invalid; the service keeps the rest of the batch.
            response.status = 400;
            response.set_content(service == "product"
                                     ? R"({"code":400,"error":"Invalid field values on some events",)"
                                       R"("events_with_invalid_fields":{"time":[0]}})"
                                     : "Payload is missing or failed to parse",
                                 "application/json");
            return;
        case Failure::Hang: {
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(HANG_SECONDS);
            while (std::chrono::steady_clock::now() < until && !_stopping) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            response.status = status;
            response.set_content(body, "application/json");
            return;
        }
        case Failure::Close:
        case Failure::Count:
            DropAfterFirstBytes(response);
            return;
        }
    }

    mutable std::mutex _mutex;
    std::vector<CollectedRequest> _received;
    std::mt19937 _random{20261225};
    std::atomic<bool> _unruly{false};
    std::atomic<bool> _stopping{false};
    LocalHttpServer _server; // last: it goes first, while what its routes use is still there
};

} // namespace furnish::test
