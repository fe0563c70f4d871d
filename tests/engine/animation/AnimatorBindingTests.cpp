#include "tests/engine/animation/AnimationTestContext.h"

#include <glm/gtc/epsilon.hpp>

using namespace furnish;
using namespace furnish::test;

namespace {
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << actual.x << "," << actual.y << "," << actual.z << " vs " << expected.x << "," << expected.y << ","
        << expected.z;
}

// A lid under a hinge: the clip lifts, turns and squashes the lid, and hides a seal.
constexpr const char* LID_CLIP = R"({"length": 1, "curves": [
    {"path": "Hinge/Lid", "property": "localPosition.y", "keys": [[0, 0], [1, 2]]},
    {"path": "Hinge/Lid", "property": "localEulerAngles.x", "keys": [[0, 0], [1, 90]]},
    {"path": "Hinge/Lid", "property": "localScale.z", "interpolation": "step", "keys": [[0, 1], [0.5, 3]]},
    {"path": "Seal", "property": "active", "keys": [[0, 1], [0.75, 0]]}]})";
} // namespace

TEST(AnimatorBinding, CurvesDriveTheTransformAndActivityOfDescendantsByPath) {
    AnimationTestContext context;
    Animator* animator = context.Animate("Box", AnimationTestContext::SingleClip(LID_CLIP, false));
    SceneObject* box = &animator->Owner();
    SceneObject* lid = context.Create("Lid", context.Create("Hinge", box));
    lid->SetLocalPosition({5, 0, 7}); // axes no curve drives keep their values
    SceneObject* seal = context.Create("Seal", box);

    context.Step(0.1);
    context.Step(0.25);
    ExpectNear(lid->LocalPosition(), {5, 0.5f, 7});
    ExpectNear(lid->LocalEulerAngles(), {22.5f, 0, 0});
    ExpectNear(lid->LocalScale(), {1, 1, 1});
    EXPECT_TRUE(seal->ActiveSelf());

    context.Step(0.5);
    ExpectNear(lid->LocalPosition(), {5, 1.5f, 7});
    ExpectNear(lid->LocalScale(), {1, 1, 3}); // a step curve jumps at its key
    EXPECT_FALSE(seal->ActiveSelf());
}

TEST(AnimatorBinding, AFloatFieldOfAComponentFollowsItsCurve) {
    AnimationTestContext context;
    Animator* animator = context.Animate("Fade", AnimationTestContext::SingleClip(R"({"length": 2, "curves": [
        {"component": "Fader", "field": "_alpha", "keys": [[0, 0], [0.5, 1], [2, 0.25]]}]})",
                                                                                  true));
    auto* fader = animator->Owner().AddComponent<Fader>();
    // Steps and the value after each: entry at 0, up the first key, halfway down, then a wrap.
    const std::pair<double, float> expected[] = {
        {0.1, 0.0f}, {0.25, 0.5f}, {0.25, 1.0f}, {1.0, 0.5f}, {0.65, 0.3f}};
    for (const auto& [step, alpha] : expected) {
        context.Step(step);
        EXPECT_NEAR(fader->Alpha(), alpha, 1e-5f) << "after a step of " << step;
    }
}

TEST(AnimatorBinding, RebindPicksUpAChildThatReplacedTheBoundOne) {
    AnimationTestContext context;
    Animator* animator = context.Animate(
        "Item",
        AnimationTestContext::SingleClip(
            R"({"curves": [{"path": "Model", "property": "localPosition.x", "keys": [[0, 0], [2, 8]]}]})",
            false));
    SceneObject* item = &animator->Owner();
    SceneObject* oldModel = context.Create("Model", item);
    context.Step(0.1);
    context.Step(0.25);
    EXPECT_FLOAT_EQ(oldModel->LocalPosition().x, 1.0f);

    Destroy(oldModel);
    context.Step(0.25); // the old model goes at the end of this frame; the binding skips it after
    SceneObject* newModel = context.Create("Model", item);
    context.Step(0.25);
    EXPECT_FLOAT_EQ(newModel->LocalPosition().x, 0.0f); // still bound to the destroyed one

    animator->Rebind();
    context.Step(0.25);
    EXPECT_FLOAT_EQ(newModel->LocalPosition().x, 4.0f);
}

TEST(AnimatorBinding, AMovedModelIsFoundByAnAnimatorAddedOnItsNewParent) {
    // The way an item hands its model to a carrier object: the item's animator is switched
    // off, the carrier gets an animator with the same controller, rebinds and plays.
    AnimationTestContext context;
    const auto controller = AnimationTestContext::SingleClip(
        R"({"length": 1, "curves": [{"path": "Model", "property": "localScale.y", "keys": [[0, 1], [1, 2]]}]})",
        true);
    Animator* itemAnimator = context.Animate("Item", controller);
    SceneObject* model = context.Create("Model", &itemAnimator->Owner());
    context.Step(0.1);
    itemAnimator->SetEnabled(false);

    SceneObject* carrier = context.Create("MovingObject");
    model->SetParent(carrier);
    auto* carrierAnimator = carrier->AddComponent<Animator>();
    carrierAnimator->SetEnabled(false);
    carrierAnimator->SetController(controller);
    carrierAnimator->Rebind();
    carrierAnimator->SetEnabled(true);
    context.Step(0.1);
    context.Step(0.5);
    EXPECT_FLOAT_EQ(model->LocalScale().y, 1.5f);
}

TEST(AnimatorBinding, MissingTargetsAreLoggedWhenBoundAndSkipped) {
    AnimationTestContext context;
    ScopedLogCapture capture;
    Animator* animator = context.Animate("Box", AnimationTestContext::SingleClip(LID_CLIP, false));
    context.RunFrames(30);
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "animates 'Hinge/Lid', which is not below it"));
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "animates 'Seal', which is not below it"));

    capture.Sink().Clear();
    animator->SetController(AnimationTestContext::SingleClip(
        R"({"length": 1, "curves": [{"component": "Fader", "field": "_alpha", "keys": [[0, 1]]}]})", false));
    context.RunFrames(2);
    EXPECT_TRUE(
        capture->Contains(LogLevel::Warning, "animates Fader._alpha on 'Box', which has no such component"));
}
