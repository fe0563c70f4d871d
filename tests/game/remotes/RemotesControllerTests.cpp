#include "engine/storage/MemoryKeyValueStore.h"
#include "game/app/GameContent.h"
#include "game/remotes/RemoteConfigAssets.h"
#include "game/remotes/RemotesController.h"
#include "services/remote/RemoteSettings.h"
#include "tests/support/FreshGameState.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace furnish::test {
namespace {

// The remote-settings service as the controller sees it: values held from elsewhere (a cache)
// and the server's values, which the test makes arrive.
class HeldRemoteSettings final : public IRemoteSettings {
public:
    void Start() override {}
    // Looks at the server's values alone: a key that is only cached counts as absent here,
    // although GetInt would still return it.
    bool HasKey(std::string_view key) const override { return arrived && server.count(std::string(key)); }
    bool HasServerValues() const override { return arrived; }
    // Flags are held as integers like the rest, any non-zero number being true.
    bool GetBool(std::string_view key, bool fallback) const override {
        const auto* value = Find(key);
        return value ? *value != 0 : fallback;
    }
    std::int32_t GetInt(std::string_view key, std::int32_t fallback) const override {
        const auto* value = Find(key);
        return value ? *value : fallback;
    }
    // Floats and strings are not held by this service, so the caller's fallback always comes back.
    float GetFloat(std::string_view, float fallback) const override { return fallback; }
    std::string GetString(std::string_view, std::string_view fallback) const override {
        return std::string(fallback);
    }

