/*
 * Runs the server's accept loop on a background thread, so a benchmark can send requests to it
 * from its own thread. Construction returns once the loop is running, and Host() then gives the
 * base URL. Handlers and destructor share the atomic _stopping, which cuts a pending wait short.
 */
#pragma once

// A cpp-httplib server on 127.0.0.1 for the benchmarks: "/hold" answers after
// `holdSeconds` (or when the server goes), "/getconfig/pubvendors" after
// `consentDelaySeconds`.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace furnish::bench {

class BenchServer {
public:
    explicit BenchServer(double holdSeconds, double consentDelaySeconds = 0.0) {
        auto wait = [this](double seconds) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (!_stopping && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        // [=] copies `wait` and the seconds into the handler, because both are gone once the
        // constructor returns.
        _server.Get("/hold", [=](const httplib::Request&, httplib::Response& res) {
            wait(holdSeconds);
            res.set_content("{}", "application/json");
        });
        _server.Get("/getconfig/pubvendors", [=](const httplib::Request&, httplib::Response& res) {
            wait(consentDelaySeconds);
            res.set_content(R"({"is_request_in_eea_or_unknown": true})", "application/json");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // stop() does nothing until the listen loop runs.
        while (!_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~BenchServer() {
        // Set before stop() and join(): a held handler sees it within about 5 ms, otherwise join()
        // could last the whole hold.
        _stopping = true;
        _server.stop();
        _thread.join();
    }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    std::atomic<bool> _stopping{false};
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

} // namespace furnish::bench
