#include "game/room/DimensionsCellWall.h"

#include "RoomTestContext.h"
#include "game/room/PlacementCellWall.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

// Wall contact through real trigger notifications: the fixture's wall cells are 0.5-unit
// trigger cubes, the walls solid boxes, and the physics step of each frame tells the cells.
namespace {
class DimensionsCellWallTest : public ::testing::Test {
protected:
    // A wall footprint of columns x 1 cells centred on the origin.
    DimensionsCellWall* Footprint(int columns) {
        SceneObject* object = context.Instantiate("DimensionsCell_Object_Wall", context.Create("Item"));
        auto* footprint = object ? object->GetComponent<DimensionsCellWall>() : nullptr;
        if (footprint) {
            footprint->SetBounds(AxisBox::FromCenterSize(Vec3(0.0f), Vec3(0.5f * columns, 1, 0.5f)));
        }
        return footprint;
    }
    static PlacementCellWall* WallCell(const DimensionsCellWall& footprint, std::size_t index) {
        return dynamic_cast<PlacementCellWall*>(footprint.ConnectionPlacements()[index].Get());
    }
    RoomTestContext context;
};
} // namespace

TEST_F(DimensionsCellWallTest, OnTheWallOnlyWhenEveryCellTouchesOne) {
    DimensionsCellWall* footprint = Footprint(2); // cells centred at x = -0.25 and 0.25, z = 0
    ASSERT_NE(footprint, nullptr);
    context.RunFrames();
    EXPECT_FALSE(footprint->IsOnWall()); // no wall anywhere

    // A wall along z = 0.75 whose face touches the right cell only.
    SceneObject* wall = context.AddWall("Wall", {0.75f, 0, 0.75f}, {1.0f, 2, 1});
    context.RunFrames();
    EXPECT_TRUE(WallCell(*footprint, 1)->IsOnWall());
    EXPECT_FALSE(WallCell(*footprint, 0)->IsOnWall());
    EXPECT_FALSE(footprint->IsOnWall());

    wall->GetComponent<BoxCollider>()->SetSize({3.0f, 2, 1}); // now along both cells
    context.RunFrames();
    EXPECT_TRUE(footprint->IsOnWall());
}

TEST_F(DimensionsCellWallTest, TheLatestNotificationWins) {
    DimensionsCellWall* footprint = Footprint(1);
    ASSERT_NE(footprint, nullptr);
    SceneObject* first = context.AddWall("Back", {0, 0, 0.75f}, {2, 2, 1});
    context.RunFrames();
    ASSERT_TRUE(footprint->IsOnWall());

    // A second wall comes and goes: its leave clears the flag although the first still touches.
    SceneObject* second = context.AddWall("Side", {0.75f, 0, 0}, {1, 2, 2});
    context.RunFrames();
    EXPECT_TRUE(footprint->IsOnWall());
    second->SetActive(false);
    context.RunFrames();
    EXPECT_FALSE(footprint->IsOnWall());

    // Leaving one wall and meeting another within one step keeps contact: leaves come first.
    first->SetLocalPosition({0, 0, 5});
    context.AddWall("Front", {0, 0, -0.75f}, {2, 2, 1});
    context.RunFrames();
    EXPECT_TRUE(footprint->IsOnWall());
}

TEST_F(DimensionsCellWallTest, AnEmptyFootprintIsOnTheWall) {
    DimensionsCellWall* footprint = Footprint(0);
    ASSERT_NE(footprint, nullptr);
    ASSERT_TRUE(footprint->ConnectionPlacements().empty());
    EXPECT_TRUE(footprint->IsOnWall());
}

TEST_F(DimensionsCellWallTest, ACellThatCannotSenseAWallCountsAsOffTheWall) {
    ScopedLogCapture log;
    SceneObject* object = context.Instantiate("DimensionsCell_PlainCells_Wall", context.Create("Item"));
    ASSERT_NE(object, nullptr);
    auto* footprint = object->GetComponent<DimensionsCellWall>();
    footprint->SetBounds(AxisBox::FromCenterSize(Vec3(0.0f), Vec3(0.5f, 1, 0.5f)));
    ASSERT_EQ(footprint->ConnectionPlacements().size(), 1u);
    EXPECT_FALSE(footprint->IsOnWall());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "holds a cell that is not a wall cell"));
}
