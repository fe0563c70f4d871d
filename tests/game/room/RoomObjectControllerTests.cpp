/*
 * Checks what a room's controller derives from its contents: the x and z limits, the box of a
 * floor cell, and the floor point a pointer ray stands for. Each limit is the greatest world
 * coordinate among the active wall markers less 0.1, worked out at the first read and kept from
 * then on. The cell box, by contrast, follows the scene at each call. Tests therefore place their
 * walls before they read a limit or cast a ray.
 */
#include "game/room/RoomObjectController.h"

#include "RoomTestContext.h"
#include "engine/graphics/MeshRenderer.h"
#include "game/room/FloorCreater.h"
#include "game/room/RoomDesignObject.h"
#include "game/room/WallObject.h"
#include "tests/support/Near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace furnish;
using namespace furnish::test;

namespace {
// The limit of a room without active markers. It is lowest(), not min(), because min() for a float
// is the smallest positive normal value and would beat negative coordinates.
constexpr float LOWEST = std::numeric_limits<float>::lowest();

class RoomObjectControllerTest : public ::testing::Test {
protected:
    RoomObjectControllerTest() {
        room = context.Create("Room");
        controller = room->AddComponent<RoomObjectController>();
    }
    // Adds a bare wall marker without a collider, unlike the context's AddWall, which makes a
    // solid box without a marker. The position is local to the parent, which is the fixture's room
    // unless another is given.
    SceneObject* AddWall(const char* name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject* wall = context.Create(name, parent ? parent : room);
        wall->SetLocalPosition(position);
        wall->AddComponent<WallObject>();
        return wall;
    }
    RoomTestContext context;
    SceneObject* room;
    RoomObjectController* controller;
};
} // namespace

