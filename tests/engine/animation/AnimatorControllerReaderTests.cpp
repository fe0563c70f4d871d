/*
 * Parses controller and clip JSON given as text and checks the objects that come out, or the error
 * when the content is bad. The first test reads one controller that uses most of the format, the
 * second runs a table of broken documents, and the last covers rounding in a clip's length.
 * Component fields and event operations are checked against the global binding registry while
 * parsing, so the tests that use them register their types first.
 */
#include "engine/animation/AnimationClipReader.h"
#include "tests/engine/animation/AnimationTestContext.h"

using namespace furnish;
using namespace furnish::test;

namespace {
// The registrations the readers check clips against.
void RegisterTestTypes() {
    // Without these, Fader would be refused as an unknown component type, and the case for its
    // missing field _beta would get the wrong message. Two tests call this, so registering a type
    // again has to be harmless.
    AnimationBindingRegistry::Register<EventLog>("EventLog");
    AnimationBindingRegistry::Register<Fader>("Fader");
}
} // namespace

TEST(AnimatorControllerReader, ReadsParametersStatesTransitionsAndClips) {
    RegisterTestTypes();
    // Built in code and absent from the JSON, so the state Idle can get it only through the lookup
    // passed to Parse.
    const auto shared = std::make_shared<AnimationClip>("Shared", 3.0f);
    auto result = AnimatorControllerReader::Parse(R"({
        "parameters": [
            {"name": "Open", "type": "trigger"},
            {"name": "IsTaken", "type": "bool", "default": true},
            {"name": "Blend", "type": "float", "default": 0.5},
            {"name": "Count", "type": "int", "default": -2}, // comments and trailing commas are fine
        ],
        "clips": {"Opening": {"curves": [{"path": "Lid", "property": "localEulerAngles.x", "keys": [[0, 0], [0.5, -110]]}],
                              "events": [{"time": 0.75, "operation": "Record", "argument": "end"}]}},
        "states": [{"name": "Closed"}, {"name": "Open", "clip": "Opening", "speed": 2},
                   {"name": "Idle", "clip": "Shared", "loop": true}],
        "defaultState": "Idle",
        "transitions": [
            {"from": "any", "to": "Open", "conditions": [{"parameter": "Open"}, {"parameter": "Count", "less": 3}],
             "canTransitionToSelf": true},
            {"from": "Open", "to": "Closed", "exitTime": 0.9, "duration": 0.25}]})",
                                                  "box.controller.json", "Box", [&](std::string_view name) {
                                                      // Answers for clips the document does not define
                                                      // itself. A null answer means that there is no such
                                                      // clip; Opening is written inline and needs no help
                                                      // from here.
                                                      return name == "Shared" ? shared : nullptr;
                                                  });
    ASSERT_TRUE(result) << result.Error();
    const AnimatorController& controller = *result.Value();
    EXPECT_EQ(controller.Name(), "Box");
    ASSERT_EQ(controller.Parameters().size(), 4u);
    EXPECT_EQ(controller.Parameters()[0].type, AnimatorParameterType::Trigger);
    // Defaults of every type are kept as a float: true becomes 1, and the int -2 becomes -2.0.
    EXPECT_FLOAT_EQ(controller.Parameters()[1].defaultValue, 1.0f);
    EXPECT_FLOAT_EQ(controller.Parameters()[2].defaultValue, 0.5f);
    EXPECT_FLOAT_EQ(controller.Parameters()[3].defaultValue, -2.0f);
    // The id is the hash of the name, the same one that Animator::StringToHash gives, so code can
    // address a parameter by a hash made beforehand.
    EXPECT_EQ(controller.Parameters()[1].id, Animator::StringToHash("IsTaken"));

    ASSERT_EQ(controller.States().size(), 3u);
    // The default is kept as an index into States(). Idle is the third state, which shows that
    // defaultState was followed and the first state was not simply taken.
    EXPECT_EQ(controller.DefaultState(), 2u);
    const AnimatorState& open = controller.States()[1];
    ASSERT_TRUE(open.clip);
    // Opening gives no length of its own. Its last key is at 0.5 and its event at 0.75, so the
    // event decides; taking only the keys would cut the clip off before the event.
    EXPECT_FLOAT_EQ(open.clip->Length(), 0.75f); // the latest key or event
    EXPECT_FLOAT_EQ(open.speed, 2.0f);
    EXPECT_EQ(open.clip->Events()[0].argument, "end");
    // Compares pointers: the state holds the very clip that the lookup returned.
    EXPECT_EQ(controller.States()[2].clip, shared);
    EXPECT_TRUE(controller.States()[2].loop);
    // Closed names no clip. That is allowed and leaves a null pointer, so code that plays a state
    // has to check for it.
    EXPECT_FALSE(controller.States()[0].clip);

    ASSERT_EQ(controller.Transitions().size(), 2u);
    const AnimatorTransition& any = controller.Transitions()[0];
    // "any" is not looked up among the states but becomes a special value, which is why the table
    // below refuses a state with that name.
    EXPECT_EQ(any.from, AnimatorTransition::ANY_STATE);
    EXPECT_TRUE(any.canTransitionToSelf);
    ASSERT_EQ(any.conditions.size(), 2u);
    // Conditions keep their written order: the trigger Open comes first, then Count less than 3,
    // which Count's default of -2 already meets.
    EXPECT_EQ(any.conditions[1].mode, AnimatorConditionMode::Less);
    EXPECT_FLOAT_EQ(any.conditions[1].threshold, 3.0f);
    const AnimatorTransition& back = controller.Transitions()[1];
    // This transition has no conditions. The exit time alone makes it valid; with neither, it
    // would be rejected as in the table below.
    EXPECT_TRUE(back.hasExitTime);
    EXPECT_FLOAT_EQ(back.exitTime, 0.9f);
    EXPECT_FLOAT_EQ(back.duration, 0.25f);
}

