/*
 * Moves an Animator through small state machines and checks which transition is taken, and when.
 * Controllers are inline JSON in which the first listed state is the starting one. Setting a
 * parameter does not change the state by itself: transitions are judged during a step, so the
 * tests set, step and then look. The step that enters a state leaves it at time 0, and playback
 * counts from the next one. Parameters and the current state live in the Animator, survive
 * switching the component off, and are lost when its object is deactivated.
 */
#include "tests/engine/animation/AnimationTestContext.h"

using namespace furnish;
using namespace furnish::test;

namespace {
// Reads the state the animator is in now and advances nothing, so a parameter set just before does
// not show until a step has run.
bool InState(const Animator* animator, std::string_view state) {
    return animator->CurrentStateInfo().IsName(state);
}
} // namespace

// Both transitions out of Idle want Go, and the one listed first wins. Consuming the trigger then
// keeps A from moving on to C.
TEST(AnimatorStateMachine, ATriggerIsConsumedByTheFirstTransitionThatTakesIt) {
    AnimationTestContext context;
    Animator* animator = context.Animate("Box", AnimationTestContext::Controller(R"({
        "parameters": [{"name": "Go", "type": "trigger"}],
        "states": [{"name": "Idle"}, {"name": "A"}, {"name": "B"}, {"name": "C"}],
        "transitions": [
            {"from": "Idle", "to": "A", "conditions": [{"parameter": "Go"}]},
            {"from": "Idle", "to": "B", "conditions": [{"parameter": "Go"}]},
            {"from": "A", "to": "C", "conditions": [{"parameter": "Go"}]}]})"));
    animator->SetTrigger("Go");
    context.RunFrames(1);
    EXPECT_TRUE(InState(animator, "A"));
    context.RunFrames(5); // the trigger went with the first transition: A -> C does not see it
    EXPECT_TRUE(InState(animator, "A"));
    animator->SetTrigger("Go");
    context.RunFrames(1);
    EXPECT_TRUE(InState(animator, "C"));
    // A trigger waits for a transition that wants it; a reset takes it back.
    animator->SetTrigger("Go");
    animator->ResetTrigger("Go");
    // C has no way out, so Play puts the machine back in A, where a Go still pending would lead to
    // C again.
    animator->Play("A");
    context.RunFrames(3);
    EXPECT_TRUE(InState(animator, "A"));
}

TEST(AnimatorStateMachine, ABoolMovesBetweenStatesBothWaysByNameAndById) {
    AnimationTestContext context;
    Animator* animator = context.Animate("Item", AnimationTestContext::Controller(R"({
        "parameters": [{"name": "IsTaken", "type": "bool"}],
        "states": [{"name": "Resting"}, {"name": "Taken"}],
        "transitions": [
            {"from": "Resting", "to": "Taken", "conditions": [{"parameter": "IsTaken", "is": true}]},
            {"from": "Taken", "to": "Resting", "conditions": [{"parameter": "IsTaken", "is": false}]}]})"));
    // The id is computed at compile time from the name. Setting by id and reading by name below
    // shows that both reach the same parameter.
    static constexpr int IS_TAKEN = Animator::StringToHash("IsTaken");
    context.RunFrames(2);
    EXPECT_TRUE(InState(animator, "Resting"));
    animator->SetBool(IS_TAKEN, true);
    EXPECT_TRUE(animator->GetBool("IsTaken"));
    context.RunFrames(1);
    EXPECT_TRUE(InState(animator, "Taken"));
    context.RunFrames(3); // a bool stays set, and no transition from Taken wants true
    EXPECT_TRUE(InState(animator, "Taken"));
    animator->SetBool("IsTaken", false);
    context.RunFrames(1);
    EXPECT_TRUE(InState(animator, "Resting"));
}

