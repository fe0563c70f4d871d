// The validity rule of each item kind, as a table: every case builds its room
// (cell groups and the items already placed), then drags one item over a spot
// and reads whether that spot is valid.

#include "game/interiors/InteriorObjectFloorCarpetController.h"
#include "game/interiors/InteriorObjectGeneralController.h"
#include "game/interiors/InteriorObjectWallController.h"
#include "game/room/ConnectingCellsParentFloorIgnore.h"

#include "tests/game/interiors/InteriorsTestContext.h"

#include <gtest/gtest.h>

#include <functional>

using namespace furnish;
using namespace furnish::test;

namespace {

using Context = InteriorsTestContext;
using General = InteriorObjectGeneralController;
using Floor = InteriorObjectFloorController;
using Carpet = InteriorObjectFloorCarpetController;
using Wall = InteriorObjectWallController;

const Vec3 ITEM{1, 1, 1}; // a 2 x 2 footprint
// Two cells wide and one deep, its back to +Z; led to the +X wall it turns to hang there.
const Vec3 WALL_ITEM{1, 1, 0.5f};
// A standing item over the cells a wall item holds on the +X wall.
const Vec3 ALONG_X_WALL{0.5f, 1, 1};
const Vec3 RUG{1, 0.02f, 1};
const Vec3 AGAINST_WALL{5, 0, 0.1f}; // clamped to x = 2.75: the column touches the +X wall

// Adds an item of the kind, activates it and places it at the spot, which must be valid.
template <typename Kind>
Kind* Placed(Context& context, const char* name, Vec3 size, Vec3 spot, int topCellsX = 0, int topCellsZ = 0) {
    Kind* item = context.AddItem<Kind>(name, size, topCellsX, topCellsZ);
    item->Activate();
    context.Drop(*item, spot);
    EXPECT_TRUE(item->LastSucessfullCells().has_value()) << name << " could not be placed";
    return item;
}

template <typename Kind>
InteriorObjectController* Mover(Context& context, Vec3 size = ITEM) {
    InteriorObjectController* item = context.AddItem<Kind>("Mover", size);
    item->Activate();
    return item;
}

struct RuleCase {
    const char* name;
    std::function<InteriorObjectController*(Context&)> arrange; // builds the room, returns the mover
    Vec3 spot;                                                  // where the mover's lifted point goes
    bool isValid;
};

// A table with a 2 x 2 top (a plain group) standing on the floor at the origin.
void AddTable(Context& context) {
    context.AddFloor();
    Placed<General>(context, "Table", {1, 0.8f, 1}, {0.1f, 0, 0.1f}, 2, 2);
}

// Two floor groups side by side, x in [-3, 0] and [0, 3].
void AddTwoFloorGroups(Context& context) {
    context.AddFloorGroup("FloorA", -3.0f, -4.0f, 6, 16);
    context.AddFloorGroup("FloorB", 0.0f, -4.0f, 6, 16);
}

// A floor group x in [-3, 0] beside an ignored strip x in [0, 1].
void AddFloorAndIgnoredStrip(Context& context) {
    context.AddFloorGroup("FloorA", -3.0f, -4.0f, 6, 16);
    context.AddFloorGroup<ConnectingCellsParentFloorIgnore>("Strip", 0.0f, -4.0f, 2, 16);
}

// A floor grid that stops at x = 2, half a unit short of the +X wall's limit.
void AddFloorEndingShortOfTheWall(Context& context) {
    context.AddFloorGroup("Floor", -3.0f, -4.0f, 10, 16);
}

// One column of cells from x = 2.3 to 2.8, so a wall item touching the wall at x = 2.75 would be
// snapped 0.2 away from it, out of contact.
void AddColumnShortOfTheWall(Context& context) {
    context.AddFloorGroup("Strip", 2.3f, -4.0f, 1, 16);
}

// Cells along the +X wall first claimed by a wall item and then by a floor item, which is then
// lifted and put elsewhere: the cells are the wall item's again.
void AddCellsLeftToAWallItem(Context& context) {
    context.AddFloor();
    const InteriorObjectController* mirror = Placed<Wall>(context, "Mirror", WALL_ITEM, AGAINST_WALL);
    Floor* dresser = Placed<Floor>(context, "Dresser", ALONG_X_WALL, AGAINST_WALL);
    context.Drop(*dresser, {-2.1f, 0, -2.1f});
    const PlacementCell* cell = context.CellBelow({2.75f, 0, 0.25f});
    EXPECT_EQ(cell->PlacedObject(), mirror);
    EXPECT_EQ(cell->PlacedObjects().size(), 1u);
}

// A carpet with a bed on it, then a wall item over the bed's cells along the +X wall, then the
// carpet moved away: the bed's cells are still the bed's, whoever claimed them last.
void AddBedLeftOnItsCellsByACarpet(Context& context) {
    context.AddFloor();
    Carpet* rug = Placed<Carpet>(context, "Rug", {1, 0.02f, 1}, {2.6f, 0, 0.1f});
    Placed<Floor>(context, "Bed", ITEM, {2.6f, 0, 0.1f});
    Placed<Wall>(context, "Mirror", WALL_ITEM, AGAINST_WALL);
    context.Drop(*rug, {-2.1f, 0, -2.1f});
    EXPECT_TRUE(rug->LastSucessfullCells().has_value());
}

using Arrange = std::function<InteriorObjectController*(Context&)>;

// A room laid out by `room`, then the mover of the kind and size.
template <typename Kind>
Arrange In(void (*room)(Context&), Vec3 size = ITEM) {
    return [room, size](Context& context) {
        room(context);
        return Mover<Kind>(context, size);
    };
}
// The room's floor, then the mover.
template <typename Kind>
Arrange OnFloor(Vec3 size = ITEM) {
    return In<Kind>([](Context& context) { context.AddFloor(); }, size);
}
// The room's floor with an item of kind Other placed at the spot, then the mover.
template <typename Other, typename Kind>
Arrange AfterPlacing(Vec3 otherSize, Vec3 spot, Vec3 size = ITEM) {
    return [otherSize, spot, size](Context& context) {
        context.AddFloor();
        Placed<Other>(context, "Other", otherSize, spot);
        return Mover<Kind>(context, size);
    };
}

void CheckCases(const std::vector<RuleCase>& cases) {
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Context context;
        InteriorObjectController* mover = c.arrange(context);
        context.Lift(*mover, c.spot);
        EXPECT_EQ(mover->RaycastInfo()._isValid, c.isValid);
        context.Release(*mover);
        EXPECT_EQ(mover->LastSucessfullCells().has_value(), c.isValid);
    }
}

} // namespace

