#pragma once

// The three analytics services on 127.0.0.1, as a test wants them: they keep
// every body they receive and answer as they are told, one scripted answer
// per request and then the service's own success. An answer can also hang
// past the client's time-out or close the connection half-way.

#include "tests/support/LocalHttpServer.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace furnish::test {

struct CollectorAnswer {
    enum class Kind { Reply, Hang, CloseConnection };
    Kind kind = Kind::Reply;
    int status = 200;
    std::string body;
};

struct ReceivedRequest {
    std::string path;
    std::string body;
    std::string authentication;
};

class TestCollectors {
public:
    static constexpr const char* PRODUCT_PATH = "/2/httpapi";
    static constexpr const char* ATTRIBUTION_PATH = "/inappevent/com.furnish.test";
    static constexpr const char* COLLECTOR_PATH = "/collect/v1/projects/proj-1/environments/test";

    TestCollectors() {
        auto route = [this](const char* path, CollectorAnswer success) {
            _server.Routes().Post(
                path, [this, path, success](const httplib::Request& request, httplib::Response& response) {
                    CollectorAnswer answer = success;
                    {
                        std::lock_guard lock(_mutex);
                        _received.push_back({path, request.body, request.get_header_value("authentication")});
                        if (!_script.empty()) {
                            answer = _script.front();
                            _script.pop_front();
                        }
                        ++_concurrent;
                        _maxConcurrent = std::max(_maxConcurrent, _concurrent);
                    }
                    Answer(answer, response);
                    std::lock_guard lock(_mutex);
                    --_concurrent;
                });
        };
        route(PRODUCT_PATH,
              {CollectorAnswer::Kind::Reply, 200,
               R"({"code":200,"events_ingested":1,"payload_size_bytes":10,"server_upload_time":1})"});
        route(ATTRIBUTION_PATH, {CollectorAnswer::Kind::Reply, 200, "OK"});
        route(COLLECTOR_PATH, {CollectorAnswer::Kind::Reply, 204, ""});
        _server.Start();
    }

    std::string Host() const { return _server.Host(); }
    // Answers the next requests (any service) in this order.
    void Script(std::vector<CollectorAnswer> answers) {
        std::lock_guard lock(_mutex);
        _script.insert(_script.end(), answers.begin(), answers.end());
    }
    std::vector<ReceivedRequest> Received() const {
        std::lock_guard lock(_mutex);
        return _received;
    }
    int MaxConcurrent() const {
        std::lock_guard lock(_mutex);
        return _maxConcurrent;
    }

private:
    static void Answer(const CollectorAnswer& answer, httplib::Response& response) {
        switch (answer.kind) {
        case CollectorAnswer::Kind::Reply:
            response.status = answer.status;
            response.set_content(answer.body, "application/json");
            break;
        case CollectorAnswer::Kind::Hang:
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            response.status = 200;
            break;
        case CollectorAnswer::Kind::CloseConnection:
            DropAfterFirstBytes(response);
            break;
        }
    }

    mutable std::mutex _mutex;
    std::deque<CollectorAnswer> _script;
    std::vector<ReceivedRequest> _received;
    int _concurrent = 0;
    int _maxConcurrent = 0;
    LocalHttpServer _server;
};

} // namespace furnish::test