TEST(AnimatorStateMachine, NumberConditionsCompareWithTheirThreshold) {
    struct Case {
        const char* parameter; // JSON of the parameter
        const char* condition; // JSON of the test
        // Used when the parameter's JSON says float; otherwise intValue is.
        float floatValue;
        int intValue;
        bool taken;
    };
    // Values on the threshold show that greater and less are strict: 0.5 is not greater than 0.5,
    // nor 2 less than 2.
    const Case cases[] = {
        {R"({"name": "P", "type": "float"})", R"("greater": 0.5)", 0.75f, 0, true},
        {R"({"name": "P", "type": "float"})", R"("greater": 0.5)", 0.5f, 0, false},
        {R"({"name": "P", "type": "float"})", R"("less": 0.5)", 0.25f, 0, true},
        {R"({"name": "P", "type": "float", "default": 1})", R"("less": 0.5)", 1.0f, 0, false},
        {R"({"name": "P", "type": "int"})", R"("equals": 3)", 0, 3, true},
        {R"({"name": "P", "type": "int"})", R"("equals": 3)", 0, 4, false},
        {R"({"name": "P", "type": "int", "default": 3})", R"("notEquals": 3)", 0, 3, false},
        {R"({"name": "P", "type": "int"})", R"("greater": 2)", 0, 3, true},
        {R"({"name": "P", "type": "int"})", R"("less": 2)", 0, 2, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.parameter) + " " + test.condition);
        AnimationTestContext context;
        // The row's two JSON fragments are spliced into one controller, so a row supplies a whole
        // parameter object but just the comparison inside a condition.
        Animator* animator = context.Animate(
            "Object", AnimationTestContext::Controller(std::string(R"({"parameters": [)") + test.parameter +
                                                       R"(], "states": [{"name": "From"}, {"name": "To"}],
            "transitions": [{"from": "From", "to": "To", "conditions": [{"parameter": "P", )" +
                                                       test.condition + "}]}]}"));
        // The setter has to match the declared type, because a mismatched one is refused and
        // leaves the value alone.
        if (std::string_view(test.parameter).find("float") != std::string_view::npos) {
            animator->SetFloat("P", test.floatValue);
        } else {
            animator->SetInteger("P", test.intValue);
        }
        context.RunFrames(2);
        EXPECT_EQ(InState(animator, "To"), test.taken);
    }
}

TEST(AnimatorStateMachine, AnExitTimeWaitsForItsMomentInAFinishedOrALoopingState) {
    AnimationTestContext context;
    Animator* animator = context.Animate("Hand", AnimationTestContext::Controller(R"({
        "parameters": [{"name": "Ready", "type": "bool"}],
        "clips": {"Second": {"length": 1}},
        "states": [{"name": "Click", "clip": "Second"}, {"name": "Wave", "clip": "Second", "loop": true},
                   {"name": "Done"}],
        "transitions": [
            {"from": "Click", "to": "Wave", "exitTime": 1},
            {"from": "Wave", "to": "Done", "exitTime": 0.5, "conditions": [{"parameter": "Ready", "is": true}]}]})"));
    context.Step(0.1);
    context.Step(0.75);
    EXPECT_TRUE(InState(animator, "Click"));
    // Time goes from 0.75 to 1.25, past the exit at 1. Wave starts at 0; the 0.25 left over is not
    // carried into it.
    context.Step(0.5); // passes the end of Click
    EXPECT_TRUE(InState(animator, "Wave"));
    // An exit point passed while its condition is false is not remembered, so setting Ready
    // afterwards must wait for the next loop's point at 1.5.
    context.Step(0.75); // passes 0.5 of Wave while Ready is still false
    animator->SetBool("Ready", true);
    context.Step(0.5); // 0.75 -> 1.25: no exit point in this step
    EXPECT_TRUE(InState(animator, "Wave"));
    context.Step(0.5); // 1.25 -> 1.75 passes the exit of the second loop
    EXPECT_TRUE(InState(animator, "Done"));
}

TEST(AnimatorStateMachine, TransitionsFromAnyStateComeFirstAndDoNotRestartTheirTarget) {
    AnimationTestContext context;
    Animator* animator = context.Animate("Fade", AnimationTestContext::Controller(R"({
        "parameters": [{"name": "Alpha", "type": "bool"}],
        "clips": {"Long": {"length": 10}},
        "states": [{"name": "Solid"}, {"name": "Faded", "clip": "Long"}, {"name": "Elsewhere"}],
        "transitions": [
            {"from": "Solid", "to": "Elsewhere", "conditions": [{"parameter": "Alpha", "is": true}]},
            {"from": "any", "to": "Faded", "conditions": [{"parameter": "Alpha", "is": true}]}]})"));
    // Both transitions now match in Solid. The one from any wins although it is listed second.
    animator->SetBool("Alpha", true);
    context.RunFrames(1);
    EXPECT_TRUE(InState(animator, "Faded"));
    // Alpha stays true, so the any transition keeps matching while Faded is current. Taking it
    // again would reset the time checked below.
    context.RunFrames(30);
    EXPECT_TRUE(InState(animator, "Faded"));
    // The frame that entered Faded adds no time, so 30 frames give 0.5 seconds of 10, or 0.05.
    EXPECT_NEAR(animator->CurrentStateInfo().normalizedTime, 30.0f / 60.0f / 10.0f, 1e-4f);
}

TEST(AnimatorStateMachine, MisusedParametersAndStatesAreLoggedOnceAndChangeNothing) {
    AnimationTestContext context;
    ScopedLogCapture capture;
    Animator* animator = context.Animate("Box", AnimationTestContext::Controller(R"({
        "parameters": [{"name": "Open", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 2}],
        "states": [{"name": "Closed"}]})"));
    animator->SetBool("Missing", true);
    animator->SetBool("Missing", true);
    EXPECT_FALSE(animator->GetBool("Missing"));
    animator->SetTrigger(12345);
    animator->SetBool("Open", true); // a trigger is not a bool
    animator->SetInteger("Speed", 3);
    // The refused SetInteger leaves the default of 2, not a converted 3.
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.0f);
    animator->Play("Nowhere");
    context.RunFrames(2);
    EXPECT_TRUE(InState(animator, "Closed"));
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "no parameter 'Missing'"));
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "no parameter with id 12345"));
    EXPECT_TRUE(
        capture->Contains(LogLevel::Warning, "'Open' of controller 'Test' is of type trigger, not bool"));
    EXPECT_TRUE(
        capture->Contains(LogLevel::Warning, "'Speed' of controller 'Test' is of type float, not int"));
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "no state 'Nowhere'"));
    // The five are a missing name, an unknown id, a trigger set as a bool, a float set as an int
    // and an unknown state. They are counted before the bare Animator below, which warns too.
    EXPECT_EQ(capture->Count(LogLevel::Warning), 5u); // the repeated SetBool and GetBool say nothing new

    SceneObject* bare = context.Create("Bare");
    bare->AddComponent<Animator>()->SetTrigger("Open");
    context.RunFrames(1);
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "without a controller"));
}

