/*
 * Checks how a footprint turns the size of an item's bounds into a grid of placement cells, and
 * how it sizes and colours its quad. Each test places a footprint under an item, calls SetBounds
 * and reads back the list from ConnectionPlacements. The cells are copies of a template belonging
 * to the footprint, so the fixtures differ in their template: a plain cell, one with several
 * cells, one without a mesh renderer. Bounds are written in cells, which keeps the expected counts
 * easy to read.
 */
#include "game/room/DimensionsCell.h"

#include "RoomTestContext.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "game/room/PlacementCell.h"
#include "game/room/PlacementCellFloor.h"
#include "tests/support/Near.h"

#include <gtest/gtest.h>

#include <vector>

using namespace furnish;
using namespace furnish::test;

// The fixture cell is 0.5 x 0.5; bounds are given in cells through this.
namespace {
constexpr float CELL = 0.5f;

// Three by two cells gives a box of 1.5 x 1 x 1.0; the height is fixed at 1.
AxisBox Cells(float alongX, float alongZ, Vec3 centre = Vec3(0.0f)) {
    return AxisBox::FromCenterSize(centre, Vec3(alongX * CELL, 1.0f, alongZ * CELL));
}

class DimensionsCellTest : public ::testing::Test {
protected:
    // Each call makes a new footprint under the same item. Null comes back if the fixture cannot
    // be instantiated or has no DimensionsCell, so callers assert on it before use.
    DimensionsCell* Footprint(const char* name = "DimensionsCell_Object") {
        SceneObject* object = context.Instantiate(name, item);
        return object ? object->GetComponent<DimensionsCell>() : nullptr;
    }
    static SpriteRenderer* Quad(DimensionsCell* footprint) {
        return footprint->Owner().Find("Quad")->GetComponent<SpriteRenderer>();
    }
    RoomTestContext context;
    // Created through the context, so it has to be declared after it.
    SceneObject* item = context.Create("Item");
};
} // namespace

TEST_F(DimensionsCellTest, CellCountsRoundHalfToEven) {
    struct Case {
        float alongX, alongZ;
        int columns, rows;
    };
    // A half goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and 0.5 gives 0. One side
    // rounding to 0 is enough to leave no cells, as 1 x 0 = 0.
    const Case cases[] = {
        {2.5f, 1, 2, 1},    {3.5f, 1, 4, 1}, {1, 2.5f, 1, 2}, {1, 3.5f, 1, 4},
        {2.4f, 1.6f, 2, 2}, {1, 0.5f, 1, 0}, {0.4f, 2, 0, 2}, {0.4f, 0.4f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alongX << " x " << c.alongZ << " cells");
        DimensionsCell* footprint = Footprint();
        ASSERT_NE(footprint, nullptr);
        footprint->SetBounds(Cells(c.alongX, c.alongZ));
        EXPECT_EQ(footprint->ConnectionPlacements().size(), static_cast<std::size_t>(c.columns * c.rows));
        // The quad covers the whole cells, not the bounds: 2.4 x 1.6 cells become 2 x 2, so its
        // size is 1.0 x 1.0.
        EXPECT_EQ(Quad(footprint)->Size(),
                  Vec2(CELL * static_cast<float>(c.columns), CELL * static_cast<float>(c.rows)));
    }
}

TEST_F(DimensionsCellTest, CellsRunRowByRowFromTheCornerCentredOnTheFootprint) {
    // The footprint stands at (10, 1, -3) under a turned item, and the bounds are centred far
    // away: only their size counts, and the rows step along the world axes.
    item->SetLocalPosition({10, 1, -3});
    // With the quarter turn, a layout that followed the item's own axes would put the cells
    // elsewhere and fail the position check.
    item->SetLocalEulerAngles({0, 90, 0});
    DimensionsCell* footprint = Footprint();
    ASSERT_NE(footprint, nullptr);
    footprint->SetBounds(Cells(3, 2, {100, 0, 100}));

    const auto& cells = footprint->ConnectionPlacements();
    ASSERT_EQ(cells.size(), 6u);
    // Half the grid back from the footprint, then half a cell in to the first centre: x is 10 -
    // 0.75 + 0.25 = 9.5 and z is -3 - 0.5 + 0.25 = -3.25.
    const Vec3 corner(10 - 0.75f + 0.25f, 1, -3 - 0.5f + 0.25f);
    // X runs fastest. The fifth cell, (1, 1), therefore stands at x = 10 and z = -2.75.
    const int order[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}; // (j, i)
    for (std::size_t k = 0; k < cells.size(); ++k) {
        SCOPED_TRACE(k);
        SceneObject& copy = cells[k]->Owner();
        EXPECT_EQ(copy.Parent(), &footprint->Owner());
        EXPECT_TRUE(Near(copy.Position(), corner + Vec3(order[k][0] * CELL, 0, order[k][1] * CELL), 1e-5f));
        EXPECT_FALSE(copy.GetComponent<MeshRenderer>()->Enabled());
    }
    EXPECT_EQ(Quad(footprint)->Size(), Vec2(1.5f, 1.0f));
}

