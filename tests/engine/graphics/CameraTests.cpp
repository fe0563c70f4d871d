/*
 * Tests the camera's mapping between pixels and world space, the choice of the main camera and the
 * refusal of bad settings. Rays through pixels are first checked against directions worked out by
 * hand; then the point conversions and the matrices are checked against those same results, so
 * picking and drawing cannot drift apart. The mapping depends on the screen's size, which is
 * global state, so the fixture resets it around each test. Pixels count from the bottom left, with
 * y going up.
 */
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "tests/support/Near.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

#include <functional>

using namespace furnish;
using namespace furnish::test;

namespace {
class CameraTest : public ::testing::Test {
protected:
    // The size is reset on both sides of a test, so neither an earlier change nor one made here
    // can leak into another test's aspect.
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }

    // Puts the camera on an object of its own in the context's scene. Tests that make several in a
    // loop destroy the owner after each round.
    Camera* MakeCamera(Vec3 position, Vec3 eulerDegrees,
                       CameraProjection projection = CameraProjection::Perspective,
                       const std::string& name = "Camera") {
        SceneObject* object = context.Create(name);
        object->SetLocalPosition(position);
        object->SetLocalEulerAngles(eulerDegrees);
        auto* camera = object->AddComponent<Camera>();
        camera->SetProjection(projection);
        return camera;
    }

    SceneTestContext context;
};

Vec3 Forward(const Camera& camera) {
    return camera.Owner().Forward();
}
} // namespace

