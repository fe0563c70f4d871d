// The libcurl client against an HTTPS server on 127.0.0.1 with a certificate
// made for the test: the peer's certificate and name are checked, so only a
// client told to trust that certificate, asking for the name it was made for,
// gets an answer.

#include "engine/net/CurlHttpClient.h"
#include "engine/net/HttpTrace.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

namespace furnish::net {
namespace {

class CurlHttpsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _folder = new std::filesystem::path(std::filesystem::path(::testing::TempDir()) /
                                            ("https-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*_folder);
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
            " -subj /CN=furnish-test -addext subjectAltName=IP:127.0.0.1 -keyout " +
            Key() + " -out " + Certificate() + " >/dev/null 2>&1";
        _made = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*_folder);
        delete _folder;
    }
    static std::string Key() { return (*_folder / "key.pem").string(); }
    static std::string Certificate() { return (*_folder / "cert.pem").string(); }

    void SetUp() override {
        if (!_made) {
            GTEST_SKIP() << "openssl could not make a test certificate";
        }
        _server = std::make_unique<httplib::SSLServer>(Certificate().c_str(), Key().c_str());
        ASSERT_TRUE(_server->is_valid());
        _server->Get("/secret", [this](const httplib::Request&, httplib::Response& res) {
            ++_served;
            res.set_content("over tls", "text/plain");
        });
        _port = _server->bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server->listen_after_bind(); });
        while (!_server->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void TearDown() override {
        if (_server) {
            _server->stop();
            _thread.join();
        }
    }

    HttpResponse Run(CurlHttpClient& client, const std::string& host) {
        std::optional<HttpResponse> answer;
        HttpRequest request;
        request.url = "https://" + host + ":" + std::to_string(_port) + "/secret";
        HttpRequestHandle handle = client.Send(request, [&](const HttpResponse& r) { answer = r; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            client.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return answer.value_or(HttpResponse{});
    }

    static inline std::filesystem::path* _folder = nullptr;
    static inline bool _made = false;
    std::unique_ptr<httplib::SSLServer> _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<int> _served{0};
};

TEST_F(CurlHttpsTest, OnlyATrustedCertificateForTheNameAskedForGetsAnAnswer) {
    CurlHttpClient trusting;
    trusting.SetCertificateFile(Certificate());
    const HttpResponse trusted = Run(trusting, "127.0.0.1");
    EXPECT_TRUE(trusted.Succeeded()) << HttpErrorName(trusted.error);
    EXPECT_EQ(trusted.body, "over tls");

    // The system's authorities never signed the test's certificate.
    CurlHttpClient system;
    const HttpResponse unknown = Run(system, "127.0.0.1");
    EXPECT_EQ(unknown.error, HttpError::Network);
    EXPECT_EQ(unknown.status, 0);

    // A trusted certificate made for another name is refused as well.
    const HttpResponse otherName = Run(trusting, "localhost");
    EXPECT_EQ(otherName.error, HttpError::Network);
    EXPECT_EQ(_served, 1) << "the refused requests never reached the server's handler";
}

} // namespace
} // namespace furnish::net
