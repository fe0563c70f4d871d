#include "engine/core/Trace.h"
#include "engine/net/CurlHttpClient.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace furnish::net {
namespace {

using test::LocalHttpServer;

class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Served-By", "Test");
            res.set_content("hello", "text/plain");
        });
        Routes().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        Routes().Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body", "text/plain");
        });
        Routes().Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(10u << 20, 'x'), "application/octet-stream");
        });
        Routes().Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= (10u << 20)) {
                    sink.done();
                    return true;
                }
                const std::string chunk(64 * 1024, 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        Routes().Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            for (int waited = 0; waited < 500 && !_release; ++waited) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            res.set_content("late", "text/plain");
        });
        Routes().Get("/to-hello", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(_server.Host() + "/hello");
        });
        Routes().Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/file");
        });
        Routes().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        _server.Start();
    }
    void TearDown() override { _release = true; }

    httplib::Server& Routes() { return _server.Routes(); }

    // Sends and pumps, as the frame loop would, until the callback has run.
    HttpResponse Run(HttpRequest request) {
        std::optional<HttpResponse> answer;
        HttpRequestHandle handle =
            _client.Send(std::move(request), [&](const HttpResponse& r) { answer = r; });
        EXPECT_FALSE(answer) << "a callback never runs inside Send";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            _client.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(answer) << "no answer within 10 s";
        return answer.value_or(HttpResponse{});
    }
    HttpRequest Get(const std::string& path) {
        HttpRequest request;
        request.url = _server.Host() + path;
        return request;
    }

    // Declared before the server, which waits for its handlers when it goes.
    std::atomic<bool> _release{false};
    LocalHttpServer _server;
    CurlHttpClient _client;
};

TEST_F(CurlHttpClientTest, GetsAndPostsWithHeadersAndBody) {
    const HttpResponse got = Run(Get("/hello"));
    EXPECT_TRUE(got.Succeeded());
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "hello");
    EXPECT_NE(std::find(got.headers.begin(), got.headers.end(),
                        std::pair<std::string, std::string>{"x-served-by", "Test"}),
              got.headers.end());

    HttpRequest post = Get("/echo");
    post.method = HttpMethod::Post;
    post.headers = {{"Content-Type", "application/json"}};
    post.body = R"({"a":1})";
    const HttpResponse posted = Run(post);
    EXPECT_EQ(posted.status, 200);
    EXPECT_EQ(posted.body, R"(application/json|{"a":1})");
}

TEST_F(CurlHttpClientTest, AnErrorStatusIsAnAnswerNotAFailure) {
    for (int status : {404, 429, 500, 503}) {
        const HttpResponse response = Run(Get("/status/" + std::to_string(status)));
        EXPECT_EQ(response.error, HttpError::None) << status;
        EXPECT_EQ(response.status, status);
        EXPECT_FALSE(response.Succeeded());
        EXPECT_EQ(response.body, "status body");
    }
}

TEST_F(CurlHttpClientTest, ABodyOverTheCapFailsWhetherItsLengthIsDeclaredOrNot) {
    for (const char* path : {"/big", "/big-chunked"}) {
        HttpRequest request = Get(path);
        request.maxBodyBytes = 1u << 20;
        const HttpResponse response = Run(request);
        EXPECT_EQ(response.error, HttpError::BodyTooLarge) << path;
        EXPECT_EQ(response.status, 0);
        EXPECT_TRUE(response.body.empty());
    }
    HttpRequest roomy = Get("/big");
    roomy.maxBodyBytes = 11u << 20;
    EXPECT_EQ(Run(roomy).body.size(), 10u << 20);
}

TEST_F(CurlHttpClientTest, AServerThatHangsTimesOutAndNoServerIsANetworkFailure) {
    HttpRequest hang = Get("/hang");
    hang.totalTimeoutSeconds = 0.2;
    const HttpResponse late = Run(hang);
    EXPECT_EQ(late.error, HttpError::Timeout);
    EXPECT_GE(late.milliseconds, 150.0);
    _release = true;

    HttpRequest refused;
    refused.url = "http://127.0.0.1:1/hello"; // nothing listens on port 1
    EXPECT_EQ(Run(refused).error, HttpError::Network);
}

TEST_F(CurlHttpClientTest, FollowsRedirectsOnlyToHttpAndHttps) {
    const HttpResponse followed = Run(Get("/to-hello"));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "hello");
    EXPECT_EQ(Run(Get("/to-ftp")).error, HttpError::BadRedirect);
    EXPECT_EQ(Run(Get("/to-file")).error, HttpError::BadRedirect);
}

TEST_F(CurlHttpClientTest, RefusesAddressesThatAreNotHttpOnTheNextPump) {
    for (const char* url : {"", "ftp://127.0.0.1/", "file:///etc/passwd", "gopher://x"}) {
        HttpRequest request;
        request.url = url;
        const HttpResponse response = Run(request);
        EXPECT_EQ(response.error, HttpError::InvalidUrl) << url;
    }
    EXPECT_EQ(_server.RequestCount(), 0);
}

TEST_F(CurlHttpClientTest, ADroppedHandleCancelsTheRequestAndItsCallback) {
    int calls = 0;
    {
        HttpRequest hang = Get("/hang");
        HttpRequestHandle handle = _client.Send(hang, [&](const HttpResponse&) { ++calls; });
        for (int frame = 0; frame < 20; ++frame) {
            _client.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(handle.IsPending());
        EXPECT_EQ(_client.InFlight(), 1u);
    }
    EXPECT_EQ(_client.InFlight(), 0u);
    _client.Pump();
    _release = true;
    // A cancelled request that was about to finish is not called back either.
    HttpRequestHandle quick = _client.Send(Get("/hello"), [&](const HttpResponse&) { ++calls; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    quick.Cancel();
    for (int frame = 0; frame < 50; ++frame) {
        _client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(CurlHttpClientTest, TracesEveryRequestWithoutCredentialsOrQuery) {
    Trace::OpenInMemory();
    HttpRequest request;
    request.url =
        "http://user:topsecret@127.0.0.1:" + std::to_string(_server.Port()) + "/hello?api_key=topsecret";
    EXPECT_EQ(Run(request).status, 200);
    const std::vector<std::string> lines = Trace::Lines();
    Trace::Close();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("event":"http")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(R"("method":"GET")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(R"("path":"/hello")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(R"("status":200)"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("topsecret"), std::string::npos) << lines[0];
}

} // namespace
} // namespace furnish::net