TEST(PlacementRules, GeneralItemsStandOnOneGroupSharingCellsOnlyWithWallItemsAndCarpets) {
    const Vec3 origin{0.1f, 0, 0.1f};
    CheckCases({
        {"on the floor", OnFloor<General>(), origin, true},
        {"beside the grid", OnFloor<General>(), {-3.6f, 0, 0.1f}, false},
        {"wholly on a table top", In<General>(AddTable), origin, true},
        {"partly on a table top, partly on the floor", In<General>(AddTable), {0.6f, 0, 0.1f}, false},
        {"across two floor groups", In<General>(AddTwoFloorGroups), origin, false},
        {"over cells held by a general item",
         AfterPlacing<General, General>(ITEM, origin),
         {0.6f, 0, 0.1f},
         false},
        {"over cells held by a floor item",
         AfterPlacing<Floor, General>(ITEM, origin),
         {0.6f, 0, 0.1f},
         false},
        {"over cells held by a carpet", AfterPlacing<Carpet, General>(RUG, origin), origin, true},
        {"over a bed's cells after the carpet under it moved",
         In<General>(AddBedLeftOnItsCellsByACarpet),
         {2.6f, 0, 0.1f},
         false},
        {"over cells held by a wall item", AfterPlacing<Wall, General>(WALL_ITEM, AGAINST_WALL, ALONG_X_WALL),
         AGAINST_WALL, true},
        {"over cells a floor item left to a wall item", In<General>(AddCellsLeftToAWallItem, ALONG_X_WALL),
         AGAINST_WALL, true},
    });
}

