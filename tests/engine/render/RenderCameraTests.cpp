/*
 * Checks the camera's conversions between world space and screen pixels, in both directions. Fixed
 * points pin down the axis conventions of an unrotated camera, then a parameterized round trip
 * projects world points to pixels and casts rays back through them, once per projection kind. A
 * last case replaces the computed matrices with supplied ones.
 */
#include "engine/render/RenderCamera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace furnish {
namespace {

constexpr Vec2 SCREEN(720.0f, 1280.0f);

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
    }
}

TEST(RenderCamera, UnrotatedCameraLooksAlongPlusZWithXToTheRight) {
    RenderCamera camera;
    const Vec3 ahead = camera.WorldToScreenPoint(Vec3(0.0f, 0.0f, 5.0f), SCREEN);
    EXPECT_NEAR(ahead.x, SCREEN.x * 0.5f, 1e-3f);
    EXPECT_NEAR(ahead.y, SCREEN.y * 0.5f, 1e-3f);
    // The returned z is the distance ahead in world units, not a 0 to 1 depth value.
    EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
    EXPECT_GT(camera.WorldToScreenPoint(Vec3(1.0f, 0.0f, 5.0f), SCREEN).x, SCREEN.x * 0.5f);
    // Screen y grows upwards, so a higher world point gets a larger y.
    EXPECT_GT(camera.WorldToScreenPoint(Vec3(0.0f, 1.0f, 5.0f), SCREEN).y, SCREEN.y * 0.5f);
}

struct CameraCase {
    const char* name;
    ProjectionKind projection;
    Vec3 rotationDegrees;
};

class ScreenRays : public ::testing::TestWithParam<CameraCase> {};

// A ray through a pixel must pass through every world point drawn at that pixel.
TEST_P(ScreenRays, RayThroughAProjectedPointHitsIt) {
    RenderCamera camera;
    camera.position = Vec3(1.0f, 6.0f, -4.0f);
    camera.rotation = QuatFromEulerDegrees(GetParam().rotationDegrees);
    camera.projection = GetParam().projection;
    const Vec3 forward = camera.rotation * Vec3(0.0f, 0.0f, 1.0f);
    for (Vec3 offset : {Vec3(0.0f), Vec3(1.5f, -0.5f, 0.3f), Vec3(-2.0f, 1.0f, 1.0f)}) {
        // Offsets are shorter than 2.5, so each point stays at least 3.5 in front of the camera.
        const Vec3 point = camera.position + forward * 6.0f + offset;
        const Vec3 screen = camera.WorldToScreenPoint(point, SCREEN);
        const WorldRay ray = camera.ScreenPointToRay(Vec2(screen), SCREEN);
        // The dot product is the distance along the ray only because the direction has unit
        // length, which is checked below.
        const float along = glm::dot(point - ray.origin, ray.direction);
        ExpectNear(ray.origin + ray.direction * along, point, 2e-3f);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Projections, ScreenRays,
    ::testing::Values(CameraCase{"Perspective", ProjectionKind::Perspective, Vec3(50, 20, 0)},
                      CameraCase{"TopDown", ProjectionKind::Orthographic, Vec3(90, 0, 0)}),
    [](const ::testing::TestParamInfo<CameraCase>& camera) { return camera.param.name; });

TEST(RenderCamera, ExplicitMatricesAreUsedAsGiven) {
    RenderCamera camera;
    camera.useExplicitMatrices = true;
    camera.explicitView = glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, -3.0f));
    // Not a usable projection, so a match shows that the aspect of 0.5 is ignored.
    camera.explicitProjection = Mat4(2.0f);
    EXPECT_EQ(camera.ViewMatrix(), camera.explicitView);
    EXPECT_EQ(camera.ProjectionMatrix(0.5f), camera.explicitProjection);
    // The position comes from inverting the view: shifting the world by -3 puts the eye at +3.
    ExpectNear(camera.WorldPosition(), Vec3(0.0f, 0.0f, 3.0f), 1e-5f);
}

} // namespace
} // namespace furnish
