/*
 * Checks how AutomationScript turns JSON text into a list of steps and what it reports when it
 * cannot. Parse takes the text and the file name that begins its messages, while Load takes a
 * path. Both return a Result, so the tests assert success or failure before they read Value() or
 * Error(). Faults are matched by substring, so a message can gain text around the tested part
 * without failing a case.
 */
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
    // Ends the test on a parse fault, because the lines below read Value().
    ASSERT_TRUE(script) << script.Error();
    const auto& steps = script.Value().steps;
    // Asserted rather than expected, since the checks below index up to steps[5].
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].action, ScriptStep::Action::Tap);
    EXPECT_EQ(steps[0].aim.kind, ScriptAim::Kind::Widget);
    EXPECT_EQ(steps[0].aim.path, "Canvas/Start");
    EXPECT_EQ(steps[1].aim.kind, ScriptAim::Kind::Object);
    EXPECT_EQ(steps[2].path.size(), 2u);
    EXPECT_EQ(steps[2].path[0].point, Vec2(10, 20));
    EXPECT_EQ(steps[2].frames, 30);
    // A release names no target in the script, so its aim is Current instead of a widget or an
    // object.
    EXPECT_EQ(steps[3].aim.kind, ScriptAim::Kind::Current);
    // Both waits are written as "wait"; the field that is present, frames or seconds, picks the
    // action.
    EXPECT_EQ(steps[4].action, ScriptStep::Action::WaitFrames);
    EXPECT_EQ(steps[4].frames, 5);
    EXPECT_EQ(steps[5].action, ScriptStep::Action::WaitSeconds);
    EXPECT_DOUBLE_EQ(steps[5].seconds, 1.5);
}

TEST(AutomationScript, FaultsNameTheFileTheStepAndTheField) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"steps\": [\n  {\"do\": \"tap\",}\n]}",
         "s.json: line 2, column 16: invalid JSON: Missing a name for object member"},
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
        {R"({"steps": [{"do": "screenshot", "file": "shots/)" + std::string(300, 'n') + R"(.png"}]})",
         "step 1: screenshot 'file': the name 'nnnn"},
        // Longer than an hour of game time.
        {R"({"steps": [{"do": "wait", "seconds": 1e300}]})", "'seconds' must be a number from 0 to 3600"},
        {R"({"steps": [{"do": "wait", "frames": 216001}]})",
         "'frames' must be a whole number from 1 to 216000"},
    };
    // Nesting far past the limit, in lists and in objects, ends the parse with a message instead of
    // exhausting the stack.
    const std::string deepLists = "{\"steps\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    // Each pass opens one more object inside the last. The member "b" is there so that the next
    // pass can start with a comma.
    std::string deepObjects = "{\"steps\": []";
    for (int level = 0; level < 200000; ++level) {
        deepObjects += ", \"a\": {\"b\": 1";
    }
    // Closes the 200000 inner objects and then the outer one, so depth ends the parse and not a
    // missing brace.
    deepObjects += std::string(200000, '}') + "}";
    for (const std::string& deep : {deepLists, deepObjects}) {
        Result<AutomationScript> script = AutomationScript::Parse(deep, "s.json");
        ASSERT_FALSE(script);
        // Both texts are a single line, but they reach the limit at different columns, so the
        // column is left open.
        EXPECT_NE(script.Error().find("s.json: line 1, column "), std::string::npos) << script.Error();
        EXPECT_NE(script.Error().find("nest deeper than 128 levels"), std::string::npos) << script.Error();
    }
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