TEST(AnimatorStateMachine, SwitchedOffItFreezesAndContinuesWhileDeactivationStartsOver) {
    AnimationTestContext context;
    Animator* animator = context.Animate("Fade", AnimationTestContext::Controller(R"({
        "parameters": [{"name": "Alpha", "type": "bool"}],
        "clips": {"Ramp": {"curves": [{"component": "Fader", "field": "_alpha", "keys": [[0, 0], [1, 1]]}]}},
        "states": [{"name": "Solid"}, {"name": "Fading", "clip": "Ramp"}],
        "transitions": [{"from": "Solid", "to": "Fading", "conditions": [{"parameter": "Alpha", "is": true}]}]})"));
    auto* fader = animator->Owner().AddComponent<Fader>();
    animator->SetBool("Alpha", true);
    context.Step(0.1);
    // The ramp runs from 0 to 1 over one second, so alpha equals the seconds played.
    context.Step(0.25);
    EXPECT_FLOAT_EQ(fader->Alpha(), 0.25f);

    animator->SetEnabled(false);
    // These 0.5 seconds are lost: after switching on again, 0.25 + 0.25 gives 0.5, not 1.0.
    context.Step(0.5);
    EXPECT_FLOAT_EQ(fader->Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(animator->CurrentStateInfo().normalizedTime, 0.25f);
    animator->SetEnabled(true);
    context.Step(0.25);
    EXPECT_FLOAT_EQ(fader->Alpha(), 0.5f);
    EXPECT_TRUE(animator->GetBool("Alpha"));

    // Deactivating the object, unlike disabling the component, clears the parameters and returns
    // to the first state.
    animator->Owner().SetActive(false);
    animator->Owner().SetActive(true);
    EXPECT_FALSE(animator->GetBool("Alpha"));
    // Had Alpha survived, this step would take Solid to Fading again.
    context.Step(0.25);
    EXPECT_TRUE(InState(animator, "Solid"));
    EXPECT_FLOAT_EQ(fader->Alpha(), 0.5f); // a state that animates nothing leaves values alone
}
