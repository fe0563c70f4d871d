// Camera modes: linear transitions in the frame loop, the pose each mode
// selects, switching back halfway, and durations of zero or less.

#include "tests/game/gameplay/GameplayTest.h"

#include "game/gameplay/CameraController.h"

using namespace furnish;
using namespace furnish::test;

namespace {

// Frames of an eighth of a second divide the half-second transition into four steps.
constexpr double STEP = 0.125;

// Normalised linear interpolation along the shorter way, as the camera turns.
Quat Nlerp(Quat from, Quat to, float ratio) {
    if (glm::dot(from, to) < 0.0f) {
        to = -to;
    }
    return glm::normalize(from * (1.0f - ratio) + to * ratio);
}

class CameraControllerTest : public GameplayTest {
protected:
    // A fresh set of camera controllers over one camera, after a first frame of one step, so
    // that the frame a request is made in counts one step.
    void SetUpRigs() {
        rigs = Spawn("CameraRigs");
        ASSERT_NE(rigs, nullptr);
        camera = rigs->Find("Camera");
        Step();
    }
    void Step(int count = 1) { context.engine.RunFrames(static_cast<std::uint64_t>(count), STEP); }
    CameraController* Controller(const char* name) const {
        return rigs->Find(name)->GetComponent<CameraController>();
    }
    // Whether the camera stands at the ratio of the way between two poses, turned by nlerp.
    ::testing::AssertionResult At(Vec3 fromPosition, Quat fromRotation, const SceneObject& to,
                                  float ratio) const {
        ::testing::AssertionResult position =
            Near(camera->LocalPosition(), fromPosition + (to.LocalPosition() - fromPosition) * ratio);
        if (!position) {
            return position << " at " << ratio;
        }
        ::testing::AssertionResult rotation =
            Near(camera->LocalRotation(), Nlerp(fromRotation, to.LocalRotation(), ratio));
        return rotation ? rotation : rotation << " at " << ratio;
    }

    SceneObject* rigs = nullptr;
    SceneObject* camera = nullptr;
};

TEST_F(CameraControllerTest, ATransitionMovesAQuarterAFrameFromTheRequestAndEndsInTheFifthFrame) {
    struct Case {
        GameCameraMode mode;
        const char* pose;
    };
    const Case cases[] = {{GameCameraMode::three_dem, "Pose3d"},
                          {GameCameraMode::two_dem, "Pose2d"},
                          {static_cast<GameCameraMode>(7), "Pose3d"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SetUpRigs();
        CameraController* controller = Controller("HalfSecond");
        const SceneObject& target = *rigs->Find(c.pose);
        const Vec3 startPosition = camera->LocalPosition();
        const Quat startRotation = camera->LocalRotation();

        controller->SetMode(c.mode);
        for (const float ratio : {0.25f, 0.5f, 0.75f, 1.0f}) {
            EXPECT_TRUE(At(startPosition, startRotation, target, ratio));
            EXPECT_EQ(RunningTasks(*controller), 1u) << ratio;
            Step();
        }
        EXPECT_EQ(RunningTasks(*controller), 0u);
        EXPECT_TRUE(At(startPosition, startRotation, target, 1.0f));
        Destroy(rigs);
    }
}

TEST_F(CameraControllerTest, TheTurnIsANormalisedLinearInterpolationNotASphericalOne) {
    SetUpRigs();
    const Quat start = camera->LocalRotation();
    const Quat target = rigs->Find("Pose3d")->LocalRotation();
    // The poses are far enough apart for the two interpolations to differ measurably.
    ASSERT_FALSE(Near(Nlerp(start, target, 0.25f), glm::slerp(start, target, 0.25f), 1e-3f));

    Controller("HalfSecond")->SetMode(GameCameraMode::three_dem);
    EXPECT_TRUE(Near(camera->LocalRotation(), Nlerp(start, target, 0.25f)));
}

TEST_F(CameraControllerTest, SwitchingBackHalfwayRunsAWholeTransitionFromTheHalfwayPose) {
    SetUpRigs();
    CameraController* controller = Controller("HalfSecond");
    const Vec3 startPosition = camera->LocalPosition();
    const Quat startRotation = camera->LocalRotation();
    controller->SetMode(GameCameraMode::three_dem);
    Step();
    ASSERT_TRUE(At(startPosition, startRotation, *rigs->Find("Pose3d"), 0.5f));

    const Vec3 halfwayPosition = camera->LocalPosition();
    const Quat halfwayRotation = camera->LocalRotation();
    controller->SetMode(GameCameraMode::two_dem);
    const SceneObject& topDown = *rigs->Find("Pose2d");
    EXPECT_EQ(RunningTasks(*controller), 1u);
    EXPECT_TRUE(At(halfwayPosition, halfwayRotation, topDown, 0.25f));
    Step(2);
    EXPECT_TRUE(At(halfwayPosition, halfwayRotation, topDown, 0.75f));
    Step();
    EXPECT_TRUE(At(halfwayPosition, halfwayRotation, topDown, 1.0f));
    EXPECT_EQ(RunningTasks(*controller), 1u);
    Step();
    EXPECT_EQ(RunningTasks(*controller), 0u);
}

TEST_F(CameraControllerTest, ADurationOfZeroOrLessEndsAtOnceAndLeavesTheCamera) {
    SetUpRigs();
    const Vec3 startPosition = camera->LocalPosition();
    const Quat startRotation = camera->LocalRotation();
    for (const char* name : {"Zero", "Negative"}) {
        SCOPED_TRACE(name);
        CameraController* controller = Controller(name);
        controller->SetMode(GameCameraMode::two_dem);
        EXPECT_EQ(RunningTasks(*controller), 0u);
        Step(2);
        EXPECT_TRUE(Near(camera->LocalPosition(), startPosition));
        EXPECT_TRUE(Near(camera->LocalRotation(), startRotation));
    }
}

} // namespace
