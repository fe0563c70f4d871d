/*
 * Drives one scene loader against an engine whose scenes come from a lambda, so a load is resolved
 * by name alone. The tests issue requests, run frames where the work needs them, then read
 * counters that the completion lambdas raise, along with the busy flag or the list of loaded
 * scenes.
 */
#include "game/app/SceneManagerController.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

namespace furnish::test {
namespace {

// Scenes named in the test are empty scenes made on demand; the loader sits in "Loader".
class SceneManagerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        context.engine.Scenes().SetSource([](const std::string& name) -> SceneBuilder {
            if (name == "Missing") {
                return {};
            }
            return [](Scene&) {
            };
        });
        loader = context.Create("Loader")->AddComponent<SceneManagerController>();
    }
    // Names come in the scene manager's order, so comparisons check order as well as presence.
    std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        SceneManager& scenes = context.engine.Scenes();
        for (std::size_t index = 0; index < scenes.SceneCount(); ++index) {
            names.push_back(scenes.SceneAt(index)->Name());
        }
        return names;
    }

    SceneTestContext context;
    SceneManagerController* loader = nullptr;
};

TEST_F(SceneManagerControllerTest, ALoadMadeWhileBusyIsDroppedWithoutItsCompletion) {
    int first = 0;
    int second = 0;
    loader->LoadScene("Game", SceneMode::Additive, true, [&] { ++first; });
    EXPECT_TRUE(loader->IsBusy());
    // No frame has run since the first request, so it is still pending here. The second counter
    // staying at 0 after five frames shows this request is not queued for later.
    loader->LoadScene("Other", SceneMode::Additive, false, [&] { ++second; });
    context.RunFrames(5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(loader->IsBusy());
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Test", "Game"}));
    EXPECT_EQ(context.engine.Scenes().ActiveScene()->Name(), "Game");
}

TEST_F(SceneManagerControllerTest, UnloadingASceneThatIsNotLoadedCompletesWithinTheCall) {
    int done = 0;
    loader->UnloadScene("Nowhere", [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(loader->IsBusy());
}

TEST_F(SceneManagerControllerTest, AReplaceLoadUnloadsTheActiveSceneFirstThenLoadsAdditively) {
    int done = 0;
    loader->LoadScene("Side", SceneMode::Additive, true, [&] { ++done; });
    context.RunFrames(5);
    // Replace removes the active scene, so "Side" must be active first; otherwise "Test" would be
    // the one to go.
    ASSERT_EQ(context.engine.Scenes().ActiveScene()->Name(), "Side");
    loader->LoadScene("Next", SceneMode::Replace, false, [&] { ++done; });
    context.RunFrames(5);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Test", "Next"}));
}

TEST_F(SceneManagerControllerTest, AFailedLoadStillFreesTheLoader) {
    int done = 0;
    loader->LoadScene("Missing", SceneMode::Additive, false, [&] { ++done; });
    context.RunFrames(3);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(loader->IsBusy());
}

} // namespace
} // namespace furnish::test
