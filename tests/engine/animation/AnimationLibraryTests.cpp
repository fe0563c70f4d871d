/*
 * Checks that the animation library reads controllers and clips from a folder by name, hands out
 * the same object on later requests, and remembers nothing of a failed read. The fixture gives
 * each test an empty folder to write JSON into. The tests then change or delete files between two
 * requests to one library, which shows whether an answer came from memory or from disk.
 */
#include "engine/animation/AnimationLibrary.h"
#include "tests/engine/animation/AnimationTestContext.h"

#include <filesystem>
#include <fstream>

using namespace furnish;
using namespace furnish::test;

namespace {
// A fresh folder under the build tree, removed with the fixture.
class AnimationLibraryTest : public ::testing::Test {
protected:
    AnimationLibraryTest() {
        const char* binary = std::getenv("FURNISH_BINARY_DIR");
        folder = std::filesystem::path(binary ? binary : ".") / "animation-library-test";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The clips below name the operations Mark and Record, and a clip is rejected when no
        // registered type has its operation.
        AnimationBindingRegistry::Register<EventLog>("EventLog");
    }
    ~AnimationLibraryTest() override { std::filesystem::remove_all(folder); }
    void Write(const std::string& file, const std::string& text) { std::ofstream(folder / file) << text; }

    std::filesystem::path folder;
};
} // namespace

TEST_F(AnimationLibraryTest, ReadsControllersAndTheirClipsByNameOnceAndKeepsThem) {
    Write("Wave.clip.json", R"({"length": 0.5, "events": [{"time": 0.5, "operation": "Mark"}]})");
    Write("Hand.controller.json", R"({"parameters": [{"name": "Click", "type": "trigger"}],
        "states": [{"name": "Idle"}, {"name": "Waving", "clip": "Wave", "loop": true}],
        "transitions": [{"from": "any", "to": "Waving", "conditions": [{"parameter": "Click"}]}]})");
    AnimationLibrary library(folder.string());
    auto hand = library.Controller("Hand");
    ASSERT_TRUE(hand) << hand.Error();
    EXPECT_EQ(hand.Value()->Name(), "Hand");
    auto wave = library.Clip("Wave");
    ASSERT_TRUE(wave) << wave.Error();
    // States()[1] is Waving. Its clip was read along with the controller, so the direct request
    // for Wave must give that same pointer.
    EXPECT_EQ(hand.Value()->States()[1].clip, wave.Value()); // one clip, shared
    EXPECT_EQ(wave.Value()->Name(), "Wave");

    // With the file gone, a second read would fail, so only a kept controller can answer.
    std::filesystem::remove(folder / "Hand.controller.json");
    auto again = library.Controller("Hand");
    ASSERT_TRUE(again);
    EXPECT_EQ(again.Value(), hand.Value());
}

TEST_F(AnimationLibraryTest, AFailedReadNamesTheFilesAndKeepsNothing) {
    Write("Box.controller.json", R"({"states": [{"name": "Open", "clip": "BoxOpen"}]})");
    Write("BoxOpen.clip.json", R"({"events": [{"time": 1, "operation": "Record", "argument": 7}]})");
    AnimationLibrary library(folder.string());
    auto box = library.Controller("Box");
    ASSERT_FALSE(box);
    // The argument 7 is a number where a string is needed. The error must name both files: the
    // controller that asked for the clip and the clip that could not be read.
    EXPECT_NE(box.Error().find("Box.controller.json: states[0].clip: no clip named 'BoxOpen'"),
              std::string::npos)
        << box.Error();
    EXPECT_NE(box.Error().find("BoxOpen.clip.json: events[0].argument: must be a string"), std::string::npos)
        << box.Error();

    // The same library is asked again after only the clip file is rewritten. Had it kept the
    // failed clip or the failed controller, this would still fail.
    Write("BoxOpen.clip.json", R"({"events": [{"time": 1, "operation": "Record", "argument": "end"}]})");
    auto fixed = library.Controller("Box");
    EXPECT_TRUE(fixed) << fixed.Error();

    auto missing = library.Controller("Nothing");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().find("Nothing.controller.json"), std::string::npos) << missing.Error();
}
