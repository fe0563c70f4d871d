/*
 * Runs an Animator over clips with timed events and checks which events fire, how often and in
 * what order. Scenes come from AnimationTestContext, clips and controllers from inline JSON; Step
 * or RunFrames then moves time on, and the arguments that arrived are read back from an EventLog,
 * or warnings from a log capture. The log keeps growing unless a test clears it, so an expected
 * list holds everything fired since then. The first step after a controller is attached enters the
 * start state at time 0 whatever the step's size, so clip time counts from the second.
 */
#include "tests/engine/animation/AnimationTestContext.h"

using namespace furnish;
using namespace furnish::test;
using Received = std::vector<std::string>;

namespace {
constexpr const char* THREE_EVENTS = R"({"length": 2, "events": [
    {"time": 0.5, "operation": "Record", "argument": "a"},
    {"time": 1.0, "operation": "Record", "argument": "b"},
    {"time": 1.5, "operation": "Record", "argument": "c"}]})";
} // namespace

TEST(AnimatorEvents, ALargeStepFiresEveryCrossedEventOnceInTimeOrder) {
    AnimationTestContext context;
    context.Animate("Box", AnimationTestContext::SingleClip(THREE_EVENTS, false));
    context.Step(0.1); // entry: the state starts at 0
    context.Step(0.25);
    EXPECT_TRUE(context.log->received.empty());
    context.Step(1.3); // 0.25 -> 1.55 passes all three
    EXPECT_EQ(context.log->received, (Received{"a", "b", "c"}));
    // From 1.55 this runs far past the end at 2. Without a loop the clip does not come round
    // again, so the count stays at three.
    context.Step(5.0);
    EXPECT_EQ(context.log->received.size(), 3u);
}

// The event time equals the clip length, a point the clip reaches once and then stays beyond, so
// the event could be missed or fired again on later frames.
TEST(AnimatorEvents, AnEventAtTheEndOfANonLoopingClipFiresOnceAndThePoseHolds) {
    AnimationTestContext context;
    Animator* animator = context.Animate("Box", AnimationTestContext::SingleClip(R"({"length": 1,
        "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 2]]}],
        "events": [{"time": 1, "operation": "Record", "argument": "end"}]})",
                                                                                 false));
    context.RunFrames(180); // three seconds at 60 frames a second
    EXPECT_EQ(context.log->received, (Received{"end"}));
    EXPECT_FLOAT_EQ(animator->Owner().LocalPosition().y, 2.0f);
    // normalizedTime is not clamped at the end: it goes on counting past 1 while the pose holds.
    EXPECT_GT(animator->CurrentStateInfo().normalizedTime, 1.0f);
}

TEST(AnimatorEvents, ALoopingClipFiresOncePerCrossingOfEachEvent) {
    AnimationTestContext context;
    Animator* animator =
        context.Animate("Spinner", AnimationTestContext::SingleClip(R"({"length": 1, "events": [
        {"time": 0, "operation": "Record", "argument": "start"},
        {"time": 0.5, "operation": "Record", "argument": "mid"}]})",
                                                                    true));
    context.Step(0.1); // entering at 0 fires the event at 0, once
    EXPECT_EQ(context.log->received, (Received{"start"}));
    context.Step(0.75);
    EXPECT_EQ(context.log->received, (Received{"start", "mid"}));
    // Five events are crossed: start at 1, mid at 1.5, start at 2, mid at 2.5 and start at 3. They
    // join the two already logged.
    context.Step(2.5); // 0.75 -> 3.25 wraps three times
    EXPECT_EQ(context.log->received, (Received{"start", "mid", "start", "mid", "start", "mid", "start"}));
    // With a length of 1, normalizedTime equals the seconds played, whole loops included: 0.75 +
    // 2.5 = 3.25.
    EXPECT_NEAR(animator->CurrentStateInfo().normalizedTime, 3.25f, 1e-5f);
    // Small steps landing exactly on the wrap fire it once, not at both ends of a frame.
    context.log->received.clear();
    // From 3.25 the fourth step lands on mid at 3.5 and the twelfth on start at 4.0. The
    // thirteenth begins at 4.0 and must not fire it again.
    for (int frame = 0; frame < 13; ++frame) {
        context.Step(0.0625); // exact in binary: the twelfth step lands on the wrap at 4.0
    }
    EXPECT_EQ(context.log->received, (Received{"mid", "start"}));
}