TEST_F(CameraTest, CentrePixelRayStartsOnTheNearPlaneAndLooksAlongForward) {
    struct Pose {
        const char* label;
        Vec3 position;
        Vec3 euler;
        Vec3 expectedForward;
    };
    // Looking down by 50 degrees gives a forward of about (0, -0.766, 0.643). The rolled pose must
    // keep the unturned forward, since roll turns the camera around that very axis.
    const Pose poses[] = {
        {"unturned", {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {"turned right", {1, 2, 3}, {0, 90, 0}, {1, 0, 0}},
        {"looking down at the room",
         {0, 8, -6},
         {50, 0, 0},
         {0, -std::sin(glm::radians(50.0f)), std::cos(glm::radians(50.0f))}},
        {"rolled", {0, 0, 0}, {0, 0, 30}, {0, 0, 1}},
    };
    for (const Pose& pose : poses) {
        Camera* camera = MakeCamera(pose.position, pose.euler);
        // (360, 640) is the centre of the default screen of 720 x 1280.
        const Ray ray = camera->ScreenPointToRay({360, 640, 0});
        EXPECT_TRUE(Near(ray.direction, pose.expectedForward)) << pose.label;
        // The ray starts at the near plane, not at the camera: with the default near distance of
        // 0.3 the "turned right" pose starts at (1.3, 2, 3).
        EXPECT_TRUE(Near(ray.origin, pose.position + pose.expectedForward * camera->NearClipPlane()))
            << pose.label;
        Destroy(&camera->Owner());
    }
}

TEST_F(CameraTest, EdgeAndCornerRaysSpanTheFieldOfViewAndTheScreensAspect) {
    // Turned to look along +X, the camera's right is -Z and its up is +Y. A field of view of 90
    // degrees puts the top edge 45 degrees up; the side edges follow the aspect.
    struct Case {
        int width;
        int height;
        Vec3 pixel;
        Vec3 expected; // before normalising
    };
    // 720 / 1280 is 0.5625, the sideways reach at the screen's edge. Pixel (180, 960) lies halfway
    // to the left edge and halfway to the top, so it gives 0.5 up and 0.5 * 0.5625 = 0.28125 along
    // +Z, which is the camera's left.
    const Case cases[] = {
        {720, 1280, {360, 1280, 0}, {1, 1, 0}},
        {720, 1280, {720, 640, 0}, {1, 0, -0.5625f}},
        {720, 1280, {0, 0, 0}, {1, -1, 0.5625f}},
        {720, 1280, {720, 1280, 0}, {1, 1, -0.5625f}},
        {720, 1280, {180, 960, 0}, {1, 0.5f, 0.28125f}},
        {1280, 720, {1280, 360, 0}, {1, 0, -1280.0f / 720.0f}},
    };
    Camera* camera = MakeCamera({0, 1, 0}, {0, 90, 0});
    camera->SetFieldOfView(90);
    for (const Case& c : cases) {
        // The camera is made once and only the screen changes, so the last row also shows that the
        // aspect follows the current size.
        Screen::SetSize(c.width, c.height);
        const Ray ray = camera->ScreenPointToRay(c.pixel);
        EXPECT_TRUE(Near(ray.direction, glm::normalize(c.expected)))
            << c.width << "x" << c.height << " at " << c.pixel.x << "," << c.pixel.y;
    }
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndOffsetAcrossTheVisibleArea) {
    // Straight down from 10 units up: right is +X, up is +Z; size 5 gives 10 units of height
    // and 5.625 of width on a 720 x 1280 screen.
    Camera* camera = MakeCamera({0, 10, 0}, {90, 0, 0}, CameraProjection::Orthographic);
    camera->SetOrthographicSize(5);
    // The near distance is 0.3 by default, so the rays start at a height of 9.7.
    const float planeY = 10 - camera->NearClipPlane();
    const struct {
        Vec3 pixel;
        Vec3 expectedOrigin;
    } cases[] = {
        {{360, 640, 0}, {0, planeY, 0}},
        {{720, 640, 0}, {2.8125f, planeY, 0}},
        {{0, 1280, 0}, {-2.8125f, planeY, 5}},
        {{180, 320, 0}, {-1.40625f, planeY, -2.5f}},
    };
    for (const auto& c : cases) {
        const Ray ray = camera->ScreenPointToRay(c.pixel);
        EXPECT_TRUE(Near(ray.direction, {0, -1, 0})) << c.pixel.x << "," << c.pixel.y;
        EXPECT_TRUE(Near(ray.origin, c.expectedOrigin)) << c.pixel.x << "," << c.pixel.y;
    }
}

TEST_F(CameraTest, WorldToScreenAndScreenToWorldInvertTheRays) {
    const Vec3 pixels[] = {{360, 640, 0}, {0, 0, 0}, {720, 1280, 0}, {100.5f, 1000.25f, 0}, {650, 20, 0}};
    for (CameraProjection projection : {CameraProjection::Perspective, CameraProjection::Orthographic}) {
        // Turned about all three axes, so that a swapped axis or a wrong sign cannot cancel out.
        Camera* camera = MakeCamera({2, 6, -5}, {40, -20, 5}, projection);
        for (const Vec3& pixel : pixels) {
            const Ray ray = camera->ScreenPointToRay(pixel);
            const Vec3 world = ray.GetPoint(7.0f);
            const Vec3 screen = camera->WorldToScreenPoint(world);
            // The depth is measured along forward from the camera's position. It is neither the
            // length along the ray, which is longer for slanted rays, nor the distance from the
            // near plane.
            const float depth = glm::dot(world - camera->Owner().Position(), Forward(*camera));
            EXPECT_TRUE(Near(screen, {pixel.x, pixel.y, depth}, 2e-3f)) << pixel.x << "," << pixel.y;
            EXPECT_TRUE(Near(camera->ScreenToWorldPoint(screen), world, 1e-4f)) << pixel.x << "," << pixel.y;
        }
        const Vec3 behind = camera->Owner().Position() - Forward(*camera) * 3.0f;
        // A point behind the camera is reported with a negative depth, which is how callers can
        // tell it from one in front.
        EXPECT_NEAR(camera->WorldToScreenPoint(behind).z, -3.0f, 1e-4f);
        Destroy(&camera->Owner());
    }
}

TEST_F(CameraTest, MatricesProjectWorldPointsWhereWorldToScreenPointSaysTheyLand) {
    // The GL side draws with these matrices while picking uses the rays; they must agree.
    const Vec3 points[] = {{0, 0, 0}, {1.5f, -0.2f, 2}, {-3, 0.5f, 4}};
    for (CameraProjection projection : {CameraProjection::Perspective, CameraProjection::Orthographic}) {
        Camera* camera = MakeCamera({0, 5, -6}, {35, 10, 0}, projection);
        const Mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
        for (const Vec3& point : points) {
            const Vec4 clip = viewProjection * Vec4(point, 1.0f);
            // Dividing by w gives -1 to 1 across the screen; halving and adding 0.5 turns that
            // into 0 to 1, and the size into pixels. A value of (0, 0) becomes (360, 640).
            const Vec2 pixel = (Vec2(clip) / clip.w * 0.5f + Vec2(0.5f)) * Screen::Size();
            const Vec3 expected = camera->WorldToScreenPoint(point);
            // Only x and y are compared, because the screen point's z is a distance while the clip
            // depth is on another scale.
            EXPECT_TRUE(Near(Vec3(pixel, 0), Vec3(Vec2(expected), 0), 1e-2f)) << point.x << "," << point.y;
        }
        // Points at the near and far distances land on GL's depth range ends.
        const Vec3 position = camera->Owner().Position();
        const Vec4 nearClip =
            viewProjection * Vec4(position + Forward(*camera) * camera->NearClipPlane(), 1.0f);
        const Vec4 farClip =
            viewProjection * Vec4(position + Forward(*camera) * camera->FarClipPlane(), 1.0f);
        // GL's depth runs from -1 at the near plane to 1 at the far plane.
        EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-3f);
        EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-3f);
        Destroy(&camera->Owner());
    }
}