    std::map<std::string, std::int32_t> cached;
    std::map<std::string, std::int32_t> server;
    bool arrived = false;

private:
    // The server's value wins once it has arrived; a key the server lacks still falls through to
    // the cache. With start_level cached as 5 and sent as 9, the result is 5 before arrival and 9
    // after. Null means neither has it. The pointer goes into the map, so it is for immediate use.
    const std::int32_t* Find(std::string_view key) const {
        if (arrived) {
            if (auto found = server.find(std::string(key)); found != server.end()) {
                return &found->second;
            }
        }
        auto found = cached.find(std::string(key));
        return found == cached.end() ? nullptr : &found->second;
    }
};

class RemotesControllerTest : public ::testing::Test {
protected:
    // The service is installed before the scene loads, so it is there for anything in the scene
    // that asks for it. Loading is asynchronous and needs a frame before the controller can be
    // found.
    void SetUp() override {
        IRemoteSettings::Install(&service);
        content.InstallSceneSource(context.engine.Scenes());
        context.engine.Scenes().LoadSceneAsync("Remotes", LoadSceneMode::Single);
        context.RunFrames(1);
        controller = context.engine.Scenes().FindComponent<RemotesController>();
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override { IRemoteSettings::Install(nullptr); }

    // The name is the asset's, not its remote key: "Level" is filled from start_level. The asset
    // must exist, as the result of Find is dereferenced unchecked.
    std::shared_ptr<RemoteConfigInt> Int(const char* name) {
        return *content.GetResources().Assets().Find<RemoteConfigIntAsset>(name);
    }
    // Starts the task and runs frames until it reports; returns the flag and the frames it took.
    std::pair<std::optional<bool>, int> Run(int frameLimit = 120) {
        // Stays empty if the frame limit runs out first, which tells "never reported" apart from
        // "reported false". The default of 120 frames is two seconds at 60 a second, well past the
        // wait of half a second.
        std::optional<bool> reported;
        controller->Initialize([&](bool fromServer) { reported = fromServer; });
        int frames = 0;
        while (!reported && frames < frameLimit) {
            context.RunFrames(1);
            ++frames;
        }
        return {reported, frames};
    }

    HeldRemoteSettings service;
    // The state is built on this store and must be declared after it.
    MemoryKeyValueStore store;
    FreshGameState state{store};
    GameContent content{REMOTES_FIXTURES};
    SceneTestContext context;
    RemotesController* controller = nullptr;
};

TEST_F(RemotesControllerTest, ServerValuesPresentEndTheWaitAtOnceButStillAtTheEndOfTheFrame) {
    service.arrived = true;
    service.server = {{"version", 2}, {"start_level", 7}};
    std::optional<bool> reported;
    controller->Initialize([&](bool fromServer) { reported = fromServer; });
    // Even with everything at hand the callback must not run inside Initialize; callers may rely
    // on it coming later.
    EXPECT_FALSE(reported) << "not before the end of the frame";
    context.RunFrames(1);
    ASSERT_TRUE(reported);
    EXPECT_TRUE(*reported);
    EXPECT_EQ(Int("Level")->Value(), 7);
    EXPECT_EQ(Int("Version")->Value(), 2);
}

TEST_F(RemotesControllerTest, WithoutServerValuesTheWaitIsBoundedAndHeldValuesWinOverDefaults) {
    service.cached = {{"start_level", 5}};
    const auto [reported, frames] = Run();
    ASSERT_TRUE(reported);
    EXPECT_FALSE(*reported);
    // 0.5 s of real time at 60 frames a second, then the end of that frame.
    EXPECT_GE(frames, 30);
    // Leaves three frames of room for the end-of-frame step and for rounding in the summed frame
    // times.
    EXPECT_LE(frames, 33);
    // The cached 5 is used although the flag is false: the flag speaks of the server only. Version
    // is not cached and keeps its default of 0.
    EXPECT_EQ(Int("Level")->Value(), 5);
    EXPECT_EQ(Int("Version")->Value(), 0);
    // An asset that is not in the list stays unresolved.
    auto unlisted = *content.GetResources().Assets().Find<RemoteConfigStringAsset>("Unlisted");
    EXPECT_FALSE(unlisted->Value().has_value());
}

TEST_F(RemotesControllerTest, ASecondRunResolvesAgainOnlyWhenTheServersValuesArePresent) {
    service.cached = {{"start_level", 5}};
    ASSERT_TRUE(Run().first.has_value());
    service.cached = {{"start_level", 6}};
    // The second run still reports, but the new cached 6 is not taken up, because the assets were
    // resolved by the first run.
    ASSERT_EQ(Run().first, false);
    EXPECT_EQ(Int("Level")->Value(), 5) << "already resolved, and no server values";
    service.arrived = true;
    service.server = {{"version", 1}, {"start_level", 9}};
    // With server values present the assets are resolved again, so 9 replaces the 5.
    ASSERT_EQ(Run().first, true);
    EXPECT_EQ(Int("Level")->Value(), 9);
}

// Each text has one mistake, and the error must give both the file's path and what is wrong in it,
// so that a bad asset can be found from the message alone. Unknown fields are refused too, which
// catches a misspelt name.
TEST(RemoteConfigLoader, ABadAssetFileNamesTheFileAndTheField) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "Bad.json";
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& each : {
             Case{R"({"type": "RemoteConfigDouble", "_key": "k", "_defaultValue": 1})",
                  "unknown kind 'RemoteConfigDouble'"},
             Case{R"({"type": "RemoteConfigInt", "_key": "k", "_defaultValue": 1.5})",
                  "_defaultValue: expected a whole number"},
             Case{R"({"type": "RemoteConfigBool", "_key": "k", "_defaultValue": "yes"})",
                  "_defaultValue: expected true or false"},
             Case{R"({"type": "RemoteConfigString", "_defaultValue": "A"})", "_key:"},
             Case{R"({"type": "RemoteConfigString", "_key": "k", "_defaultValue": "A", "_deafult": 1})",
                  "unknown field '_deafult'"},
             Case{R"({"type": "RemoteConfigFloat", "_key": "k"})", "_defaultValue: missing"},
         }) {
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before the loader reads it. Each case overwrites the last.
        std::ofstream(file) << each.text;
        const auto loaded = RemoteConfigLoader::Load(file.string(), "Bad");
        ASSERT_FALSE(loaded) << each.text;
        EXPECT_NE(loaded.Error().find(file.string()), std::string::npos) << loaded.Error();
        EXPECT_NE(loaded.Error().find(each.message), std::string::npos) << loaded.Error();
    }
}

} // namespace
} // namespace furnish::test