TEST(AnimatorEvents, AnEventAtTheStartOfAStateFiresOnceEachTimeTheStateIsEntered) {
    AnimationTestContext context;
    Animator* animator = context.Animate("Box", AnimationTestContext::Controller(R"({
        "parameters": [{"name": "Open", "type": "trigger"}],
        "clips": {"Opening": {"length": 1, "events": [{"time": 0, "operation": "Record", "argument": "entered"}]}},
        "states": [{"name": "Closed"}, {"name": "Open", "clip": "Opening"}],
        "transitions": [{"from": "any", "to": "Open", "conditions": [{"parameter": "Open"}]}]})"));
    context.RunFrames(3);
    EXPECT_TRUE(context.log->received.empty());
    animator->SetTrigger("Open");
    context.RunFrames(3);
    EXPECT_EQ(context.log->received, (Received{"entered"}));
    EXPECT_TRUE(animator->CurrentStateInfo().IsName("Open"));
    // Play restarts a state that is already current, so its event at 0 fires a second time.
    animator->Play("Open");
    context.RunFrames(3);
    EXPECT_EQ(context.log->received, (Received{"entered", "entered"}));
}

TEST(AnimatorEvents, EveryActiveComponentWithTheOperationReceivesTheArgument) {
    AnimationTestContext context;
    // Both events sit at 0.5, so they fire in the order listed: Record, then Mark, which the log
    // stores as "mark".
    Animator* animator = context.Animate("Box", AnimationTestContext::SingleClip(R"({"length": 1, "events": [
        {"time": 0.5, "operation": "Record", "argument": "end"}, {"time": 0.5, "operation": "Mark"}]})",
                                                                                 false));
    EventLog* first = context.log;
    auto* second = animator->Owner().AddComponent<EventLog>();
    auto* switchedOff = animator->Owner().AddComponent<EventLog>();
    switchedOff->SetEnabled(false);
    context.RunFrames(60);
    EXPECT_EQ(first->received, (Received{"end", "mark"}));
    EXPECT_EQ(second->received, (Received{"end", "mark"}));
    EXPECT_TRUE(switchedOff->received.empty());
}

TEST(AnimatorEvents, AnEventNobodyHandlesIsLoggedOnceAsAWarning) {
    AnimationTestContext context;
    ScopedLogCapture capture;
    SceneObject* object = context.Create("Lonely");
    auto* animator = object->AddComponent<Animator>();
    animator->SetController(AnimationTestContext::SingleClip(
        R"({"length": 0.5, "events": [{"time": 0.25, "operation": "Record", "argument": "end"}]})", true));
    context.RunFrames(120); // four loops
    // The event is crossed at 0.25, 0.75, 1.25 and 1.75 seconds with nobody to handle it, yet one
    // warning is logged.
    EXPECT_EQ(capture->Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "Record(\"end\")"));
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "Lonely"));
}

TEST(AnimatorEvents, AHandlerThatHidesTheObjectStopsPlaybackAndReactivationStartsOver) {
    AnimationTestContext context;
    Animator* animator = context.Animate("Box", AnimationTestContext::Controller(R"({
        "parameters": [{"name": "Open", "type": "trigger"}],
        "clips": {"Opening": {"length": 1, "events": [
            {"time": 0.5, "operation": "Record", "argument": "end"},
            {"time": 0.6, "operation": "Record", "argument": "after"}]}},
        "states": [{"name": "Closed"}, {"name": "Open", "clip": "Opening"}],
        "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"parameter": "Open"}]}]})"));
    SceneObject* box = &animator->Owner();
    // The callback runs in the middle of a step, while the Animator is still firing events, so it
    // hides the object under the running playback.
    context.log->onRecord = [box](std::string_view argument) {
        if (argument == "end") {
            box->SetActive(false);
        }
    };
    animator->SetTrigger("Open");
    context.Step(0.1);
    context.Step(2.0); // crosses both events, but the first hides the box
    EXPECT_EQ(context.log->received, (Received{"end"}));
    EXPECT_FALSE(box->ActiveSelf());

    box->SetActive(true);
    // Reactivation puts the machine back in its first state at once, before another step.
    EXPECT_TRUE(animator->CurrentStateInfo().IsName("Closed"));
    context.Step(2.0);
    EXPECT_TRUE(animator->CurrentStateInfo().IsName("Closed")); // the trigger went with the old state
    EXPECT_EQ(context.log->received, (Received{"end"}));
}