TEST_F(CameraTest, MainIsTheFlaggedCameraOrElseTheFirstActiveOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0}, CameraProjection::Perspective, "First");
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 0}, CameraProjection::Perspective, "Second");
    EXPECT_EQ(Camera::Main(), first);
    second->SetMain(true);
    EXPECT_EQ(Camera::Main(), second);
    second->SetEnabled(false);
    // The flag does not help a disabled camera, so the choice falls back to the first active one.
    EXPECT_EQ(Camera::Main(), first);
    second->SetEnabled(true);
    first->Owner().SetActive(false);
    // An inactive owner takes its camera out of the list, so only the second is left.
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
    second->SetMain(false);
    EXPECT_EQ(Camera::Main(), second);
    Destroy(&second->Owner());
    // The frame lets the destruction take effect before the next check. With the first camera
    // still inactive, none remains.
    context.RunFrames(1);
    EXPECT_EQ(Camera::Main(), nullptr);
    first->Owner().SetActive(true);
    EXPECT_EQ(Camera::Main(), first);
}

TEST_F(CameraTest, OutOfRangeSettingsAreRefusedWithAnErrorNamingTheObject) {
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0}, CameraProjection::Perspective, "GameCamera");
    // Each row wraps its setter in a function so that setters with different parameters can share
    // one table. The angles 0 and 180 are themselves refused, not just values beyond them.
    const struct {
        const char* label;
        std::function<void()> change;
    } cases[] = {
        {"field of view 0",
         [&] {
             camera->SetFieldOfView(0);
         }},
        {"field of view 180",
         [&] {
             camera->SetFieldOfView(180);
         }},
        {"orthographic size 0",
         [&] {
             camera->SetOrthographicSize(0);
         }},
        {"near plane 0",
         [&] {
             camera->SetClipPlanes(0, 10);
         }},
        {"far before near",
         [&] {
             camera->SetClipPlanes(5, 2);
         }},
    };
    for (const auto& c : cases) {
        // A new capture for each row, so an error logged by an earlier row cannot satisfy this
        // one.
        ScopedLogCapture log;
        c.change();
        EXPECT_TRUE(log->Contains(LogLevel::Error, "'GameCamera'")) << c.label;
    }
    // A refused change must leave the old value in place. Exact comparison is right here because
    // these are the untouched defaults.
    EXPECT_EQ(camera->FieldOfView(), 60.0f);
    EXPECT_EQ(camera->OrthographicSize(), 5.0f);
    EXPECT_EQ(camera->NearClipPlane(), 0.3f);
    EXPECT_EQ(camera->FarClipPlane(), 1000.0f);

    ScopedLogCapture log;
    Screen::SetSize(0, 1280);
    // The screen belongs to no object, so its message gives the refused size instead of a name.
    EXPECT_TRUE(log->Contains(LogLevel::Error, "0 x 1280"));
    EXPECT_EQ(Screen::Width(), Screen::DEFAULT_WIDTH);
}
