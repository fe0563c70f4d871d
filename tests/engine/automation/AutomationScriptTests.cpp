#include "engine/automation/AutomationScript.h"

#include <gtest/gtest.h>

using namespace furnish;

TEST(AutomationScript, ParsesEveryKindOfStep) {
    Result<AutomationScript> script = AutomationScript::Parse(R"({"steps": [
        {"do": "tap", "widget": "Canvas/Start"},
        {"do": "press", "object": "Game_Scene:Room/Bed"},
        {"do": "drag", "path": [{"at": [10, 20]}, {"object": "Target"}], "frames": 30},
        {"do": "release"},
        {"do": "wait", "frames": 5},
        {"do": "wait", "seconds": 1.5}
    ]})",
                                                              "play.json");
    ASSERT_TRUE(script) << script.Error();
    const auto& steps = script.Value().steps;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].action, ScriptStep::Action::Tap);
    EXPECT_EQ(steps[0].aim.kind, ScriptAim::Kind::Widget);
    EXPECT_EQ(steps[0].aim.path, "Canvas/Start");
    EXPECT_EQ(steps[1].aim.kind, ScriptAim::Kind::Object);
    EXPECT_EQ(steps[2].path.size(), 2u);
    EXPECT_EQ(steps[2].path[0].point, Vec2(10, 20));
    EXPECT_EQ(steps[2].frames, 30);
    EXPECT_EQ(steps[3].aim.kind, ScriptAim::Kind::Current);
    EXPECT_EQ(steps[4].action, ScriptStep::Action::WaitFrames);
    EXPECT_EQ(steps[4].frames, 5);
    EXPECT_EQ(steps[5].action, ScriptStep::Action::WaitSeconds);
    EXPECT_DOUBLE_EQ(steps[5].seconds, 1.5);
}

TEST(AutomationScript, FaultsNameTheFileTheStepAndTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"steps\": [\n  {\"do\": \"tap\",}\n]}", "s.json:2:16: Missing a name for object member"},
        {"[]", "s.json: a script is an object with a \"steps\" array"},
        {R"({"steps": [{"do": "wait"}, {"do": "jump"}]})", "s.json: step 2: unknown action 'jump'"},
        {R"({"steps": [{"at": [1, 2]}]})", "s.json: step 1: needs \"do\""},
        {R"({"steps": [{"do": "tap"}]})", "s.json: step 1: needs one of 'at', 'object' or 'widget'"},
        {R"({"steps": [{"do": "tap", "at": [1]}]})", "step 1: 'at' must be [x, y]"},
        {R"({"steps": [{"do": "tap", "at": [1, 2], "object": "x"}]})", "give only one of"},
        {R"({"steps": [{"do": "drag", "path": []}]})", "drag needs a non-empty 'path'"},
        {R"({"steps": [{"do": "drag", "path": [{"at": [1, 2]}], "frames": 0}]})", "'frames' must be"},
        {R"({"steps": [{"do": "wait", "seconds": -1}]})", "'seconds' must be"},
        {R"({"steps": [{"do": "press", "widget": ""}]})", "'widget' must be an object path"},
    };
    for (const Case& c : cases) {
        Result<AutomationScript> script = AutomationScript::Parse(c.text, "s.json");
        ASSERT_FALSE(script) << c.text;
        EXPECT_NE(script.Error().find(c.message), std::string::npos) << script.Error();
    }
}

TEST(AutomationScript, MissingFileIsAnError) {
    Result<AutomationScript> script = AutomationScript::Load("/nonexistent/script.json");
    ASSERT_FALSE(script);
    EXPECT_NE(script.Error().find("/nonexistent/script.json: cannot open"), std::string::npos);
}
