#include "engine/core/Log.h"
#include "engine/net/CurlHttpClient.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "services/remote/HttpRemoteConfiguration.h"
#include "services/remote/HttpRemoteSettings.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace furnish {
namespace {

using test::LocalHttpServer;

// A real server whose answers are played in order (the last one repeats), and a client pumped
// and ticked as the frame loop does, with a clock that runs ten times faster than the wall's.
class RemoteClientTest : public ::testing::Test {
protected:
    struct Reply {
        int status;
        std::string body;
    };
    void SetUp() override {
        KeyValueStore::Install(&_store);
        auto serve = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(_mutex);
            _bodies.push_back(req.body);
            const Reply& reply = _replies[std::min(_served++, _replies.size() - 1)];
            res.status = reply.status;
            res.set_content(reply.body, "application/json");
        };
        _server.Routes().Get("/remote-settings", serve);
        _server.Routes().Post("/settings", serve);
        _server.Start();
    }
    void TearDown() override { KeyValueStore::Install(nullptr); }

    void Replies(std::vector<Reply> replies) {
        std::lock_guard lock(_mutex);
        _replies = std::move(replies);
        _served = 0;
    }
    std::size_t Served() {
        std::lock_guard lock(_mutex);
        return _served;
    }
    template <typename Service>
    void PumpUntil(Service& service, const std::function<bool()>& done, double seconds = 10.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            _client.Pump();
            _now += 0.01;
            service.Tick(_now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    RetrySettings QuickRetries(std::int64_t limit) {
        RetrySettings retry;
        retry.retryLimit = limit;
        retry.retryBaseSeconds = 0.05;
        retry.retryMaxSeconds = 0.1;
        return retry;
    }
    RemoteSettingsServiceSettings SettingsFor(std::int64_t retries) {
        RemoteSettingsServiceSettings settings;
        settings.host = _server.Host();
        settings.retry = QuickRetries(retries);
        return settings;
    }

    MemoryKeyValueStore _store;
    std::mutex _mutex;
    std::vector<Reply> _replies{{200, "{}"}};
    std::size_t _served = 0;
    std::vector<std::string> _bodies;
    LocalHttpServer _server;
    net::CurlHttpClient _client;
    double _now = 0.0;
};

TEST_F(RemoteClientTest, RemoteSettingsRetryBusyAnswersThenServeAndCacheTheValues) {
    Replies({{503, "busy"},
             {429, "slow down"},
             {200, R"({"level": 4, "ads": true, "name": "B", "ratio": 0.5})"}});
    HttpRemoteSettings settings(SettingsFor(5), HttpSettings{}, _client);
    int arrivals = 0;
    settings.ValuesArrived.Add(HandlerKey{&arrivals, {1, 0}}, [&] { ++arrivals; });
    settings.Start();
    EXPECT_EQ(settings.GetInt("level", 1), 1) << "the default until the server answers";
    PumpUntil(settings, [&] { return settings.HasServerValues(); });
    ASSERT_TRUE(settings.HasServerValues());
    EXPECT_EQ(Served(), 3u);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(settings.HasKey("level"));
    EXPECT_EQ(settings.GetInt("level", 1), 4);
    EXPECT_TRUE(settings.GetBool("ads", false));
    EXPECT_EQ(settings.GetString("name", "A"), "B");
    EXPECT_FLOAT_EQ(settings.GetFloat("ratio", 0.0f), 0.5f);

    // The next start, with the server failing: the cached answer serves, but is not the server's.
    Replies({{500, "down"}});
    HttpRemoteSettings next(SettingsFor(0), HttpSettings{}, _client);
    next.Start();
    PumpUntil(next, [&] { return Served() >= 1 && _client.InFlight() == 0; });
    EXPECT_FALSE(next.HasServerValues());
    EXPECT_FALSE(next.HasKey("level"));
    EXPECT_EQ(next.GetInt("level", 1), 4);
}

TEST_F(RemoteClientTest, UnusableRemoteSettingsKeepTheDefaultsAndAreNotRetried) {
    CaptureLogSink log;
    Log::AddSink(&log);
    struct Case {
        const char* body;
        const char* logged;
    };
    for (const Case& each : {Case{"not json", "remote settings: "}, Case{"[1, 2]", "not an object"},
                             Case{"\"text\"", "not an object"}, Case{"", "remote settings: "}}) {
        log.Clear();
        Replies({{200, each.body}});
        HttpRemoteSettings settings(SettingsFor(5), HttpSettings{}, _client);
        settings.Start();
        PumpUntil(settings, [&] { return Served() >= 1 && _client.InFlight() == 0; });
        PumpUntil(
            settings, [] { return false; }, 0.2);
        EXPECT_EQ(Served(), 1u) << each.body;
        EXPECT_FALSE(settings.HasServerValues()) << each.body;
        EXPECT_EQ(settings.GetInt("level", 3), 3) << each.body;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, each.logged)) << each.body;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "keeping the cached values or the defaults"))
            << each.body;
    }
    // A broken answer leaves the last good one in place, in the store as in the lookups.
    _store.SetString(HttpRemoteSettings::CACHE_KEY, R"({"level": 6})");
    Replies({{200, R"({"level": 7)"}});
    HttpRemoteSettings cached(SettingsFor(0), HttpSettings{}, _client);
    cached.Start();
    PumpUntil(cached, [&] { return Served() >= 1 && _client.InFlight() == 0; });
    EXPECT_EQ(cached.GetInt("level", 3), 6);
    EXPECT_EQ(_store.GetString(HttpRemoteSettings::CACHE_KEY, ""), R"({"level": 6})");
    _store.DeleteAll();
    // Values of the wrong kind answer the default; the others still serve.
    Replies({{200,
              R"({"level": "four", "big": 1e12, "half": 2.5, "flag": 1, "name": 7, "list": [1], "ok": 2})"}});
    HttpRemoteSettings settings(SettingsFor(0), HttpSettings{}, _client);
    settings.Start();
    PumpUntil(settings, [&] { return settings.HasServerValues(); });
    EXPECT_EQ(settings.GetInt("level", 3), 3);
    EXPECT_EQ(settings.GetInt("big", 3), 3);
    EXPECT_EQ(settings.GetInt("half", 3), 3);
    EXPECT_FALSE(settings.GetBool("flag", false));
    EXPECT_EQ(settings.GetString("name", "A"), "A");
    EXPECT_FALSE(settings.HasKey("list"));
    EXPECT_EQ(settings.GetInt("ok", 3), 2);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "remote settings: 'level' is not a whole number; using the default"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'list' is a list"));
    Log::RemoveSink(&log);
}

