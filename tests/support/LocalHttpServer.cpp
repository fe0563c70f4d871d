#include "tests/support/LocalHttpServer.h"

namespace furnish::test {

LocalHttpServer::LocalHttpServer() {
    // Answers go out at once, as a service's would: with Nagle's wait against the client's delayed
    // acknowledgement every answer written in two parts would take some 40 ms on the loopback.
    _server.set_tcp_nodelay(true);
    _server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        ++_requests;
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

LocalHttpServer::~LocalHttpServer() {
    _server.stop();
    if (_thread.joinable()) {
        _thread.join();
    }
}

void LocalHttpServer::Start() {
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // A stop that comes before the thread is listening is lost and the join never returns, so the
    // server is ready before anyone can stop it.
    while (!_server.is_running()) {
        std::this_thread::yield();
    }
}

std::string LocalHttpServer::Host() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

} // namespace furnish::test
