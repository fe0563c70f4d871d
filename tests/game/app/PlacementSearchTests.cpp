// The placement search over the interiors' game scene: what it finds is what
// the item itself accepts and what a release then claims, it covers every
// position of the grid, finds the only free place or none, and ranks spots as
// documented (packed into corners, tops for general items, the spawn point
// left free, wall items against the walls).

#include "game/app/PlacementSearch.h"
#include "game/interiors/InteriorObjectFloorCarpetController.h"
#include "game/interiors/InteriorObjectFloorController.h"
#include "game/interiors/InteriorObjectGeneralController.h"
#include "game/interiors/InteriorObjectWallController.h"

#include "tests/game/interiors/InteriorsTestContext.h"

#include <gtest/gtest.h>

#include <set>

using namespace furnish;
using namespace furnish::test;

namespace {

using General = InteriorObjectGeneralController;
using Floor = InteriorObjectFloorController;
using Carpet = InteriorObjectFloorCarpetController;
using Wall = InteriorObjectWallController;

const Vec3 TWO_BY_TWO{1, 1, 1};
const Vec3 ONE_BY_ONE{0.5f, 0.5f, 0.5f};

class PlacementSearchTest : public ::testing::Test {
protected:
    // An activated item of the kind, lifted over the middle of the room.
    template <typename Kind>
    Kind* Lifted(const char* name, Vec3 size, int topCellsX = 0, int topCellsZ = 0) {
        Kind* item = context.AddItem<Kind>(name, size, topCellsX, topCellsZ);
        item->Activate();
        context.Lift(*item, {0.1f, 0, 0.1f});
        EXPECT_TRUE(item->IsDragging());
        return item;
    }
    // An item of the kind dropped at a spot that must be valid.
    template <typename Kind>
    Kind* Placed(const char* name, Vec3 size, Vec3 spot, int topCellsX = 0, int topCellsZ = 0) {
        Kind* item = context.AddItem<Kind>(name, size, topCellsX, topCellsZ);
        item->Activate();
        context.Drop(*item, spot);
        EXPECT_TRUE(item->LastSucessfullCells().has_value()) << name << " could not be placed";
        return item;
    }
    // The floor cells below the world points.
    std::set<const PlacementCell*> CellsBelow(std::initializer_list<Vec3> points,
                                              const char* layer = "ConnectingSurfaceFloor") const {
        std::set<const PlacementCell*> cells;
        for (const Vec3 point : points) {
            cells.insert(context.CellBelow(point, layer));
        }
        return cells;
    }
    static std::set<const PlacementCell*> Cells(const std::vector<Ref<PlacementCell>>& cells) {
        std::set<const PlacementCell*> found;
        for (const Ref<PlacementCell>& cell : cells) {
            found.insert(cell.Get());
        }
        return found;
    }

    InteriorsTestContext context;
};

TEST_F(PlacementSearchTest, CoversEveryGridPositionWithSpotsTheItemAcceptsAndAReleaseClaims) {
    context.AddFloor(); // 12 x 16 cells
    Floor* bed = Lifted<Floor>("Bed", TWO_BY_TWO);
    PlacementSearch search(*bed);
    const std::vector<PlacementSpot> spots = search.FindSpots();
    // A 2 x 2 footprint fits at 11 x 15 positions, each found once.
    ASSERT_EQ(spots.size(), 11u * 15u);
    std::set<std::set<const PlacementCell*>> distinct;
    for (const PlacementSpot& spot : spots) {
        EXPECT_EQ(spot.cells.size(), 4u);
        distinct.insert(Cells(spot.cells));
    }
    EXPECT_EQ(distinct.size(), spots.size());
    for (const PlacementSpot& spot : {spots[7], spots[80], spots.back()}) {
        EXPECT_TRUE(search.Evaluate(spot.pointerPosition));
        EXPECT_TRUE(Near(bed->Owner().Position(), spot.itemPosition));
    }

    // A finger whose lifted point lies past the floor is judged as a drag there is: the item
    // waits at the floor's edge, off the grid.
    const Vec3 offFloor = context.camera->WorldToScreenPoint({-4.4f, 0, 0});
    EXPECT_FALSE(search.Evaluate(Vec2(offFloor.x, offFloor.y) - bed->FingerOffset()));
    EXPECT_NEAR(bed->Owner().Position().x, -4.0f, 1e-4f);

    // The best spot is where the search leaves the item, so a release claims its cells.
    const std::optional<PlacementSpot> best = search.FindBest();
    ASSERT_TRUE(best.has_value());
    context.ReleaseAt(*bed, best->pointerPosition);
    ASSERT_TRUE(bed->LastSucessfullCells().has_value());
    EXPECT_EQ(Cells(*bed->LastSucessfullCells()), Cells(best->cells));
}

TEST_F(PlacementSearchTest, PacksIntoTheBackRightCornerOfAnEmptyRoom) {
    context.AddFloor();
    const std::optional<PlacementSpot> best = PlacementSearch(*Lifted<Floor>("Bed", TWO_BY_TWO)).FindBest();
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->contact, 4);
    EXPECT_EQ(Cells(best->cells),
              CellsBelow({{2.75f, 0, 3.75f}, {2.25f, 0, 3.75f}, {2.75f, 0, 3.25f}, {2.25f, 0, 3.25f}}));
}