TEST_F(DimensionsCellTest, EveryActiveCellOfATemplateCopyIsListed) {
    DimensionsCell* footprint = Footprint("DimensionsCell_Pair");
    ASSERT_NE(footprint, nullptr);
    footprint->SetBounds(Cells(2, 1));

    const auto& cells = footprint->ConnectionPlacements();
    // Two columns by one row make two copies of the template, each with two active cells.
    ASSERT_EQ(cells.size(), 4u); // two per copy; the cell on the inactive child is left out
    const char* names[] = {"CellPair", "Upper", "CellPair", "Upper"};
    for (std::size_t k = 0; k < cells.size(); ++k) {
        EXPECT_EQ(cells[k]->Owner().Name(), names[k]);
    }
    // A cell of a derived type is listed as well, and the parent comes before its child.
    EXPECT_NE(dynamic_cast<PlacementCellFloor*>(cells[0].Get()), nullptr);
    EXPECT_EQ(cells[1]->Owner().Parent(), &cells[0]->Owner());
    EXPECT_NE(&cells[0]->Owner(), &cells[2]->Owner());
}

TEST_F(DimensionsCellTest, LayingOutAgainStartsAFreshList) {
    DimensionsCell* footprint = Footprint();
    ASSERT_NE(footprint, nullptr);
    footprint->SetBounds(Cells(2, 2));
    // Kept to show that the second layout makes a new cell even where one stood before.
    const Ref<PlacementCell> old = footprint->ConnectionPlacements().front();
    footprint->SetBounds(Cells(1, 1));
    ASSERT_EQ(footprint->ConnectionPlacements().size(), 1u);
    EXPECT_NE(footprint->ConnectionPlacements().front(), old);
}

TEST_F(DimensionsCellTest, StateColoursTheQuad) {
    DimensionsCell* footprint = Footprint();
    ASSERT_NE(footprint, nullptr);
    footprint->SetState(false);
    // The two alphas differ slightly, 128/255 being about 0.502 against 0.5 for green, and are
    // compared exactly.
    EXPECT_EQ(Quad(footprint)->GetColor(), (Color{1, 0, 0, 128.0f / 255.0f}));
    footprint->SetState(true);
    EXPECT_EQ(Quad(footprint)->GetColor(), (Color{0, 1, 0, 0.5f}));
}

TEST_F(DimensionsCellTest, AFootprintWithoutAUsableCellTemplateLaysOutNothing) {
    ScopedLogCapture log;
    // Added by hand, so no template was ever set on it; the error names the footprint by its path
    // in the scene.
    DimensionsCell* bare = context.Create("Bare", item)->AddComponent<DimensionsCell>();
    bare->SetBounds(Cells(2, 2));
    EXPECT_TRUE(bare->ConnectionPlacements().empty());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "footprint 'Item/Bare' has no placement cell template"));

    DimensionsCell* meshless = Footprint("DimensionsCell_Meshless");
    ASSERT_NE(meshless, nullptr);
    meshless->SetBounds(Cells(2, 2));
    EXPECT_TRUE(meshless->ConnectionPlacements().empty());
    // The template is refused without leaving half-made copies under the footprint.
    EXPECT_EQ(meshless->Owner().ChildCount(), 1u); // the quad alone
    EXPECT_TRUE(
        log->Contains(LogLevel::Error, "placement cell template 'MeshlessCell' needs a mesh renderer"));
}
