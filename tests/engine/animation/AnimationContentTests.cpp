/*
 * Loads object templates whose Animator names a controller, and checks that the name leads to a
 * controller that plays or to a failed load with its reason. The tests write JSON into one folder:
 * the resource loader takes the templates from it and the animation library the controllers.
 * Registering the animation assets joins the two, and has to come before a template is loaded.
 */
#include "engine/animation/AnimationContent.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "tests/engine/animation/AnimationTestContext.h"

#include <filesystem>
#include <fstream>

using namespace furnish;
using namespace furnish::test;

namespace {
// Content in a fresh folder: templates/ for the loader, animation/ for the library.
class AnimationContentTest : public ::testing::Test {
protected:
    AnimationContentTest()
        : root(FreshFolder()), resources(root.string()), library((root / "animation").string()) {
        RegisterAnimationComponents(resources.Components());
        // EventLog is registered twice for two uses: here so that a template can name it as a
        // component, and in the context so that a clip event can call its Record.
        resources.Components().Register<EventLog>("EventLog");
        RegisterAnimationAssets(resources.Assets(), library);
        Write("animation/Box.controller.json", R"({
            "parameters": [{"name": "Open", "type": "trigger"}],
            "clips": {"Opening": {"length": 1, "events": [{"time": 1, "operation": "Record", "argument": "end"}]}},
            "states": [{"name": "Closed"}, {"name": "Open", "clip": "Opening"}],
            "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"parameter": "Open"}]}]})");
    }
    ~AnimationContentTest() override { std::filesystem::remove_all(root); }
    // Static because it runs in the initialiser list, before the other members exist. It clears
    // what an aborted run left but creates nothing: Write makes the folders it needs.
    static std::filesystem::path FreshFolder() {
        const char* binary = std::getenv("FURNISH_BINARY_DIR");
        const auto folder = std::filesystem::path(binary ? binary : ".") / "animation-content-test";
        std::filesystem::remove_all(folder);
        return folder;
    }
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }

    // Declaration order is construction order: the types come first, and root comes before the two
    // members built from it.
    AnimationTestContext context; // registers the animatable test types before any clip is read
    std::filesystem::path root;
    Resources resources;
    AnimationLibrary library;
};
} // namespace

TEST_F(AnimationContentTest, ATemplateNamesItsControllerAndTheAnimatorPlaysIt) {
    Write("templates/Box.json", R"({"name": "Box", "components": [
        {"type": "EventLog"}, {"type": "Animator", "controller": "Box", "speed": 2}]})");
    Result<TemplateRef> box = resources.LoadTemplate("Box");
    ASSERT_TRUE(box) << box.Error();
    SceneObject* instance = box.Value()->Instantiate(*context.scene);
    auto* animator = instance->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->Controller());
    // The same pointer, so the template got the library's own controller and not a second copy.
    EXPECT_EQ(animator->Controller(), library.Controller("Box").Value());
    EXPECT_FLOAT_EQ(animator->Speed(), 2.0f);

    animator->SetTrigger("Open");
    context.RunFrames(40); // one second of clip at twice the speed takes 30 frames
    // The clip does not loop, so the ten spare frames must not add a second "end".
    EXPECT_EQ(instance->GetComponent<EventLog>()->received, (std::vector<std::string>{"end"}));
}

TEST_F(AnimationContentTest, AMisspeltOrBrokenControllerFailsTheLoadWithItsReason) {
    Write("templates/Typo.json",
          R"({"name": "Typo", "components": [{"type": "Animator", "controller": "Bxo"}]})");
    // Has to be in place before the load, since the file name is looked for in the log and not in
    // the returned error.
    ScopedLogCapture capture;
    Result<TemplateRef> typo = resources.LoadTemplate("Typo");
    ASSERT_FALSE(typo);
    EXPECT_NE(typo.Error().find("Bxo"), std::string::npos) << typo.Error();
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "Bxo.controller.json"));

    Write("animation/Broken.controller.json", R"({"states": [{"name": "A", "speed": "fast"}]})");
    Write("templates/Broken.json",
          R"({"name": "Broken", "components": [{"type": "Animator", "controller": "Broken"}]})");
    ASSERT_FALSE(resources.LoadTemplate("Broken"));
    EXPECT_TRUE(
        capture->Contains(LogLevel::Error, "Broken.controller.json: states[0].speed: must be a number"));
}
