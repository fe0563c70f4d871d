/*
 * Checks how a cell keeps the items that claim it and how a cell finds the group it belongs to.
 * Claims form a list in the order they were made, and the item reported as placed is the one in
 * the last entry, so a release can hand the cell back to an earlier claimant. Groups are marker
 * components, searched for from the cell's own object towards the root.
 */
#include "game/room/PlacementCell.h"

#include "game/interiors/InteriorObjectController.h"
#include "game/room/ConnectingCellsParent.h"
#include "game/room/ConnectingCellsParentFloor.h"
#include "game/room/ConnectingCellsParentFloorIgnore.h"
#include "game/room/PlacementCellFloorWall.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace furnish;
using namespace furnish::test;

namespace {
class PlacementCellTest : public ::testing::Test {
protected:
    PlacementCellTest() {
        cell = context.Create("Cell")->AddComponent<PlacementCell>();
        sofa = context.Create("Sofa")->AddComponent<InteriorObjectController>();
        lamp = context.Create("Lamp")->AddComponent<InteriorObjectController>();
    }
    // Turns the claim references into plain pointers in list order, so a test can compare order
    // and repeats with a literal list.
    std::vector<InteriorObjectController*> Listed() const {
        std::vector<InteriorObjectController*> items;
        for (const Ref<InteriorObjectController>& entry : cell->PlacedObjects()) {
            items.push_back(entry.Get());
        }
        return items;
    }
    SceneTestContext context;
    PlacementCell* cell;
    InteriorObjectController* sofa;
    InteriorObjectController* lamp;
};
} // namespace

TEST_F(PlacementCellTest, ReleasingFreesOnlyWhatTheReleasingItemHolds) {
    EXPECT_EQ(cell->PlacedObject(), nullptr);
    EXPECT_TRUE(cell->PlacedObjects().empty());

    cell->Claim(*sofa);
    cell->Claim(*lamp);
    EXPECT_EQ(cell->PlacedObject(), lamp);
    EXPECT_EQ(Listed(), (std::vector<InteriorObjectController*>{sofa, lamp}));

    cell->Release(*lamp);
    EXPECT_EQ(cell->PlacedObject(), sofa); // the sofa still stands there
    EXPECT_EQ(Listed(), (std::vector<InteriorObjectController*>{sofa}));

    // The first claimant leaving keeps the latest one.
    cell->Claim(*lamp);
    cell->Release(*sofa);
    EXPECT_EQ(cell->PlacedObject(), lamp);
    cell->Release(*lamp);
    EXPECT_EQ(cell->PlacedObject(), nullptr);
    EXPECT_TRUE(cell->PlacedObjects().empty());
}

// Claims of sofa, lamp, sofa become lamp, sofa after one release. Dropping the latest entry
// instead would leave sofa, lamp and make the lamp the placed item.
TEST_F(PlacementCellTest, ReleaseTakesTheFirstOfAnItemsClaims) {
    cell->Claim(*sofa);
    cell->Claim(*lamp);
    cell->Claim(*sofa);

    cell->Release(*sofa); // the sofa's first entry goes, not its latest
    EXPECT_EQ(cell->PlacedObject(), sofa);
    EXPECT_EQ(Listed(), (std::vector<InteriorObjectController*>{lamp, sofa}));

    InteriorObjectController* vase = context.Create("Vase")->AddComponent<InteriorObjectController>();
    cell->Release(*vase); // not listed: nothing changes
    EXPECT_EQ(cell->PlacedObject(), sofa);
    EXPECT_EQ(Listed(), (std::vector<InteriorObjectController*>{lamp, sofa}));
}

TEST_F(PlacementCellTest, ADestroyedClaimantReadsAsNone) {
    cell->Claim(*sofa);
    // Nobody releases the claim here: the entry stays in the list, which keeps its size of 1, and
    // its reference reads as empty. Code that walks the list must therefore check an entry before
    // using it.
    Destroy(&sofa->Owner());
    context.RunFrames();
    EXPECT_EQ(cell->PlacedObject(), nullptr);
    ASSERT_EQ(cell->PlacedObjects().size(), 1u);
    EXPECT_FALSE(cell->PlacedObjects().front());
}

TEST(ConnectingCellsParent, AGroupIsTheNearestMarkerOnTheCellOrAbove) {
    SceneTestContext context;
    // Room and Floor both carry a marker above the deep cell, so the result tells the nearest
    // marker from the topmost one.
    SceneObject* room = context.Create("Room");
    room->AddComponent<ConnectingCellsParent>();
    SceneObject* floor = context.Create("Floor", room);
    auto* floorGroup = floor->AddComponent<ConnectingCellsParentFloor>();
    SceneObject* row = context.Create("Row", floor);
    auto* deep = context.Create("Cell", row)->AddComponent<PlacementCellFloorWall>();
    SceneObject* strip = context.Create("Strip", room);
    auto* own = strip->AddComponent<PlacementCell>();
    auto* ignored = strip->AddComponent<ConnectingCellsParentFloorIgnore>();
    // No parent and no marker, so the search runs out and gives null.
    auto* loose = context.Create("Loose")->AddComponent<PlacementCell>();

    EXPECT_EQ(ConnectingCellsParent::Of(*deep), floorGroup); // skips the row, stops before the room
    EXPECT_EQ(ConnectingCellsParent::Of(*own), ignored);     // a marker on the cell's own object
    EXPECT_EQ(ConnectingCellsParent::Of(*loose), nullptr);
    floor->SetActive(false); // a hidden group is still the cell's group
    EXPECT_EQ(ConnectingCellsParent::Of(*deep), floorGroup);
}