TEST_F(RemoteClientTest, RemoteConfigurationPostsTheContractAndCompletesOnceWhateverTheOutcome) {
    RemoteConfigurationSettings config;
    config.host = _server.Host();
    config.projectId = "furnish";
    config.retry = QuickRetries(3);
    struct Case {
        std::vector<Reply> replies;
        bool succeeded;
        std::size_t requests;
        std::string group;
    };
    const Case cases[] = {
        {{{429, ""},
          {502, ""},
          {200, R"({"configs": {"settings": {"group_id_config": "C"}}, "metadata": {}})"}},
         true,
         3,
         "C"},
        {{{200, R"({"configs": {}})"}}, false, 1, ""},
        {{{200, "<html>"}}, false, 1, ""},
        {{{404, "{}"}}, false, 1, ""},
        {{{500, ""}}, false, 4, ""},
    };
    for (const Case& each : cases) {
        Replies(each.replies);
        HttpRemoteConfiguration service(config, HttpSettings{}, _client);
        std::vector<ConfigResponse> completed;
        service.FetchCompleted.Add(HandlerKey{&completed, {1, 0}},
                                   [&](ConfigResponse response) { completed.push_back(response); });
        service.SetEnvironmentId("6f1c2a7e-94b0-4d3b-a1e2-0c9d8e7f6a5b");
        service.FetchConfigs("{}", "{}");
        PumpUntil(service, [&] { return !completed.empty(); });
        PumpUntil(
            service, [] { return false; }, 0.2);
        ASSERT_EQ(completed.size(), 1u) << each.requests;
        EXPECT_EQ(completed[0].succeeded, each.succeeded);
        EXPECT_EQ(Served(), each.requests);
        EXPECT_EQ(service.GetString("group_id_config", ""), each.group);
    }
    std::lock_guard lock(_mutex);
    const std::string& body = _bodies.front();
    for (const char* field :
         {R"("projectId":"furnish")", R"("environmentId":"6f1c2a7e-94b0-4d3b-a1e2-0c9d8e7f6a5b")",
          R"("configType":"settings")", R"("attributes":{"app":{},"user":{}})", R"("userId":")"}) {
        EXPECT_NE(body.find(field), std::string::npos) << field << " in " << body;
    }
    EXPECT_EQ(_store.GetString(HttpRemoteConfiguration::USER_ID_KEY, "").size(), 32u);
}

TEST(RetrySchedule, WaitsGrowExponentiallyUpToTheCapWithinHalfAndOneAndAHalf) {
    RetrySettings settings;
    settings.retryLimit = 3;
    settings.retryBaseSeconds = 1.0;
    settings.retryMaxSeconds = 5.0;
    RetrySchedule schedule(settings, 7);
    for (int round = 0; round < 50; ++round) {
        for (const auto& [retry, nominal] : {std::pair{1, 1.0}, {2, 2.0}, {3, 4.0}, {4, 5.0}, {9, 5.0}}) {
            const double delay = schedule.DelayBefore(retry);
            EXPECT_GE(delay, nominal * 0.5) << retry;
            EXPECT_LE(delay, nominal * 1.5) << retry;
        }
    }
    EXPECT_TRUE(schedule.MayRetry(3));
    EXPECT_FALSE(schedule.MayRetry(4));
    for (const auto& [status, retryable] :
         {std::pair{429, true}, {500, true}, {503, true}, {404, false}, {400, false}}) {
        net::HttpResponse response;
        response.status = status;
        EXPECT_EQ(RetrySchedule::IsRetryable(response), retryable) << status;
    }
    net::HttpResponse tooLarge;
    tooLarge.error = net::HttpError::BodyTooLarge;
    EXPECT_FALSE(RetrySchedule::IsRetryable(tooLarge));
}

} // namespace
} // namespace furnish
