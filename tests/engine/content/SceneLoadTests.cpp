/*
 * Checks the loading of scene files, both through the scene manager and directly from the
 * resources. The fixture connects the two by installing a content source, after which a load
 * request is started by name and finishes while frames run. Failures are checked from both sides:
 * the manager must log them and leave the current scene alone, and the resources must return them
 * as errors.
 */
#include "tests/engine/content/ContentTestContext.h"

#include "engine/content/ContentSceneSource.h"
#include "engine/content/SceneContent.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
class SceneLoadTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the context is ready, and the source reads from
    // the same folder that tests write their files to.
    SceneLoadTest() { context.engine.Scenes().SetSource(MakeContentSceneSource(context.resources)); }
    ContentTestContext context;
};
} // namespace

TEST_F(SceneLoadTest, SceneFileLoadsThroughTheSceneManager) {
    SceneManager& scenes = context.engine.Scenes();
    auto operation = scenes.LoadSceneAsync("Main", LoadSceneMode::Additive);
    // The request only starts the load; the frames carry it to its end, so nothing about the
    // result may be checked before this.
    context.RunFrames();
    ASSERT_TRUE(operation->Succeeded());
    Scene* main = scenes.GetSceneByName("Main");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->RootCount(), 2u);
    EXPECT_EQ(main->Root(0)->Name(), "Services");
    EXPECT_EQ(main->Root(1)->Name(), "World");
    EXPECT_EQ(main->Find("World/Floor")->Layer(), 8);
    SceneObject* spawn = main->Find("World/Spawn");
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->Position(), Vec3(0, 0, 4));
    const Cell* cell = spawn->GetComponent<Cell>();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Model(), spawn->Find("Model"));
    // The first root initialised before the second was attached, yet its links into it were live.
    const Probe* probe = main->Root(0)->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->seenTarget, "World/Floor");
    EXPECT_EQ(probe->seenOtherLabel, "floor");
    // The scene's templates went to the cache; the scene itself is read anew each time.
    EXPECT_TRUE(context.resources.IsCached("Cell"));
}

TEST_F(SceneLoadTest, BrokenSceneLogsOneMessageAndLoadsNothing) {
    // Object A is fine and only B is faulty, so a loader that created objects as it went would
    // leave A behind.
    context.folder.Write("scenes/Broken.json",
                         R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})");
    SceneManager& scenes = context.engine.Scenes();
    context.Create("Kept");
    // Counted after "Kept" was created and before the load, so that any leftover object changes
    // the number.
    const std::size_t objectsBefore = ObjectRegistry::LiveCount();
    ScopedLogCapture log;
    // Single mode would replace the open scene on success, which makes it the stricter test that a
    // failed load keeps it.
    auto operation = scenes.LoadSceneAsync("Broken", LoadSceneMode::Single);
    context.RunFrames();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->Succeeded());
    // Built from the folder's root because the temporary path is not known in advance.
    const std::string expected =
        context.folder.Root() + "/scenes/Broken.json: B: unknown component type 'Nope'";
    EXPECT_TRUE(log->Contains(LogLevel::Error, expected));
    EXPECT_EQ(ObjectRegistry::LiveCount(), objectsBefore);
    EXPECT_EQ(scenes.SceneCount(), 1u);
    EXPECT_NE(context.scene->Find("Kept"), nullptr);
}

TEST_F(SceneLoadTest, SceneFilesHaveTheirOwnShape) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"name": "NotAScene"})", "Bad.json: unknown key 'name' (a scene file takes objects)"},
        {R"({"objects": {}})", "Bad.json: a scene file needs \"objects\", a list of objects"},
        {R"({"objects": [3]})", "Bad.json: objects[0]: expected an object, got a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "B/C"}]}, {"name": "B"}]})",
         "Bad.json: A: component Probe: field 'target': no object at the path 'B/C'"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        // The same file is rewritten in each round, which works because scenes, unlike templates,
        // are not cached.
        context.folder.Write("scenes/Bad.json", test.text);
        Result<std::shared_ptr<const SceneContent>> loaded = context.resources.LoadScene("Bad");
        ASSERT_FALSE(loaded.IsOk());
        EXPECT_NE(loaded.Error().find(test.message), std::string::npos) << loaded.Error();
    }
    EXPECT_FALSE(context.resources.LoadScene("Missing"));
}
