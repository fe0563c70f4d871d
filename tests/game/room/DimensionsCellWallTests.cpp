#include "game/room/DimensionsCellWall.h"

#include "RoomTestContext.h"
#include "game/room/PlacementCellWall.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

// Wall contact through real physics: the fixture's wall cells are 0.5-unit trigger cubes, the
// walls solid boxes, and a cell touches a wall when its cube overlaps one where it stands now.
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
    EXPECT_FALSE(footprint->IsOnWall()); // no wall anywhere

    // A wall along z = 0.75 whose face touches the right cell only.
    SceneObject* wall = context.AddWall("Wall", {0.75f, 0, 0.75f}, {1.0f, 2, 1});
    EXPECT_TRUE(WallCell(*footprint, 1)->IsOnWall());
    EXPECT_FALSE(WallCell(*footprint, 0)->IsOnWall());
    EXPECT_FALSE(footprint->IsOnWall());

    wall->GetComponent<BoxCollider>()->SetSize({3.0f, 2, 1}); // now along both cells
    EXPECT_TRUE(footprint->IsOnWall());
}

TEST_F(DimensionsCellWallTest, ContactIsThatOfThePoseNowWithoutWaitingForAFrame) {
    DimensionsCellWall* footprint = Footprint(1);
    ASSERT_NE(footprint, nullptr);
    SceneObject* back = context.AddWall("Back", {0, 0, 0.75f}, {2, 2, 1});
    EXPECT_TRUE(footprint->IsOnWall()); // no frame has run since the wall came

    // A second wall that comes and goes changes nothing while the first still touches.
    SceneObject* side = context.AddWall("Side", {0.75f, 0, 0}, {1, 2, 2});
    EXPECT_TRUE(footprint->IsOnWall());
    side->SetActive(false);
    EXPECT_TRUE(footprint->IsOnWall());

    // Moving the item off the wall ends the contact at once, and back on restores it.
    SceneObject& item = *footprint->Owner().Parent();
    item.SetPosition({0, 0, -1});
    EXPECT_FALSE(footprint->IsOnWall());
    item.SetPosition({0, 0, 0});
    EXPECT_TRUE(footprint->IsOnWall());
    back->SetActive(false);
    EXPECT_FALSE(footprint->IsOnWall());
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