// Content authors find their mistakes from these messages, so each case fixes the path to the
// faulty member, with array indices counted from 0, as well as the reason.
TEST(AnimatorControllerReader, RejectsBadContentNamingTheFileAndTheMember) {
    RegisterTestTypes();
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is a part of the expected error, so a case may leave out the start of the path,
    // as the one for the float 'F' does. Syntax errors give a line and column counted from 1
    // instead of a path: in the first case the stray brace is the 18th character of the second
    // line, after a space, the quoted name, a colon, another space and the bracket. Keys at 1 and
    // then 0.5 are blamed on keys[1], the one that steps back.
    const Case cases[] = {
        {"{\"states\": [{\"name\": \"A\"}],\n \"transitions\": [}",
         "c.json: line 2, column 18: invalid JSON"},
        {R"({"states": []})", "states: needs at least one state"},
        {R"({"states": [{"name": "A"}], "stats": 1})", "unknown member 'stats'"},
        {R"({"states": [{"name": "A", "loop": true, "loop": false}]})",
         "states[0]: the key 'loop' appears twice"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "states[1].name: 'A' is empty, reserved or repeats"},
        {R"({"states": [{"name": "any"}]})", "states[0].name: 'any' is empty, reserved"},
        {R"({"states": [{"name": "A", "speed": -1}]})", "states[0].speed: must be a number, 0 or more"},
        {R"({"states": [{"name": "A", "clip": "Nope"}]})", "states[0].clip: no clip named 'Nope'"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState: no state named 'B'"},
        {R"({"parameters": [{"name": "P", "type": "string"}], "states": [{"name": "A"}]})",
         "parameters[0].type: 'string' is not one of"},
        {R"({"parameters": [{"name": "P", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
         "parameters[0].default: a trigger starts unset"},
        {R"({"parameters": [{"name": "P", "type": "int", "default": 1.5}], "states": [{"name": "A"}]})",
         "parameters[0].default: must be a finite int"},
        {R"({"parameters": [{"name": "P", "type": "bool", "default": 1}], "states": [{"name": "A"}]})",
         "parameters[0].default: must be true or false"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "transitions[0].to: no state named 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "transitions[0]: needs a condition or an exit time"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": 1,
             "canTransitionToSelf": true}]})",
         "transitions[0].canTransitionToSelf: only transitions from 'any'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "X"}]}]})",
         "transitions[0].conditions[0].parameter: no parameter named 'X'"},
        {R"({"parameters": [{"name": "B", "type": "bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "B"}]}]})",
         "transitions[0].conditions[0]: bool 'B' needs exactly one test"},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "F", "equals": 1}]}]})",
         "conditions[0].equals: float 'F' takes only greater or less"},
        {R"({"parameters": [{"name": "T", "type": "trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "T", "is": true}]}]})",
         "trigger 'T' is tested for being set"},
        {R"({"clips": {"C": {"curves": [{"property": "localPosition.w", "keys": [[0, 1]]}]}}, "states": [{"name": "A"}]})",
         "clips.C.curves[0].property: unknown property 'localPosition.w'"},
        {R"({"clips": {"C": {"curves": [{"component": "Fader", "field": "_beta", "keys": [[0, 1]]}]}},
             "states": [{"name": "A"}]})",
         "clips.C.curves[0].field: component type 'Fader' has no animatable float '_beta'"},
        {R"({"clips": {"C": {"curves": [{"component": "Lamp", "field": "_alpha", "keys": [[0, 1]]}]}},
             "states": [{"name": "A"}]})",
         "clips.C.curves[0].component: 'Lamp' is not a registered animatable component type"},
        {R"({"clips": {"C": {"curves": [{"property": "active", "component": "Fader", "field": "_alpha",
             "keys": [[0, 1]]}]}}, "states": [{"name": "A"}]})",
         "clips.C.curves[0]: needs either a 'property' or a 'component' with a 'field'"},
        {R"({"clips": {"C": {"curves": [{"property": "active", "keys": []}]}}, "states": [{"name": "A"}]})",
         "clips.C.curves[0].keys: needs at least one key"},
        {R"({"clips": {"C": {"curves": [{"property": "active", "keys": [[1, 0], [0.5, 1]]}]}},
             "states": [{"name": "A"}]})",
         "clips.C.curves[0].keys[1]: time 0.5 comes before the previous key's 1"},
        {R"({"clips": {"C": {"curves": [{"property": "active", "keys": [[1]]}]}}, "states": [{"name": "A"}]})",
         "clips.C.curves[0].keys[0]: must be a pair [time, value] of numbers"},
        {R"({"clips": {"C": {"curves": [{"property": "active", "interpolation": "cubic", "keys": [[0, 1]]}]}},
             "states": [{"name": "A"}]})",
         "clips.C.curves[0].interpolation: 'cubic' is neither 'linear' nor 'step'"},
        {R"({"clips": {"C": {"length": 1, "events": [{"time": 2, "operation": "Record"}]}}, "states": [{"name": "A"}]})",
         "clips.C.length: 1 s is shorter than the latest key or event at 2 s"},
        {R"({"clips": {"C": {"events": [{"time": 0, "operation": "Explode"}]}}, "states": [{"name": "A"}]})",
         "clips.C.events[0].operation: no registered animatable component type has an operation 'Explode'"},
        {R"({"clips": {"C": {"events": [{"operation": "Record"}]}}, "states": [{"name": "A"}]})",
         "clips.C.events[0]: missing member 'time'"},
    };
    for (const Case& test : cases) {
        auto result = AnimatorControllerReader::Parse(test.json, "c.json", "C");
        // Stops the whole test if bad content is accepted, because there is no error to look at
        // then. A wrong message below only marks its case as failed, and the loop goes on.
        ASSERT_FALSE(result) << test.json;
        EXPECT_NE(result.Error().find(test.message), std::string::npos)
            << "message: " << result.Error() << "\nexpected: " << test.message;
        // rfind with position 0 can match only at the very start, so this checks that the file
        // name leads the error.
        EXPECT_EQ(result.Error().rfind("c.json:", 0), 0u) << result.Error();
    }
}

// As a float, 0.18 becomes about 0.180000007, slightly more than the double 0.18. Comparing the
// two directly would find the length shorter than its own last key and reject the clip.
TEST(AnimationClipReader, ALengthWrittenAsTheLastKeyTimeIsNotShorterThanIt) {
    // 0.18 is not exact in binary; keys are kept as floats, the length is read as a double.
    auto clip = AnimationClipReader::Parse(
        R"({"length": 0.18, "curves": [{"property": "localPosition.y", "keys": [[0, 0], [0.18, 0.2]]}]})",
        "taken.clip.json", "Taken");
    // This clip drives only a transform property and has no events, so the test needs no
    // registered types.
    ASSERT_TRUE(clip) << clip.Error();
    EXPECT_FLOAT_EQ(clip.Value()->Length(), 0.18f);
}
