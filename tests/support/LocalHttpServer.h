#pragma once

// A real HTTP server on 127.0.0.1 and a port of its own, serving on a thread
// of its own while the test's frame loop pumps the client on the main thread.
// Routes are set before Start; they run on the server's threads.

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

namespace furnish::test {

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& Routes() { return _server; }
    // Binds a free port and serves until destruction.
    void Start();
    // "http://127.0.0.1:PORT"
    std::string Host() const;
    int Port() const { return _port; }
    // Requests the server has received so far (any route).
    int RequestCount() const { return _requests.load(); }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<int> _requests{0};
};

// Answers with a promised body that stops after its first bytes: the client sees the connection drop.
inline void DropAfterFirstBytes(httplib::Response& response) {
    response.set_content_provider(1000, "application/json",
                                  [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (offset == 0) {
                                          sink.write("{\"co", 4);
                                          return true;
                                      }
                                      return false;
                                  });
}

} // namespace furnish::test