TEST(PlacementRules, FloorItemsStandOnOneFloorGroupAndOnIgnoredFloorGroupsAnywhere) {
    const Vec3 origin{0.1f, 0, 0.1f};
    CheckCases({
        {"on the floor", OnFloor<Floor>(), origin, true},
        {"on a table top, a plain group", In<Floor>(AddTable), origin, false},
        {"partly on an ignored floor group", In<Floor>(AddFloorAndIgnoredStrip), origin, true},
        {"wholly on an ignored floor group", In<Floor>(AddFloorAndIgnoredStrip), {0.6f, 0, 0.1f}, true},
        {"across two floor groups", In<Floor>(AddTwoFloorGroups), origin, false},
        {"over cells held by a general item",
         AfterPlacing<General, Floor>(ITEM, origin),
         {0.1f, 0, 0.6f},
         false},
        {"over cells held by a carpet", AfterPlacing<Carpet, Floor>(RUG, origin), origin, true},
        {"over a bed's cells after the carpet under it moved",
         In<Floor>(AddBedLeftOnItsCellsByACarpet),
         {2.6f, 0, 0.1f},
         false},
        {"over cells held by a wall item", AfterPlacing<Wall, Floor>(WALL_ITEM, AGAINST_WALL, ALONG_X_WALL),
         AGAINST_WALL, true},
    });
}

TEST(PlacementRules, CarpetsLieOnTheFloorUnderAnythingButAnotherCarpet) {
    const Vec3 origin{0.1f, 0, 0.1f};
    CheckCases({
        {"on the floor", OnFloor<Carpet>(RUG), origin, true},
        {"over another carpet", AfterPlacing<Carpet, Carpet>(RUG, origin, RUG), {0.6f, 0, 0.1f}, false},
        {"under a sofa", AfterPlacing<General, Carpet>(ITEM, origin, RUG), {0.6f, 0, 0.1f}, true},
        {"under a table: the floor below its top counts, not the top", In<Carpet>(AddTable, RUG), origin,
         true},
        {"across two floor groups", In<Carpet>(AddTwoFloorGroups, RUG), origin, false},
        {"partly on an ignored floor group", In<Carpet>(AddFloorAndIgnoredStrip, RUG), origin, true},
        {"beside the grid", OnFloor<Carpet>(RUG), {-3.6f, 0, 0.1f}, false},
    });
}

TEST(PlacementRules, WallItemsNeedTheWallUnderEveryCellAndNoOtherWallItemBelow) {
    CheckCases({
        {"against the +X wall", OnFloor<Wall>(WALL_ITEM), AGAINST_WALL, true},
        {"against the +Z wall", OnFloor<Wall>({1, 1, 0.5f}), {0.1f, 0, 5.5f}, true},
        {"in the middle of the room", OnFloor<Wall>(WALL_ITEM), {0.1f, 0, 0.1f}, false},
        {"one column of cells away from the wall", OnFloor<Wall>(ITEM), AGAINST_WALL, false},
        {"against the wall beside the grid", In<Wall>(AddFloorEndingShortOfTheWall, WALL_ITEM), AGAINST_WALL,
         false},
        {"over cells the snap would pull it off the wall onto", In<Wall>(AddColumnShortOfTheWall, WALL_ITEM),
         AGAINST_WALL, false},
        {"over cells listing a floor item only",
         AfterPlacing<Floor, Wall>(ALONG_X_WALL, AGAINST_WALL, WALL_ITEM), AGAINST_WALL, true},
        {"over cells listing a wall item", AfterPlacing<Wall, Wall>(WALL_ITEM, AGAINST_WALL, WALL_ITEM),
         AGAINST_WALL, false},
        {"over cells a floor item left to a wall item", In<Wall>(AddCellsLeftToAWallItem, WALL_ITEM),
         AGAINST_WALL, false},
    });
}

TEST(PlacementRules, AWallItemsVerdictIsThatOfWhereItStandsNow) {
    Context context;
    context.AddFloor();
    InteriorObjectController* mirror = Mover<Wall>(context, WALL_ITEM);
    context.Lift(*mirror, AGAINST_WALL); // no frame has run since it came there
    EXPECT_TRUE(mirror->RaycastInfo()._isValid);
    EXPECT_NEAR(mirror->Owner().Position().y, -0.22f, 1e-5f);

    // A jump off the wall and a release in the same frame: refused, back to the spawn point.
    context.Drag(*mirror, {1.1f, 0, 0.1f});
    EXPECT_FALSE(mirror->RaycastInfo()._isValid);
    context.Release(*mirror);
    EXPECT_FALSE(mirror->LastSucessfullCells().has_value());

    // Straight to the wall and released at once: placed.
    context.Drop(*mirror, AGAINST_WALL);
    EXPECT_TRUE(mirror->LastSucessfullCells().has_value());
    EXPECT_NEAR(mirror->Owner().Position().x, 2.75f, 1e-5f);
}
