// Where a pose must stand to frame a room: every corner inside the free part
// of the screen, as close as that allows, at any screen shape.

#include "game/gameplay/CameraFraming.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace furnish;

namespace {
// The corner's normalised device coordinates seen from a camera at `position` with `rotation`.
Vec2 Projected(Vec3 corner, Vec3 position, Quat rotation, float fieldOfView, float aspect) {
    const Vec3 relative = corner - position;
    const float depth = glm::dot(relative, rotation * Vec3(0.0f, 0.0f, 1.0f));
    const float tanY = std::tan(glm::radians(fieldOfView) * 0.5f);
    return {glm::dot(relative, rotation * Vec3(1.0f, 0.0f, 0.0f)) / (depth * tanY * aspect),
            glm::dot(relative, rotation * Vec3(0.0f, 1.0f, 0.0f)) / (depth * tanY)};
}
} // namespace

TEST(CameraFramingTest, EveryCornerLandsInTheFreeAreaAndANarrowerScreenStandsFarther) {
    // A room four metres square with walls of two and a half, seen diagonally and from straight above.
    const AxisBox room = AxisBox::FromMinMax(Vec3(-2.0f, 0.0f, -2.0f), Vec3(2.0f, 2.5f, 2.0f));
    const Vec4 free(-0.94f, 0.94f, -0.5f, 0.75f); // a bar at the top, buttons at the bottom
    struct Case {
        const char* view;
        Quat rotation;
    };
    const std::array<Case, 2> views = {{{"perspective", QuatFromEulerDegrees(Vec3(48.0f, 45.0f, 0.0f))},
                                        {"top", QuatFromEulerDegrees(Vec3(90.0f, 0.0f, 0.0f))}}};
    for (const Case& view : views) {
        float previousDistance = 0.0f;
        float widestDistance = 0.0f;
        for (const float aspect : {4.0f / 3.0f, 3.0f / 4.0f, 9.0f / 16.0f, 9.0f / 21.0f}) {
            const std::optional<Vec3> position =
                CameraFraming::FramingPosition(room, view.rotation, 60.0f, aspect, 0.3f, free);
            ASSERT_TRUE(position) << view.view << " at " << aspect;
            float lowest = 1.0f;
            float highest = -1.0f;
            for (int index = 0; index < 8; ++index) {
                const Vec3 corner((index & 1) ? 2.0f : -2.0f, (index & 2) ? 2.5f : 0.0f,
                                  (index & 4) ? 2.0f : -2.0f);
                const Vec2 ndc = Projected(corner, *position, view.rotation, 60.0f, aspect);
                EXPECT_GE(ndc.x, free.x - 1e-3f) << view.view << " at " << aspect;
                EXPECT_LE(ndc.x, free.y + 1e-3f) << view.view << " at " << aspect;
                EXPECT_GE(ndc.y, free.z - 1e-3f) << view.view << " at " << aspect;
                EXPECT_LE(ndc.y, free.w + 1e-3f) << view.view << " at " << aspect;
                lowest = std::min(lowest, ndc.y);
                highest = std::max(highest, ndc.y);
            }
            // As close as it can be: on a wide screen the room spans the free area's height.
            if (aspect > 1.0f) {
                EXPECT_NEAR(highest - lowest, free.w - free.z, 0.02f) << view.view;
            }
            const float distance = glm::length(*position - room.center);
            EXPECT_GE(distance, previousDistance - 1e-3f)
                << view.view << ": a narrower screen never stands closer";
            previousDistance = distance;
            widestDistance = widestDistance > 0.0f ? widestDistance : distance;
        }
        EXPECT_GT(previousDistance, widestDistance * 1.2f) << view.view << ": 9:21 stands well back of 4:3";
    }
    // No free area at all frames nothing.
    EXPECT_FALSE(
        CameraFraming::FramingPosition(room, views[0].rotation, 60.0f, 0.5f, 0.3f, Vec4(0.2f, 0.1f, -1, 1)));
}
