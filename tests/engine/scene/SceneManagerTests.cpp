/*
 * Checks asynchronous loading and unloading of scenes by name. The fixture installs a source that
 * turns a name into a builder, and the builder fills the scene with one recorded root and one
 * object created without a parent. Requests only take effect once RunFrames has run, so each test
 * makes a request, runs a frame and then looks at the operation, the scene list and the journal.
 */
#include "tests/support/SceneTestContext.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        context.engine.Scenes().SetSource([this](const std::string& name) -> SceneBuilder {
            if (name == "Missing") {
                // An empty builder tells the manager that there is no such scene, which makes the
                // load fail.
                return {};
            }
            // The name is captured by value because the builder outlives the call that passed it
            // by reference.
            return [this, name](Scene& scene) {
                SceneObject* root = scene.CreateObject(name + "_Root");
                root->AddComponent<RecordingComponent>(&context.journal, name);
                // Created without a parent while the scene loads: goes to the active scene.
                SceneObject::Create(name + "_Loose");
            };
        });
    }
    SceneTestContext context;
};
} // namespace

TEST_F(SceneManagerTest, AsyncLoadCompletesOnTheNextFrame) {
    SceneManager& scenes = context.engine.Scenes();
    auto operation = scenes.LoadSceneAsync("Level", LoadSceneMode::Additive);
    int completions = 0;
    // Added after the request but still in time, since the load completes in a later frame.
    operation->Completed.Add(HandlerKey{&completions, {1, 0}}, [&](SceneOperation*) { ++completions; });
    EXPECT_FALSE(operation->IsDone());
    // The one scene is the context's own.
    EXPECT_EQ(scenes.SceneCount(), 1u);
    context.RunFrames();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->Succeeded());
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(scenes.SceneCount(), 2u);
    Scene* level = scenes.GetSceneByName("Level");
    ASSERT_NE(level, nullptr);
    // Additive keeps the active scene: the loose object went there.
    EXPECT_EQ(scenes.ActiveScene(), context.scene);
    EXPECT_NE(context.scene->Find("Level_Loose"), nullptr);
    EXPECT_EQ(context.journal.front(), "Level.init");
    EXPECT_TRUE(scenes.SetActiveScene(level));
    // Parentless objects go to whichever scene is active at the time, so this one lands in the
    // level.
    EXPECT_EQ(SceneObject::Create("after")->GetScene(), level);
}

TEST_F(SceneManagerTest, SingleModeReplacesEveryScene) {
    SceneManager& scenes = context.engine.Scenes();
    context.Create("old")->AddComponent<RecordingComponent>(&context.journal, "old");
    scenes.LoadSceneAsync("Next", LoadSceneMode::Single);
    context.RunFrames();
    ASSERT_EQ(scenes.SceneCount(), 1u);
    EXPECT_EQ(scenes.ActiveScene()->Name(), "Next");
    // In single mode the new scene is already the active one while it is built, so the loose
    // object lands in it.
    EXPECT_NE(scenes.ActiveScene()->Find("Next_Loose"), nullptr);
    // The old scene's objects went before the new one's arrived.
    const auto& journal = context.journal;
    const auto destroyed = std::find(journal.begin(), journal.end(), "old.destroyed");
    const auto loaded = std::find(journal.begin(), journal.end(), "Next.init");
    ASSERT_NE(destroyed, journal.end());
    // These are positions in the same vector, so the smaller iterator is the earlier entry.
    EXPECT_LT(destroyed, loaded);
}

TEST_F(SceneManagerTest, FailedLoadLeavesTheLoadedScenesAlone) {
    SceneManager& scenes = context.engine.Scenes();
    context.Create("kept");
    ScopedLogCapture log;
    // Single mode would replace the loaded scenes, but a load that fails leaves them in place.
    // That is also why context.scene can still be used below.
    auto operation = scenes.LoadSceneAsync("Missing", LoadSceneMode::Single);
    context.RunFrames();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->Succeeded());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Missing"));
    EXPECT_NE(context.scene->Find("kept"), nullptr);
}

TEST_F(SceneManagerTest, UnloadDestroysTheScenesObjects) {
    SceneManager& scenes = context.engine.Scenes();
    scenes.LoadSceneAsync("Level", LoadSceneMode::Additive);
    context.RunFrames();
    // Held as a Ref, so it can be asked after the unload whether the object still exists.
    Ref<SceneObject> root(scenes.GetSceneByName("Level")->Find("Level_Root"));
    auto operation = scenes.UnloadSceneAsync(scenes.GetSceneByName("Level"));
    context.RunFrames();
    EXPECT_TRUE(operation->Succeeded());
    EXPECT_FALSE(root);
    EXPECT_EQ(scenes.GetSceneByName("Level"), nullptr);
    EXPECT_EQ(context.journal.back(), "Level.destroyed");
}
