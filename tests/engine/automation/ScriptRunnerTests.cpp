/*
 * Plays automation scripts against a small test scene and checks what the scene received, what the
 * trace recorded and which error a failed step leaves. Run parses a script, builds a ScriptRunner
 * on the context's input and then repeats one cycle: BeforeFrame, a frame of the context,
 * AfterFrame. The runner outlives Run, so a test can read its Error() afterwards. Screen size and
 * trace are global state, set up by the fixture for each test.
 */
#include "engine/automation/ScriptRunner.h"

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/ui/Button.h"
#include "tests/engine/input/InputTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
class ScriptRunnerTest : public ::testing::Test {
protected:
    // The screen gets the size of the UI test context, so script positions and the off-screen
    // check use the same bounds as the scene. The trace is kept in memory for TraceWith to read.
    ScriptRunnerTest() {
        Screen::SetSize(static_cast<int>(UiTestContext::SCREEN.x), static_cast<int>(UiTestContext::SCREEN.y));
        Trace::OpenInMemory();
    }
    ~ScriptRunnerTest() override { Trace::Close(); }

    // Runs the script to its end (or failure), at most a few hundred frames.
    bool Run(const char* text) {
        Result<AutomationScript> script = AutomationScript::Parse(text, "test.json");
        EXPECT_TRUE(script) << script.Error();
        // Replaces the runner of an earlier Run in the same test. The context stays, so successive
        // scripts act on the same scene.
        runner.emplace(std::move(script).Value(), context.input);
        for (int frame = 0; frame < 600 && !runner->IsFinished(); ++frame) {
            // False means that a step failed; the message stays in runner->Error().
            if (!runner->BeforeFrame()) {
                return false;
            }
            // BeforeFrame can finish the script. Input that is still queued needs one more frame
            // to be delivered; with nothing queued, another frame would only raise the frame
            // count, which the wait test checks exactly.
            if (runner->IsFinished() && !runner->HasQueuedInput()) {
                break;
            }
            context.RunFrames();
            runner->AfterFrame();
        }
        // False here means that the script was still going when the 600 frames ran out.
        return runner->IsFinished();
    }
    // Returns copies of the trace lines that contain the text, in trace order. Lines from earlier
    // runs in the same test are included.
    std::vector<std::string> TraceWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& line : Trace::Lines()) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    InputTestContext context;
    // Empty until the first Run.
    std::optional<ScriptRunner> runner;
};
} // namespace

TEST_F(ScriptRunnerTest, TapsAButtonAndDragsABoxAcrossTheFloor) {
    UiImage* image = context.AddImage("Start", {100, 100}, {200, 100});
    int clicks = 0;
    image->Owner().AddComponent<Button>()->OnClick.Add(HandlerKey{}, [&clicks] { ++clicks; });
    // Ties go to the collider added first, so the box lies on the floor.
    context.SceneItem("Box", {400, 500}, {100, 100});
    context.SceneItem("Floor", {0, 400}, {1000, 1000});

    ASSERT_TRUE(Run(R"({"steps": [
        {"do": "tap", "widget": "Canvas/Start"},
        {"do": "press", "at": [450, 550]},
        {"do": "drag", "path": [{"at": [450, 750]}, {"at": [650, 750]}], "frames": 4},
        {"do": "release"},
        {"do": "wait", "frames": 3}
    ]})"));
    // The tap's press and release together make one click.
    EXPECT_EQ(clicks, 1);
    // The box got the press, every drag (also over the floor) and the release; the drag
    // moves at an even speed along its path.
    EXPECT_EQ(context.TakeJournal(),
              (std::vector<std::string>{"Box.down 450,550", "Box.drag 450,650 by 0,100",
                                        "Box.drag 450,750 by 0,100", "Box.drag 550,750 by 100,0",
                                        "Box.drag 650,750 by 100,0", "Box.up 650,750"}));
    // One step event for each of the five steps, waits included.
    EXPECT_EQ(TraceWith("\"event\":\"step\"").size(), 5u);
    const auto pointer = TraceWith("\"event\":\"pointer\"");
    ASSERT_EQ(pointer.size(), 8u); // tap press + release, press, four moves, release
    EXPECT_NE(pointer[0].find("\"receiver\":\"Canvas/Start\""), std::string::npos) << pointer[0];
    // Entries 0 and 1 belong to the tap, so the script's own press is entry 2.
    EXPECT_NE(pointer[2].find("\"kind\":\"press\",\"position\":[450,550],\"receiver\":\"Box\""),
              std::string::npos)
        << pointer[2];
    // The pointer is now 200 right of and 200 below the press, yet the release still goes to the
    // box that was pressed.
    EXPECT_NE(pointer[7].find("\"kind\":\"release\",\"position\":[650,750],\"receiver\":\"Box\""),
              std::string::npos)
        << pointer[7];
}