TEST_F(PlacementSearchTest, FindsTheOnlyFreePlaceOrNone) {
    context.AddFloorGroup("Floor", 0.0f, 0.0f, 4, 2); // x in [0, 2], z in [0, 1]
    Placed<Floor>("Sofa", TWO_BY_TWO, {0.6f, 0, 0.6f});
    Floor* chair = Lifted<Floor>("Chair", TWO_BY_TWO);
    const std::vector<PlacementSpot> spots = PlacementSearch(*chair).FindSpots();
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(Cells(spots.front().cells),
              CellsBelow({{1.25f, 0, 0.25f}, {1.75f, 0, 0.25f}, {1.25f, 0, 0.75f}, {1.75f, 0, 0.75f}}));
    context.ReleaseAt(*chair, spots.front().pointerPosition);
    ASSERT_TRUE(chair->LastSucessfullCells().has_value());

    EXPECT_FALSE(PlacementSearch(*Lifted<General>("Crate", TWO_BY_TWO)).FindBest().has_value());
}

TEST_F(PlacementSearchTest, CarpetsSlideUnderStandingItemsButNotOntoCarpets) {
    context.AddFloorGroup("Floor", 0.0f, 0.0f, 2, 2);
    Placed<Floor>("Sofa", TWO_BY_TWO, {0.6f, 0, 0.6f});
    Carpet* rug = Lifted<Carpet>("Rug", {1, 0.02f, 1});
    const std::optional<PlacementSpot> best = PlacementSearch(*rug).FindBest();
    ASSERT_TRUE(best.has_value());
    context.ReleaseAt(*rug, best->pointerPosition);
    ASSERT_TRUE(rug->LastSucessfullCells().has_value());

    EXPECT_TRUE(PlacementSearch(*Lifted<Carpet>("Runner", {1, 0.02f, 1})).FindSpots().empty());
}

TEST_F(PlacementSearchTest, GeneralItemsTakeATopBeforeTheFloor) {
    context.AddFloor();
    Placed<General>("Table", {1, 0.8f, 1}, {-2.1f, 0, -3.1f}, 2, 2);
    const std::optional<PlacementSpot> best =
        PlacementSearch(*Lifted<General>("Vase", ONE_BY_ONE)).FindBest();
    ASSERT_TRUE(best.has_value());
    EXPECT_TRUE(best->onTop);
    ASSERT_EQ(best->cells.size(), 1u);
    EXPECT_EQ(best->cells.front()->Owner().Layer(), PhysicsLayers::LayerFromName("ConnectingSurface"));
    EXPECT_GT(best->itemPosition.y, 0.5f);
}

TEST_F(PlacementSearchTest, LeavesTheSpawnPointFreeWhenItCan) {
    // One row of three cells whose +X end lies under the spawn point at (0, 0, -2).
    context.AddFloorGroup("Floor", -1.5f, -2.5f, 3, 1);
    const std::vector<PlacementSpot> spots = PlacementSearch(*Lifted<Floor>("Stool", ONE_BY_ONE)).FindSpots();
    ASSERT_EQ(spots.size(), 3u);
    EXPECT_FALSE(spots.front().coversSpawn);
    EXPECT_EQ(spots.front().cells.front().Get(), context.CellBelow({-1.25f, 0, -2.25f}));
    EXPECT_TRUE(spots.back().coversSpawn);
}

TEST_F(PlacementSearchTest, WallItemsFindTheWallsAndAReleaseThereHolds) {
    context.AddFloor();
    Wall* mirror = Lifted<Wall>("Mirror", {1, 1, 0.5f}); // two wide, one deep: it hangs on either wall
    PlacementSearch search(*mirror);
    const std::vector<PlacementSpot> spots = search.FindSpots();
    ASSERT_FALSE(spots.empty());
    std::set<bool> walls; // true for the +X wall, false for the +Z wall
    for (const PlacementSpot& spot : spots) {
        const bool onX = std::abs(spot.cells.front()->Owner().Position().x - 2.75f) < 1e-4f &&
                         std::abs(spot.cells.back()->Owner().Position().x - 2.75f) < 1e-4f;
        walls.insert(onX);

        for (const Ref<PlacementCell>& cell : spot.cells) {
            EXPECT_NEAR(onX ? cell->Owner().Position().x : cell->Owner().Position().z, onX ? 2.75f : 3.75f,
                        1e-4f);
        }
    }
    EXPECT_EQ(walls.size(), 2u);
    context.ReleaseAt(*mirror, spots.front().pointerPosition);
    ASSERT_TRUE(mirror->LastSucessfullCells().has_value());
    EXPECT_EQ(Cells(*mirror->LastSucessfullCells()), Cells(spots.front().cells));

    // A second wall item cannot hang over the first one's cells.
    Wall* picture = Lifted<Wall>("Picture", {1, 1, 0.5f});
    for (const PlacementSpot& spot : PlacementSearch(*picture).FindSpots()) {
        for (const Ref<PlacementCell>& cell : spot.cells) {
            EXPECT_FALSE(mirror->LastSucessfullCells()->front() == cell);
        }
    }
}

} // namespace
