/*
 * Gives a test loopback HTTP servers whose answers it sets and whose requests it counts, together
 * with a settings file that leads the game to them. A test sets answers, calls WriteSettings for
 * its run, starts the game with that file, and afterwards reads the counters and the last
 * configuration request. Handlers can run while the test's thread changes an answer, so the
 * answers and the stored request share one mutex, and the counters and the stop flag are atomic.
 * SilentListener is a bare socket whose address can stand in for the consent host.
 */
#pragma once

// The outside services of a start, as real HTTP servers on 127.0.0.1: the
// consent endpoint, remote settings and remote configuration, each with an
// answer the test sets, and the settings file that points the game at them.

#include "tests/e2e/FurnishRun.h"
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace furnish::test {

// Tests fill this by position, so the order of the fields matters. Fields left out keep their
// defaults: {503, "busy"} is sent at once as application/json.
struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    double delaySeconds = 0.0;
};

// A listener on 127.0.0.1 that takes every connection and closes it without a word: a peer that
// answers nothing at all.
class SilentListener {
public:
    SilentListener() {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_socket, 8);
        // The address was bound with port 0, so the system chose a free port, and getsockname is
        // the way to learn which.
        socklen_t length = sizeof address;
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] {
            for (int peer; (peer = ::accept(_socket, nullptr, nullptr)) >= 0;) {
                // Counted before the close, so a peer that sees its connection end has already
                // been counted.
                ++_accepted;
                ::close(peer);
            }
        });
    }
    ~SilentListener() {
        ::shutdown(_socket, SHUT_RDWR); // ends the accept
        // The thread must be gone before the descriptor is closed, or its accept could run on a
        // number the system has given to something else.
        _thread.join();
        ::close(_socket);
    }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(_port); }
    int Accepted() const { return _accepted; }

private:
    int _socket = -1;
    int _port = 0;
    std::atomic<int> _accepted{0};
    std::thread _thread;
};

class StartServers {
public:
    StartServers() {
        _server.Routes().Get("/getconfig/pubvendors",
                             [this](const httplib::Request&, httplib::Response& res) {
                                 // Counted before the delay, so a request the client gives up on
                                 // still counts.
                                 ++_consentRequests;
                                 Serve(Consent(), res);
                             });
        _server.Routes().Get("/remote-settings", [this](const httplib::Request&, httplib::Response& res) {
            ++_remoteSettingsRequests;
            Serve(RemoteSettings(), res);
        });
        _server.Routes().Post("/settings", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // Locked in a scope of its own, so the mutex is free again before Serve. A later
                // request overwrites the body of an earlier one.
                std::lock_guard lock(_mutex);
                _configRequest = req.body;
            }
            // Group C differs from the default B of the remote settings, so a trace shows which
            // service a group came from.
            Serve(Answer{200, R"({"configs": {"settings": {"group_id_config": "C"}},)"
                              R"( "metadata": {"environmentId": "e", "assignmentId": "a"}})"},
                  res);
        });
        _server.Start();
    }
    // Runs before the members are destroyed: a handler in the middle of a 10 s delay sees the flag
    // at its next 10 ms check and finishes early.
    ~StartServers() { _stopping = true; }

    void SetConsent(Answer answer) {
        std::lock_guard lock(_mutex);
        _consent = std::move(answer);
    }
    void SetRemoteSettings(Answer answer) {
        std::lock_guard lock(_mutex);
        _remoteSettings = std::move(answer);
    }
    // Points the consent gate at another host than these servers.
    void SetConsentHost(std::string host) { _consentHost = std::move(host); }
    int ConsentRequests() const { return _consentRequests; }
    int RemoteSettingsRequests() const { return _remoteSettingsRequests; }
    std::string ConfigRequest() const {
        std::lock_guard lock(_mutex);
        return _configRequest;
    }

    // Writes settings.json into the run's directory, pointing every service at these servers.
    std::string WriteSettings(const FurnishRun& run, double totalTimeoutSeconds = 0.5,
                              const std::string& tracking = R"({"simulated": false})") const {
        const std::string host = _server.Host();
        const std::string consentHost = _consentHost.empty() ? host : _consentHost;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when its path is returned. The tracking text goes in as raw JSON and must be a
        // valid value.
        std::ofstream(run.Path("settings.json"))
            << R"({"network": {"reachability": "reachable"}, "tracking": )" << tracking << ","
            << R"("http": {"connectTimeoutSeconds": 1, "totalTimeoutSeconds": )" << totalTimeoutSeconds
            << "},"
            << R"("browser": {"opener": ")" << FurnishRun::Fixtures() << R"(/record_opener.sh"},)"
            << R"("consent": {"host": ")" << consentHost
            << R"(", "privacyPolicyUrl": "https://policy.test/privacy?lang=en"},)"
            << R"("remoteSettings": {"host": ")" << host
            << R"(", "retryBaseSeconds": 0.2, "retryMaxSeconds": 0.4},)"
            << R"("remoteConfig": {"host": ")" << host
            << R"(", "projectId": "furnish", "environmentId": "6f1c2a7e-94b0-4d3b-a1e2-0c9d8e7f6a5b"}})";
        return run.Path("settings.json");
    }

private:
    // Returns a copy so that the lock is not held while Serve waits out a delay, which would block
    // the setters.
    Answer Consent() const {
        std::lock_guard lock(_mutex);
        return _consent;
    }
    Answer RemoteSettings() const {
        std::lock_guard lock(_mutex);
        return _remoteSettings;
    }
    void Serve(const Answer& answer, httplib::Response& res) const {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(answer.delaySeconds);
        while (std::chrono::steady_clock::now() < until && !_stopping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        res.status = answer.status;
        res.set_content(answer.body, answer.contentType.c_str());
    }

    mutable std::mutex _mutex;
    Answer _consent{200, R"({"is_request_in_eea_or_unknown": true, "companies": []})"};
    Answer _remoteSettings{200, R"({"remote_settings_version": 7, "group_id": "B"})"};
    std::string _configRequest;
    std::string _consentHost;
    std::atomic<int> _consentRequests{0};
    std::atomic<int> _remoteSettingsRequests{0};
    std::atomic<bool> _stopping{false};
    LocalHttpServer _server; // last: it goes first, while the answers it reads are still there
};

} // namespace furnish::test
