// The test-group fetch against a remote-configuration server on 127.0.0.1:
// whatever the fetch ends with, the group found in the app configuration (or
// the empty text) is announced once, and a component that is gone hears
// nothing of later fetches.

#include "engine/net/CurlHttpClient.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "game/gameplay/GameEvents.h"
#include "game/remotes/Test_remote.h"
#include "services/remote/HttpRemoteConfiguration.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace furnish::test {
namespace {

class TestRemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore::Install(&store);
        server.Routes().Post("/settings", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.status = status;
            res.set_content(body, "application/json");
        });
        server.Start();
        GameEvents::OnConfigGroupRecieved.Add(HandlerKey{this, {1, 0}},
                                              [this](std::string id) { announced.push_back(id); });
    }
    void TearDown() override {
        GameEvents::OnConfigGroupRecieved.Remove(HandlerKey{this, {1, 0}});
        IRemoteConfiguration::Install(nullptr);
        KeyValueStore::Install(nullptr);
    }
    void Answer(int answerStatus, std::string answerBody) {
        std::lock_guard lock(mutex);
        status = answerStatus;
        body = std::move(answerBody);
    }
    // Frames as the runtime runs them, HTTP pumped and the service ticked, for up to `seconds`.
    void RunFrames(IRemoteConfiguration& service, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (double now = 0.0; std::chrono::steady_clock::now() < until;
             now += SceneTestContext::FRAME_STEP) {
            client.Pump();
            service.Tick(now);
            context.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    RemoteConfigurationSettings Settings() const {
        RemoteConfigurationSettings settings;
        settings.host = server.Host();
        settings.retry.retryLimit = 0;
        return settings;
    }

    MemoryKeyValueStore store;
    std::mutex mutex;
    int status = 200;
    std::string body;
    LocalHttpServer server;
    net::CurlHttpClient client;
    SceneTestContext context;
    std::vector<std::string> announced;
};

TEST_F(TestRemoteTest, AnnouncesTheConfiguredGroupOrTheEmptyTextOncePerFetch) {
    struct Case {
        int status;
        const char* body;
        const char* group;
    };
    for (const Case& each :
         {Case{200, R"({"configs": {"settings": {"group_id_config": "C"}}})", "C"},
          Case{200, R"({"configs": {"settings": {"other": "x"}}})", ""}, Case{404, "not here", ""}}) {
        SCOPED_TRACE(each.body);
        Answer(each.status, each.body);
        announced.clear();
        HttpRemoteConfiguration service(Settings(), HttpSettings{}, client);
        IRemoteConfiguration::Install(&service);
        SceneObject* object = context.Create("Remotes");
        object->AddComponent<Test_remote>();
        RunFrames(service, 0.3);
        EXPECT_EQ(announced, std::vector<std::string>{each.group});

        // Gone with its object, it no longer listens: a later fetch announces nothing.
        Destroy(object);
        context.RunFrames(1);
        service.FetchConfigs("{}", "{}");
        RunFrames(service, 0.3);
        EXPECT_EQ(announced.size(), 1u);
        IRemoteConfiguration::Install(nullptr);
    }
}

} // namespace
} // namespace furnish::test