TEST_F(ScriptRunnerTest, WaitsCountFramesAndSeconds) {
    // The frame counter is global, so only the difference from this start value counts.
    const std::uint64_t start = Time::FrameCount();
    ASSERT_TRUE(Run(R"({"steps": [{"do": "wait", "frames": 5}, {"do": "wait", "seconds": 0.5}]})"));
    // 5 frames, then 0.5 s at 1/60 s a frame is 30 more.
    EXPECT_EQ(Time::FrameCount() - start, 35u);
}

TEST_F(ScriptRunnerTest, StepsThatCannotBeAimedFailWithAMessage) {
    SceneObject* hidden = context.Element("Hidden", {0, 0}, {10, 10});
    hidden->SetActive(false);
    SceneObject* far = context.Create("Far");
    // The camera below stays at its default position and looks along +z, so z = -50 lies behind
    // it.
    far->SetPosition({0, 0, -50});
    SceneObject* cameraObject = context.Create("Camera");
    cameraObject->AddComponent<Camera>();
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {R"({"steps": [{"do": "tap", "widget": "Canvas/Missing"}]})",
         "step 1 (tap): no widget 'Canvas/Missing' in the loaded scenes"},
        {R"({"steps": [{"do": "wait"}, {"do": "press", "widget": "Canvas/Hidden"}]})",
         "step 2 (press): widget 'Canvas/Hidden' is inactive"},
        {R"({"steps": [{"do": "tap", "at": [5000, 10]}]})", "step 1 (tap): [5000, 10] is off screen"},
        {R"({"steps": [{"do": "tap", "object": "Far"}]})", "step 1 (tap): object 'Far' is behind the camera"},
        {R"({"steps": [{"do": "drag", "path": [{"widget": "Camera"}]}]})",
         "step 1 (drag): widget 'Camera' is not a UI element"},
    };
    // The cases share one scene and use EXPECT, so one failing case does not hide the others.
    for (const Case& c : cases) {
        EXPECT_FALSE(Run(c.script)) << c.script;
        // Run also returns false when the frames run out, so the message is what proves that the
        // step failed for the right reason.
        EXPECT_NE(runner->Error().find(c.message), std::string::npos) << runner->Error();
    }
    EXPECT_FALSE(TraceWith("script_failed").empty());
}

TEST_F(ScriptRunnerTest, ObjectsAreAimedThroughTheMainCamera) {
    SceneObject* cameraObject = context.Create("Camera");
    cameraObject->SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>();
    context.Create("Ahead");
    // Resolve is static and needs neither a script nor a running frame. The object has no position
    // set and the camera looks at it from z = -10, so it must land in the middle of the screen.
    Result<Vec2> point = ScriptRunner::Resolve({ScriptAim::Kind::Object, {}, "Ahead"}, {0, 0});
    ASSERT_TRUE(point) << point.Error();
    EXPECT_NEAR(point.Value().x, UiTestContext::SCREEN.x / 2, 0.01f);
    EXPECT_NEAR(point.Value().y, UiTestContext::SCREEN.y / 2, 0.01f);
}