TEST_F(RoomObjectControllerTest, LimitsTakeTheGreatestActiveMarkerOnEachAxis) {
    struct Case {
        const char* what;
        std::vector<Vec3> active;
        std::vector<Vec3> inactive;
        float maxX, maxZ;
    };
    // The two axes are weighed apart, so they may take their limits from different markers. In the
    // second case x is the greatest of 5, 6 and 0, less 0.1, giving 5.9, while z is the greatest
    // of 0, 0 and 2, giving 1.9. The 0.1 is subtracted whatever the sign, so -5 becomes -5.1.
    const Case cases[] = {
        {"one marker per wall, each weighed on both axes", {{0, 1, 5}, {5, 1, 0}}, {}, 4.9f, 4.9f},
        {"two markers on one wall: the greater wins", {{5, 1, 0}, {6, 1, 0}, {0, 1, 2}}, {}, 5.9f, 1.9f},
        {"a left-hand marker never lowers the limit", {{-5, 1, 0}, {5, 1, 0}, {0, 1, 3}}, {}, 4.9f, 2.9f},
        {"only negative markers", {{-5, 1, -2}}, {}, -5.1f, -2.1f},
        {"inactive markers do not count", {{2, 1, 2}}, {{9, 1, 9}}, 1.9f, 1.9f},
        {"no active marker keeps the lowest float", {}, {{9, 1, 9}}, LOWEST, LOWEST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own room, since a controller keeps the limits of its first read.
        SceneObject* fresh = context.Create("Room");
        auto* limits = fresh->AddComponent<RoomObjectController>();
        for (Vec3 position : c.active) {
            AddWall("Wall", position, fresh);
        }
        for (Vec3 position : c.inactive) {
            AddWall("Hidden", position, fresh)->SetActive(false);
        }
        EXPECT_FLOAT_EQ(limits->MaxX(), c.maxX);
        EXPECT_FLOAT_EQ(limits->MaxZ(), c.maxZ);
    }
}

TEST_F(RoomObjectControllerTest, LimitsUseWorldPositionsAndTheRootsOwnMarker) {
    room->SetLocalPosition({10, 0, 20});
    room->AddComponent<WallObject>(); // the root's own marker at (10, 0, 20)
    SceneObject* wing = context.Create("Wing", room);
    // The wing stands at world x = 11, which puts Deep at 13. The x limit thus comes from Deep, 13
    // - 0.1, and the z limit from the root's own marker, 20 - 0.1. Local positions would give
    // other numbers on both axes.
    wing->SetLocalPosition({1, 0, 0});
    AddWall("Deep", {2, 0, -30}, wing); // world (13, 0, -10)
    EXPECT_FLOAT_EQ(controller->MaxX(), 12.9f);
    EXPECT_FLOAT_EQ(controller->MaxZ(), 19.9f);
}

TEST_F(RoomObjectControllerTest, LimitsAreWorkedOutOnceAtTheFirstReadOfEither) {
    SceneObject* right = AddWall("Right", {5, 1, 0});
    AddWall("Back", {0, 1, 4});
    SceneObject* later = AddWall("Later", {8, 1, 8});
    later->SetActive(false);

    EXPECT_FLOAT_EQ(controller->MaxZ(), 3.9f); // z first: both limits are cached now
    right->SetLocalPosition({1, 1, 1});
    later->SetActive(true);
    // A fresh calculation would now find this marker and give 19.9 on both axes. The old 4.9 and
    // 3.9 show that reading z alone had already fixed x from the right wall at 5.
    AddWall("Added", {20, 1, 20});
    EXPECT_FLOAT_EQ(controller->MaxX(), 4.9f);
    EXPECT_FLOAT_EQ(controller->MaxZ(), 3.9f);
}

TEST_F(RoomObjectControllerTest, FloorCellBoundsFollowTheCellsCurrentPose) {
    SceneObject* loaded = context.Instantiate("Room");
    ASSERT_NE(loaded, nullptr);
    const auto* roomController = loaded->GetComponent<RoomObjectController>();
    SceneObject* cell = loaded->Find("FloorCell");
    const AxisBox first = roomController->FloorCellBounds();
    EXPECT_EQ(first.center, Vec3(1, 0, 2));
    EXPECT_EQ(first.Size(), Vec3(0.5f, 0.02f, 0.5f));

    cell->SetLocalPosition({3, 0, 4});
    // Turned by 45 degrees, a square of side 0.5 spans 0.5 * cos 45 + 0.5 * sin 45, about 0.707,
    // along x. The room's move on the next line adds 1 to the height, so the box has to take in
    // the cell's own pose and its parent's.
    cell->SetLocalEulerAngles({0, 45, 0});
    loaded->SetLocalPosition({0, 1, 0});
    const AxisBox moved = roomController->FloorCellBounds();
    EXPECT_NEAR(moved.center.x, 3.0f, 1e-5f);
    EXPECT_NEAR(moved.center.y, 1.0f, 1e-5f);
    EXPECT_NEAR(moved.center.z, 4.0f, 1e-5f);
    EXPECT_NEAR(moved.Size().x, 0.5f * std::sqrt(2.0f), 1e-5f); // the turned square's axis box
    EXPECT_EQ(moved, loaded->Find("Floor")->GetComponent<FloorCreater>()->FloorCellBounds());
}

// The box depends on a chain of three parts: the floor grid, its cell object and that object's
// mesh renderer. A break at any of them gives the default box and an error naming the object
// concerned, so callers get a value in each case.
TEST_F(RoomObjectControllerTest, MissingFloorPartsAreReportedWithTheirPath) {
    ScopedLogCapture log;
    EXPECT_EQ(controller->FloorCellBounds(), AxisBox{});
    EXPECT_TRUE(log->Contains(LogLevel::Error, "room 'Room' has no floor grid"));
    const auto* unwired = context.Create("Floor", room)->AddComponent<FloorCreater>();
    EXPECT_EQ(unwired->FloorCellBounds(), AxisBox{});
    EXPECT_TRUE(log->Contains(LogLevel::Error, "floor grid 'Room/Floor' has no floor cell object"));

    SceneObject* loaded = context.Instantiate("Room");
    ASSERT_NE(loaded, nullptr);
    Destroy(loaded->Find("FloorCell")->GetComponent<MeshRenderer>());
    context.RunFrames();
    EXPECT_EQ(loaded->GetComponent<RoomObjectController>()->FloorCellBounds(), AxisBox{});
    EXPECT_TRUE(log->Contains(LogLevel::Error, "floor cell object 'Room/FloorCell' has no mesh renderer"));
}

TEST_F(RoomObjectControllerTest, RoomTemplateLoadsWithItsLimitsAndDesigns) {
    SceneObject* loaded = context.Instantiate("Room");
    ASSERT_NE(loaded, nullptr);
    const auto* roomController = loaded->GetComponent<RoomObjectController>();
    EXPECT_FLOAT_EQ(roomController->MaxX(), 2.9f);
    EXPECT_FLOAT_EQ(roomController->MaxZ(), 2.4f);

    std::vector<RoomDesignObject*> designs;
    loaded->GetComponentsInChildren(designs, Inactive::Include);
    ASSERT_EQ(designs.size(), 2u);
    EXPECT_EQ(designs[0]->Icon().Name(), "Icon_Wood");
    EXPECT_EQ(designs[1]->Icon().Name(), "Icon_Marble");
}

TEST_F(RoomObjectControllerTest, APointerRayMissingTheFloorMeetsTheRoomWhereItLeavesIt) {
    // Walls put MaxX at 2.9 and MaxZ at 2.4; the floor's top is at 0, from x = -3 to 2.9 and
    // z = -4 to 2.4.
    AddWall("WallRight", {3.0f, 1, 0});
    AddWall("WallBack", {0, 1, 2.5f});
    SceneObject* floor = context.Create("FloorSurface", room);
    floor->SetLayer(PhysicsLayers::LayerFromName("Floor"));
    floor->SetPosition({-0.05f, -0.5f, -0.8f});
    floor->AddComponent<BoxCollider>()->SetSize({5.9f, 1, 6.4f});
    // Neither another layer's collider nor a trigger on the floor layer counts as floor.
    context.Create("Rug", room)->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    // This cube reaches from -10 to 10 on each axis and so encloses the eye used below. If
    // triggers counted as floor, it would change the expected points.
    SceneObject* sensor = context.Create("Sensor", room);
    sensor->SetLayer(PhysicsLayers::LayerFromName("Floor"));
    BoxCollider* trigger = sensor->AddComponent<BoxCollider>();
    trigger->SetSize({20, 20, 20});
    trigger->SetIsTrigger(true);

    struct Case {
        const char* name;
        Ray ray;
        std::optional<Vec3> expected;
    };
    // With unscaled directions, the first ray reaches z = 2.4 at (1, 5, 2.4) before it reaches x =
    // 2.9, and the point drops to floor height. The second meets x = 2.9 at (2.9, 3, -2) while
    // still above the floor, and drops likewise. The third comes down to height 0 at (-5, 0, -5),
    // which is clamped to the floor's corner at (-3, 0, -4). The last one climbs and moves away
    // from both limits, so it gives no point.
    const Vec3 eye{0, 5, -6};
    const Case cases[] = {
        {"over the back wall: the wall's foot below the finger",
         {eye, glm::normalize(Vec3{1, 0, 8.4f})},
         Vec3{1, 0, 2.4f}},
        {"over the right wall", {eye, glm::normalize(Vec3{2.9f, -2, 4})}, Vec3{2.9f, 0, -2}},
        {"down beside the floor: its nearest edge", {eye, glm::normalize(Vec3{-5, -5, 1})}, Vec3{-3, 0, -4}},
        {"up and away from both walls: nowhere", {eye, glm::normalize(Vec3{-1, 1, 0})}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Vec3> point = controller->FloorPointAlong(c.ray);
        // Past this check both optionals are filled or both are empty, so testing the point alone
        // is enough before reading the expected value.
        ASSERT_EQ(point.has_value(), c.expected.has_value());
        if (point) {
            EXPECT_TRUE(Near(*point, *c.expected, 1e-4f)) << point->x << "," << point->y << "," << point->z;
        }
    }
}
