#include "engine/core/Trace.h"
#include "engine/graphics/SpriteRenderer.h"
#include "game/interiors/InteriorObjectFloorCarpetController.h"
#include "game/interiors/InteriorObjectGeneralController.h"
#include "game/interiors/InteriorObjectWallController.h"
#include "game/room/DimensionsCell.h"

#include "tests/game/interiors/InteriorsTestContext.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace furnish;
using namespace furnish::test;

namespace {

const Vec3 SPAWN{0.0f, 0.0f, -2.0f}; // the fixture's spawn point
constexpr float FLOOR_HEIGHT = -0.22f;

// Writes the item's events and the hand updates to a journal, in the order they arrive.
class EventJournal {
public:
    explicit EventJournal(InteriorObjectController& item) : _item(item) {
        GameEvents::OnHandUpdate.Add(HandlerKey{this, {1, 0}}, [this](Vec3 position) {
            lines.push_back(fmt::format("hand {:.1f},{:.1f},{:.0f}", position.x, position.y, position.z));
        });
        InteriorObjectController::OnActivityChanged.Add(
            HandlerKey{this, {2, 0}}, [this](InteriorObjectController* controller, bool isTaken) {
                lines.push_back(fmt::format("activity {} {}", controller->Owner().Name(), isTaken));
            });
        item.OnPlaced.Add(HandlerKey{this, {3, 0}}, [this] { lines.push_back("placed"); });
    }
    ~EventJournal() { _item.OnPlaced.Remove(HandlerKey{this, {3, 0}}); }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;

private:
    InteriorObjectController& _item;
};

std::string Hand(Vec2 position) {
    return fmt::format("hand {:.1f},{:.1f},0", position.x, position.y);
}

// The cells below a footprint of countX x countZ cells whose pivot stands at the point.
std::vector<PlacementCell*> CellsUnder(const InteriorsTestContext& context, Vec3 pivot, int countX,
                                       int countZ) {
    std::vector<PlacementCell*> cells;
    for (int i = 0; i < countZ; ++i) {
        for (int j = 0; j < countX; ++j) {
            const Vec3 offset(CELL * (static_cast<float>(j) + 0.5f - static_cast<float>(countX) / 2.0f), 0.0f,
                              CELL * (static_cast<float>(i) + 0.5f - static_cast<float>(countZ) / 2.0f));
            cells.push_back(context.CellBelow(pivot + offset));
        }
    }
    return cells;
}

} // namespace

TEST(InteriorObjectController, InitializeScalesTheFingerOffsetAndLaysOutAHiddenFootprint) {
    InteriorsTestContext context;
    Screen::SetSize(1080, 1920);
    auto* item = context.AddItem<InteriorObjectGeneralController>("Sofa", {1.5f, 1.0f, 1.0f}, 3, 2);
    SceneObject& root = item->Owner();

    EXPECT_EQ(item->FingerOffset(), Vec2(0.0f, 112.5f)); // 150 x 1920 / 2560
    EXPECT_TRUE(Near(item->ObjectBounds().center, {0.0f, 0.5f, -3.0f}));
    EXPECT_TRUE(Near(item->ObjectBounds().Size(), {1.5f, 1.0f, 1.0f}));

    DimensionsCell* footprint = item->Footprint();
    ASSERT_NE(footprint, nullptr);
    EXPECT_EQ(&footprint->Owner(), root.Child(root.ChildCount() - 1));
    EXPECT_FALSE(footprint->Owner().ActiveSelf());
    EXPECT_FALSE(root.Child(0)->ActiveSelf()); // the connecting surface
    EXPECT_TRUE(root.Child(1)->ActiveSelf());  // the model

    // One record per footprint cell (3 x 2), in the footprint's order, nothing found yet.
    const auto& cells = footprint->ConnectionPlacements();
    const auto& infos = item->RaycastInfo()._placementInfos;
    ASSERT_EQ(cells.size(), 6u);
    ASSERT_EQ(infos.size(), cells.size());
    for (std::size_t k = 0; k < infos.size(); ++k) {
        EXPECT_EQ(infos[k]._raycastTransform.Get(), &cells[k]->Owner());
        EXPECT_FALSE(infos[k]._targetCell);
        EXPECT_FALSE(infos[k]._connectingSurfaceHitInfo.collider);
    }
    EXPECT_FALSE(item->RaycastInfo()._isValid);
    EXPECT_FALSE(item->IsActivated());
}

TEST(InteriorObjectController, RecalculateSwapsTheFloorSizesOnlyAtAQuarterTurn) {
    struct Case {
        float yaw;
        Vec3 size;
    };
    const Case cases[] = {
        {0.0f, {2, 1, 1}}, {90.0f, {1, 1, 2}}, {180.0f, {2, 1, 1}}, {270.0f, {1, 1, 2}}, {45.0f, {2, 1, 1}},
    };
    InteriorsTestContext context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        auto* item = context.AddItem<InteriorObjectGeneralController>("Bench", {2, 1, 1}, 0, 0, c.yaw);
        EXPECT_TRUE(Near(item->ObjectBounds().Size(), c.size));
        EXPECT_TRUE(Near(item->ObjectBounds().center, {0.0f, 0.5f, -3.0f}));
    }
}

TEST(InteriorObjectController, ActivateMovesTheItemIntoTheRoomAtTheSpawnPointOnce) {
    InteriorsTestContext context;
    auto* item = context.AddItem<InteriorObjectGeneralController>("Chair", {1, 1, 1}, 0, 0, 90.0f);
    auto* shelf = context.AddItem<InteriorObjectWallController>("Shelf", {0.5f, 1, 1});
    SceneObject& root = item->Owner();
    SceneObject* model = root.Find("Model");
    root.SetLocalScale(Vec3(0.5f)); // as a box animation might leave it
    const Vec3 modelWorld = model->Position();
    Animator* ownAnimator = root.GetComponent<Animator>();

    item->Activate();
    shelf->Activate();

    EXPECT_TRUE(item->IsActivated());
    EXPECT_EQ(root.Parent(), context.room);
    SceneObject* moving = item->MovingTransform();
    ASSERT_NE(moving, nullptr);
    EXPECT_EQ(moving->Name(), "MovingObject");
    EXPECT_EQ(moving->Parent(), context.room);
    EXPECT_TRUE(Near(moving->Position(), SPAWN));
    EXPECT_NEAR(std::abs(glm::dot(moving->Rotation(), root.Rotation())), 1.0f, 1e-5f);
    EXPECT_EQ(model->Parent(), moving);
    EXPECT_TRUE(Near(model->Position(), modelWorld)); // the model kept its world pose

    EXPECT_TRUE(Near(root.Position(), SPAWN));
    EXPECT_EQ(root.LocalScale(), Vec3(1.0f));
    EXPECT_TRUE(Near(item->LastValidPosition(), SPAWN));
    EXPECT_FALSE(item->LastSucessfullCells().has_value());
    EXPECT_FALSE(root.Child(0)->ActiveSelf());
    EXPECT_FALSE(item->Footprint()->Owner().ActiveSelf());

    // The resting layers; the hidden children keep theirs.
    EXPECT_EQ(root.Layer(), PhysicsLayers::LayerFromName("InteractiveObject"));
    EXPECT_EQ(shelf->Owner().Layer(), PhysicsLayers::LayerFromName("InteractiveObjectWall"));
    EXPECT_EQ(root.Child(0)->Layer(), 0);

    // The moving object plays the item's controller; the item's own animator is off.
    EXPECT_FALSE(ownAnimator->Enabled());
    auto* movingAnimator = moving->GetComponent<Animator>();
    ASSERT_NE(movingAnimator, nullptr);
    EXPECT_TRUE(movingAnimator->Enabled());
    EXPECT_EQ(movingAnimator->Controller(), context.itemController);

    // A second activation changes nothing, wherever the item is now.
    root.SetPosition({1, 0, 1});
    const std::size_t roomChildren = context.room->ChildCount();
    item->Activate();
    EXPECT_EQ(context.room->ChildCount(), roomChildren);
    EXPECT_EQ(item->MovingTransform(), moving);
    EXPECT_TRUE(Near(root.Position(), {1, 0, 1}));
    EXPECT_TRUE(Near(item->LastValidPosition(), SPAWN));
}

TEST(InteriorObjectController, PressDragAndReleaseLiftMoveAndPlaceTheItemByTheLiftedPoint) {
    InteriorsTestContext context;
    context.AddFloor();
    auto* item = context.AddItem<InteriorObjectGeneralController>("Chair", {1, 1, 1}, 2, 2);
    item->Activate();
    context.RunFrames();
    SceneObject& root = item->Owner();
    Animator* animator = item->MovingTransform()->GetComponent<Animator>();
    EventJournal journal(*item);

    // The press lifts the point under the finger by the offset, (0, 75) pixels on this screen.
    const PointerEventData press = context.PointerOver(*item, {0.1f, 0.0f, 0.1f});
    item->OnPointerDown(press);
    EXPECT_EQ(journal.Take(),
              (std::vector<std::string>{Hand(press.position), Hand(press.position + Vec2(0.0f, 75.0f)),
                                        "activity Chair true"}));
    EXPECT_TRUE(Near(root.Position(), {0.0f, FLOOR_HEIGHT, 0.0f})); // snapped onto the grid
    EXPECT_TRUE(item->IsDragging());
    EXPECT_TRUE(item->RaycastInfo()._isValid);
    EXPECT_EQ(root.Layer(), PhysicsLayers::LayerFromName("MovingObject"));
    SceneObject& footprint = item->Footprint()->Owner();
    EXPECT_TRUE(footprint.ActiveSelf());
    EXPECT_EQ(footprint.Layer(), PhysicsLayers::LayerFromName("MovingObject"));
    EXPECT_FALSE(root.Child(0)->ActiveSelf());
    EXPECT_TRUE(animator->GetBool(InteriorObjectController::IsTaken));
    const SpriteRenderer* quad = footprint.Find("Quad")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(quad->GetColor(), (Color{0, 1, 0, 0.5f}));

    context.Drag(*item, {1.1f, 0.0f, 1.1f});
    EXPECT_TRUE(Near(root.Position(), {1.0f, FLOOR_HEIGHT, 1.0f}));
    context.Drag(*item, {-3.6f, 0.0f, 1.1f}); // over the floor surface but beside the grid
    EXPECT_FALSE(item->RaycastInfo()._isValid);
    EXPECT_EQ(quad->GetColor(), (Color{1, 0, 0, 0.5f}));
    context.Drag(*item, {1.1f, 0.0f, 1.1f});
    journal.Take();

    context.Release(*item);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"placed", "activity Chair false"}));
    EXPECT_FALSE(item->IsDragging());
    EXPECT_TRUE(Near(item->LastValidPosition(), {1.0f, FLOOR_HEIGHT, 1.0f}));
    EXPECT_EQ(root.Layer(), PhysicsLayers::LayerFromName("InteractiveObject"));
    EXPECT_EQ(footprint.Layer(), PhysicsLayers::LayerFromName("InteractiveObject"));
    EXPECT_FALSE(footprint.ActiveSelf());
    EXPECT_TRUE(root.Child(0)->ActiveSelf());
    EXPECT_EQ(root.Child(0)->Layer(), 0); // the connecting surface is never re-layered
    EXPECT_EQ(root.Child(0)->Child(0)->Layer(), PhysicsLayers::LayerFromName("ConnectingSurface"));
    EXPECT_FALSE(animator->GetBool(InteriorObjectController::IsTaken));
    for (PlacementCell* cell : CellsUnder(context, {1, 0, 1}, 2, 2)) {
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->PlacedObject(), item);
    }

    // Every valid release raises OnPlaced again.
    context.Drop(*item, {-1.1f, 0.0f, -1.1f});
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "placed"), 1);
}

TEST(InteriorObjectController, TheClampHoldsTheItemInsideThePlusXAndPlusZWallsOnly) {
    struct Case {
        const char* name;
        Vec3 pointer;
        Vec3 expected;
    };
    // A 1.5 x 1 item: its centre stops at MaxX - 0.75 = 2.25 and MaxZ - 0.5 = 3.5.
    const Case cases[] = {
        {"past +X", {5.0f, 0, 0.1f}, {2.25f, FLOOR_HEIGHT, 0.0f}},
        {"past +Z", {0.1f, 0, 5.5f}, {0.25f, FLOOR_HEIGHT, 3.5f}},
        {"past both", {4.4f, 0, 5.5f}, {2.25f, FLOOR_HEIGHT, 3.5f}},
        {"toward -X, beside the grid: no bound", {-3.7f, 0, 0.1f}, {-3.7f, FLOOR_HEIGHT, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InteriorsTestContext context;
        context.AddFloor();
        auto* item = context.AddItem<InteriorObjectGeneralController>("Sofa", {1.5f, 1, 1});
        item->Activate();
        context.Lift(*item, c.pointer);
        EXPECT_TRUE(Near(item->Owner().Position(), c.expected));
        EXPECT_TRUE(Near(item->RaycastInfo()._raycastPosition,
                         {std::min(c.pointer.x, 2.25f), -0.25f, std::min(c.pointer.z, 3.5f)}));
    }
}

TEST(InteriorObjectController, TheItemFollowsAPointerPastTheFloorSurfaceHeldToTheRoom) {
    // The floor surface reaches x in [-4, 6] and z in [-6, 6]; the camera looks straight down.
    struct Case {
        const char* name;
        Vec3 pointer;
        Vec3 expected;
        bool isValid;
    };
    const Case cases[] = {
        {"past its -X edge: at the edge, off the grid", {-4.4f, 0, 0.1f}, {-4, FLOOR_HEIGHT, 0.1f}, false},
        {"past its +Z edge: against the +Z wall", {0.1f, 0, 7.0f}, {0, FLOOR_HEIGHT, 3.5f}, true},
        {"past its -Z edge: at the edge, off the grid", {0.1f, 0, -7.0f}, {0.1f, FLOOR_HEIGHT, -6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InteriorsTestContext context;
        context.AddFloor();
        auto* item = context.AddItem<InteriorObjectGeneralController>("Chair", {1, 1, 1});
        item->Activate();
        context.Lift(*item, {0.1f, 0, 0.1f});
        EventJournal journal(*item);
        context.Drag(*item, c.pointer);
        EXPECT_EQ(journal.lines,
                  (std::vector<std::string>{Hand(context.lastPointer.position + item->FingerOffset())}));
        EXPECT_TRUE(Near(item->Owner().Position(), c.expected));
        EXPECT_EQ(item->RaycastInfo()._isValid, c.isValid);
    }
}

TEST(InteriorObjectController, AWallItemTurnsToHangOnTheWallItIsLedAgainst) {
    InteriorsTestContext context;
    context.AddFloor();
    // Two cells wide and one deep, its back to +Z, as the content makes wall items.
    auto* picture = context.AddItem<InteriorObjectWallController>("Picture", {1, 1, 0.5f});
    picture->Activate();
    SceneObject& root = picture->Owner();
    const auto backOf = [](const SceneObject& object) {
        return object.Forward();
    };

    // Against the +Z wall it keeps its facing.
    context.Lift(*picture, {0.1f, 0, 5.5f});
    EXPECT_TRUE(picture->RaycastInfo()._isValid);
    EXPECT_TRUE(Near(backOf(root), {0, 0, 1}));
    EXPECT_TRUE(Near(root.Position(), {0, FLOOR_HEIGHT, 3.75f}));

    // Led to the +X wall it turns its back to it, with its extent and its model, and hangs there.
    context.Drag(*picture, {5, 0, 0.1f});
    EXPECT_TRUE(picture->RaycastInfo()._isValid);
    EXPECT_TRUE(Near(backOf(root), {1, 0, 0}));
    EXPECT_TRUE(Near(backOf(*picture->MovingTransform()), {1, 0, 0}));
    EXPECT_TRUE(Near(picture->ObjectBounds().Size(), {0.5f, 1, 1}));
    EXPECT_NEAR(root.Position().x, 2.75f, 1e-5f);

    // In the room's middle it keeps the facing of the wall it came from.
    context.Drag(*picture, {0.1f, 0, 0.1f});
    EXPECT_FALSE(picture->RaycastInfo()._isValid);
    EXPECT_TRUE(Near(backOf(root), {1, 0, 0}));

    // Placed on the +X wall, then turned toward the +Z wall and dropped off the walls: it goes
    // back to the +X wall facing it again.
    context.Drag(*picture, {5, 0, 0.1f});
    context.Release(*picture);
    ASSERT_TRUE(picture->LastSucessfullCells().has_value());
    const Vec3 hung = root.Position();
    context.Lift(*picture, {0.1f, 0, 5.5f});
    EXPECT_TRUE(Near(backOf(root), {0, 0, 1}));
    context.Drag(*picture, {0.1f, 0, 0.1f});
    context.Release(*picture);
    EXPECT_TRUE(Near(root.Position(), hung));
    EXPECT_TRUE(Near(backOf(root), {1, 0, 0}));
    EXPECT_TRUE(Near(picture->ObjectBounds().Size(), {0.5f, 1, 1}));
}

TEST(InteriorObjectController, AValidSpotSnapsTheFirstFootprintCellOntoItsTargetCell) {
    struct Case {
        Vec3 size;
        Vec3 pointer;
        Vec3 expected;
    };
    const Case cases[] = {
        {{1, 1, 1}, {0.1f, 0, 0.1f}, {0, FLOOR_HEIGHT, 0}}, // 2 x 2: pivot on cell corners
        {{1, 1, 1}, {0.24f, 0, -0.24f}, {0, FLOOR_HEIGHT, 0}},
        {{1, 1, 1}, {0.3f, 0, 0.3f}, {0.5f, FLOOR_HEIGHT, 0.5f}},
        {{1.5f, 1, 1}, {0.1f, 0, 0.1f}, {0.25f, FLOOR_HEIGHT, 0}}, // 3 x 2: pivot on a cell centre along x
        {{0.5f, 1, 0.5f}, {-1.1f, 0, 2.9f}, {-1.25f, FLOOR_HEIGHT, 2.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} at {},{}", c.size.x, c.pointer.x, c.pointer.z));
        InteriorsTestContext context;
        context.AddFloor();
        auto* item = context.AddItem<InteriorObjectGeneralController>("Item", c.size);
        item->Activate();
        context.Lift(*item, c.pointer);
        EXPECT_TRUE(Near(item->Owner().Position(), c.expected));
    }
}

TEST(InteriorObjectController, TheItemRisesToTheHighestPointBelowItsFootprintAndNeverBelowTheFloorHeight) {
    InteriorsTestContext context;
    context.AddFloor();
    auto* table = context.AddItem<InteriorObjectGeneralController>("Table", {1, 0.8f, 1}, 2, 2);
    auto* vase = context.AddItem<InteriorObjectGeneralController>("Vase", {0.5f, 0.3f, 0.5f});
    auto* rug = context.AddItem<InteriorObjectFloorCarpetController>("Rug", {1, 0.02f, 1});
    InteriorsTestContext::Activate({table, vase, rug});

    // The floor surface's top is at -0.25 and the floor cells' at -0.24, both below -0.22.
    context.Drop(*table, {0.1f, 0, 0.1f});
    EXPECT_TRUE(Near(table->Owner().Position(), {0, FLOOR_HEIGHT, 0}));

    // On the table the vase stands on the top cells, whose tops are 0.01 above the table's
    // own collider (0.58).
    context.Drop(*vase, {0.1f, 0, 0.1f});
    EXPECT_TRUE(vase->RaycastInfo()._isValid);
    EXPECT_TRUE(Near(vase->Owner().Position(), {0.25f, 0.59f, 0.25f}));
    EXPECT_NEAR(vase->RaycastInfo()._placementInfos[0]._objectHitInfo.point.y, 0.58f, 1e-4f);

    // A carpet keeps to the floor height even over the table.
    context.Lift(*rug, {0.1f, 0, 0.1f});
    EXPECT_NEAR(rug->Owner().Position().y, FLOOR_HEIGHT, 1e-5f);
}

TEST(InteriorObjectController, ReleasesClaimCellsLiftsFreeThemAndInvalidReleasesGoBack) {
    InteriorsTestContext context;
    context.AddFloor();
    auto* item = context.AddItem<InteriorObjectGeneralController>("Chair", {1, 1, 1});
    item->Activate();
    const Vec3 beside{-3.6f, 0, 0.1f}; // on the floor surface, off the grid: invalid

    // The first release of a new item at an invalid spot: back to the spawn point, no cells.
    context.Drop(*item, beside);
    EXPECT_TRUE(Near(item->Owner().Position(), SPAWN));
    EXPECT_FALSE(item->LastSucessfullCells().has_value());

    context.Drop(*item, {0.1f, 0, 0.1f});
    const std::vector<PlacementCell*> first = CellsUnder(context, {0, 0, 0}, 2, 2);
    ASSERT_TRUE(item->LastSucessfullCells().has_value());
    ASSERT_EQ(item->LastSucessfullCells()->size(), 4u);
    for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ((*item->LastSucessfullCells())[k].Get(), first[k]);
        EXPECT_EQ(first[k]->PlacedObject(), item);
        EXPECT_EQ(first[k]->PlacedObjects().size(), 1u);
    }

    // Lifting releases the cells; the list of claimed cells stays.
    context.Lift(*item, {1.1f, 0, 1.1f});
    for (PlacementCell* cell : first) {
        EXPECT_EQ(cell->PlacedObject(), nullptr);
        EXPECT_TRUE(cell->PlacedObjects().empty());
    }
    EXPECT_EQ(item->LastSucessfullCells()->size(), 4u);

    // A valid spot on the way does not count: the release at an invalid one goes back.
    context.Drag(*item, beside);
    context.Release(*item);
    EXPECT_TRUE(Near(item->Owner().Position(), {0, FLOOR_HEIGHT, 0}));
    for (PlacementCell* cell : first) {
        EXPECT_EQ(cell->PlacedObject(), item);
        EXPECT_EQ(cell->PlacedObjects().size(), 1u);
    }
    for (PlacementCell* cell : CellsUnder(context, {1, 0, 1}, 2, 2)) {
        EXPECT_EQ(cell->PlacedObject(), nullptr);
    }
}

TEST(InteriorObjectController, EachLiftStartsFromAFreshVerdict) {
    InteriorsTestContext context;
    context.AddFloor();
    auto* item = context.AddItem<InteriorObjectGeneralController>("Bed", {1, 1, 1});
    item->Activate();
    context.Drop(*item, {0.1f, 0, 0.1f});
    ASSERT_TRUE(item->LastSucessfullCells().has_value());
    const std::vector<PlacementCell*> cells = CellsUnder(context, {0, 0, 0}, 2, 2);

    // A tap whose lifted point lies past the floor surface: the last lift's valid verdict must
    // not place the bed; it goes back to its cells.
    EventJournal journal(*item);
    context.Drop(*item, {-4.4f, 0, 0.1f});
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "placed"), 0);
    EXPECT_TRUE(Near(item->Owner().Position(), {0, FLOOR_HEIGHT, 0}));
    for (PlacementCell* cell : cells) {
        EXPECT_EQ(cell->PlacedObject(), item);
        EXPECT_EQ(cell->PlacedObjects().size(), 1u);
    }
}

TEST(InteriorObjectController, AReleaseAwayFromTheLastDragIsJudgedWhereItLetsGo) {
    InteriorsTestContext context;
    context.AddFloor();
    auto* item = context.AddItem<InteriorObjectGeneralController>("Chair", {1, 1, 1});
    item->Activate();
    context.Lift(*item, {-3.6f, 0, 0.1f}); // beside the grid: invalid
    ASSERT_FALSE(item->RaycastInfo()._isValid);
    item->OnPointerUp(context.PointerOver(*item, {1.1f, 0, 1.1f}));
    ASSERT_TRUE(item->LastSucessfullCells().has_value());
    EXPECT_TRUE(Near(item->Owner().Position(), {1, FLOOR_HEIGHT, 1}));
}

TEST(InteriorObjectController, AnItemCarryingAnotherCannotBeLiftedUnlessItIsACarpet) {
    InteriorsTestContext context;
    context.AddFloor();
    auto* table = context.AddItem<InteriorObjectGeneralController>("Table", {1, 0.8f, 1}, 2, 2);
    auto* vase = context.AddItem<InteriorObjectGeneralController>("Vase", {0.5f, 0.3f, 0.5f});
    auto* rug = context.AddItem<InteriorObjectFloorCarpetController>("Rug", {2, 0.02f, 2}, 4, 4);
    auto* sofa = context.AddItem<InteriorObjectGeneralController>("Sofa", {1, 1, 1});
    InteriorsTestContext::Activate({table, vase, rug, sofa});
    context.Drop(*table, {-1.9f, 0, 0.1f});
    context.Drop(*vase, {-2.1f, 0, 0.1f});
    ASSERT_TRUE(Near(vase->Owner().Position(), {-2.25f, 0.59f, 0.25f}));
    context.Drop(*rug, {1.1f, 0, 0.1f});
    context.Drop(*sofa, {1.1f, 0, 0.1f}); // on the rug's top cells
    ASSERT_TRUE(sofa->LastSucessfullCells().has_value());

    std::unordered_set<InteriorObjectController*> placed;
    EXPECT_FALSE(table->CheckPlacedObjects(placed));
    EXPECT_EQ(placed, (std::unordered_set<InteriorObjectController*>{vase}));
    EXPECT_TRUE(rug->CheckPlacedObjects(placed));
    EXPECT_TRUE(placed.empty());

    // The press on the table only moves the hand; the release after it changes nothing.
    EventJournal journal(*table);
    const PointerEventData press = context.PointerOver(*table, {2.1f, 0, 2.1f});
    table->OnPointerDown(press);
    context.Drag(*table, {2.1f, 0, 2.1f});
    table->OnPointerUp(press);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{Hand(press.position)}));
    EXPECT_FALSE(table->IsDragging());
    EXPECT_TRUE(Near(table->Owner().Position(), {-2, FLOOR_HEIGHT, 0}));
    EXPECT_EQ(context.CellBelow({-2.25f, 0, 0.25f})->PlacedObject(), table);

    context.Lift(*rug, {-1.1f, 0, -2.1f});
    EXPECT_TRUE(rug->IsDragging());
    EXPECT_TRUE(Near(rug->Owner().Position(), {-1, FLOOR_HEIGHT, -2}));
}

TEST(InteriorObjectController, APressThatCannotLiftShakesTheItemAndHopsWhatStandsOnIt) {
    InteriorsTestContext context;
    context.AddFloor();
    auto* table = context.AddItem<InteriorObjectGeneralController>("Table", {1, 0.8f, 1}, 2, 2);
    auto* vase = context.AddItem<InteriorObjectGeneralController>("Vase", {0.5f, 0.3f, 0.5f});
    InteriorsTestContext::Activate({table, vase});
    context.Drop(*table, {-1.9f, 0, 0.1f});
    context.Drop(*vase, {-2.1f, 0, 0.1f});
    context.RunFrames(120); // both models come to rest
    SceneObject* tableModel = table->MovingTransform();
    SceneObject* vaseModel = vase->MovingTransform();
    ASSERT_TRUE(Near(tableModel->Position(), table->Owner().Position(), 1e-4f));

    // A real press on the table's free corner, then the frames of a quarter second.
    Trace::OpenInMemory();
    const Vec3 corner = context.camera->WorldToScreenPoint({-1.75f, 0.8f, -0.25f});
    context.input.QueuePress(Vec2(corner.x, corner.y));
    context.RunFrames();
    ASSERT_EQ(context.input.PressTarget(), &table->Owner());
    EXPECT_FALSE(table->IsDragging());
    float sideways = 0.0f;
    float rise = 0.0f;
    for (int frame = 0; frame < 15; ++frame) {
        context.RunFrames();
        const Vec3 tableOffset = tableModel->Position() - table->Owner().Position();
        sideways = std::max(sideways, std::abs(tableOffset.x));
        EXPECT_NEAR(tableOffset.y, 0.0f, 1e-5f);
        rise = std::max(rise, vaseModel->Position().y - vase->Owner().Position().y);
    }
    EXPECT_GT(sideways, 0.01f);
    EXPECT_GT(rise, 0.04f);
    const std::vector<std::string> lines = Trace::Lines();
    Trace::Close();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("\"item_refused\"") != std::string::npos &&
                                       line.find("\"carrying\":[\"Gameplay/Rooms/Room/Vase\"]") !=
                                           std::string::npos;
                            }),
              1);

    // Then both are back at rest where they stand, and nothing else changed.
    context.RunFrames(30);
    EXPECT_TRUE(Near(tableModel->Position(), table->Owner().Position(), 1e-4f));
    EXPECT_TRUE(Near(vaseModel->Position(), vase->Owner().Position(), 1e-4f));
    EXPECT_EQ(context.CellBelow({-2.25f, 0, 0.25f})->PlacedObject(), table);
}

TEST(InteriorObjectController, AnItemNotYetActivatedIgnoresDragsAndReleases) {
    InteriorsTestContext context;
    context.AddFloor();
    auto* item = context.AddItem<InteriorObjectGeneralController>("Chair", {1, 1, 1});
    EventJournal journal(*item);
    context.Drag(*item, {1.1f, 0, 1.1f});
    item->OnPointerUp(context.PointerOver(*item, {1.1f, 0, 1.1f}));
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_TRUE(Near(item->Owner().Position(), {0, 0, -3}));
    EXPECT_FALSE(item->IsActivated());

    // The first press activates it and lifts it at once.
    context.Lift(*item, {1.1f, 0, 1.1f});
    EXPECT_TRUE(item->IsActivated());
    EXPECT_TRUE(Near(item->Owner().Position(), {1, FLOOR_HEIGHT, 1}));
}

TEST(InteriorObjectController, TheModelGlidesAfterTheSnappingBody) {
    InteriorsTestContext context;
    context.AddFloor();
    auto* item = context.AddItem<InteriorObjectGeneralController>("Chair", {1, 1, 1});
    item->Activate();
    SceneObject* moving = item->MovingTransform();
    context.Lift(*item, {2.1f, 0, 2.1f});
    item->OnPointerUp(context.lastPointer);
    const Vec3 target = item->Owner().Position();
    ASSERT_TRUE(Near(target, {2, FLOOR_HEIGHT, 2}));
    EXPECT_TRUE(Near(moving->Position(), SPAWN));

    context.RunFrames();
    const float firstStep = glm::length(moving->Position() - SPAWN);
    EXPECT_GT(firstStep, 0.0f);
    EXPECT_LT(firstStep, glm::length(target - SPAWN));
    context.RunFrames(60); // one second is ten smoothing times
    EXPECT_TRUE(Near(moving->Position(), target, 1e-3f));

    // Once it has come to rest the model is left alone, so a still room reads as still.
    context.RunFrames(600);
    const std::uint64_t rested = moving->TransformVersion();
    context.RunFrames(3);
    EXPECT_EQ(moving->TransformVersion(), rested);
}

TEST(InteriorObjectController, AWallItemThinnerThanACellStaysOnTheRowItHangsOnWhereItIsRefused) {
    // A clock's body is shallower than the cell its footprint takes; on a refused spot (there is
    // no snap) it must not be pushed deeper than where it hangs, into the wall.
    InteriorsTestContext context;
    context.AddFloor();
    auto* picture = context.AddItem<InteriorObjectWallController>("Picture", {1, 1, 0.3f});
    auto* clock = context.AddItem<InteriorObjectWallController>("Clock", {0.5f, 0.5f, 0.3f});
    picture->Activate();
    clock->Activate();
    context.Lift(*picture, {0.1f, 0, 5.5f});
    ASSERT_TRUE(picture->RaycastInfo()._isValid);
    context.Release(*picture);
    const float row = picture->Owner().Position().z;
    EXPECT_NEAR(row, 3.75f, 1e-5f);

    context.Lift(*clock, {0.1f, 0, 5.5f}); // over the picture's cells
    EXPECT_FALSE(clock->RaycastInfo()._isValid);
    EXPECT_NEAR(clock->Owner().Position().z, row, 1e-5f);
    context.Drag(*clock, {2.1f, 0, 5.5f}); // beside it
    EXPECT_TRUE(clock->RaycastInfo()._isValid);
    EXPECT_NEAR(clock->Owner().Position().z, row, 1e-5f);
}

TEST(InteriorObjectController, AHeldWallItemStandsOutFromItsWallAndHangsFlatOnItOnceLetGo) {
    // So a picture held over another is drawn in front of it rather than lost in it.
    InteriorsTestContext context;
    context.AddFloor();
    auto* picture = context.AddItem<InteriorObjectWallController>("Picture", {1, 1, 0.5f});
    picture->Activate();
    SceneObject* model = picture->MovingTransform();
    const SceneObject& body = picture->Owner();
    for (const Vec3 wall : {Vec3(0, 0, 5.5f), Vec3(5, 0, 0.1f)}) {
        SCOPED_TRACE(wall.z > 1 ? "+Z wall" : "+X wall");
        context.Lift(*picture, wall);
        ASSERT_TRUE(picture->RaycastInfo()._isValid);
        context.RunFrames(120);
        const Vec3 out = body.Position() - model->Position(); // toward the wall, since held out from it
        EXPECT_TRUE(Near(glm::normalize(out), body.Forward(), 1e-3f)) << "out along its back only";
        EXPECT_GT(glm::length(out), 0.05f);
        EXPECT_LT(glm::length(out), 0.25f);
        context.Release(*picture);
        context.RunFrames(120);
        EXPECT_TRUE(Near(model->Position(), body.Position(), 1e-3f)) << "flat on the wall again";
    }
}

TEST(InteriorObjectController, LiftsPlacementsAndReturnsAreTraced) {
    InteriorsTestContext context;
    context.AddFloor();
    auto* item = context.AddItem<InteriorObjectGeneralController>("Chair", {0.5f, 1, 0.5f});
    item->Activate();
    Trace::OpenInMemory();
    context.Drop(*item, {0.1f, 0, 0.1f});
    context.Drop(*item, {-3.6f, 0, 0.1f});
    std::vector<std::string> lines = Trace::Lines();
    Trace::Close();

    std::vector<std::string> ours;
    for (const std::string& line : lines) {
        if (line.find("\"item_") != std::string::npos) {
            ours.push_back(line);
        }
    }
    ASSERT_EQ(ours.size(), 4u);
    EXPECT_NE(ours[0].find("\"item_lifted\""), std::string::npos);
    EXPECT_NE(ours[0].find("\"item\":\"Gameplay/Rooms/Room/Chair\""), std::string::npos) << ours[0];
    EXPECT_NE(ours[1].find("\"item_placed\""), std::string::npos);
    EXPECT_NE(ours[1].find("Gameplay/Rooms/Room/Floor/Floor_6_8"), std::string::npos) << ours[1];
    EXPECT_NE(ours[1].find("\"position\":[0.25,"), std::string::npos) << ours[1];
    EXPECT_NE(ours[3].find("\"item_returned\""), std::string::npos);
    EXPECT_NE(ours[3].find("\"position\":[0.25,"), std::string::npos) << ours[3];
}

TEST(InteriorObjectController, PointerInputThroughTheGameCameraActivatesDragsAndPlacesAnItem) {
    InteriorsTestContext context;
    context.AddFloor();
    auto* item = context.AddItem<InteriorObjectGeneralController>("Chair", {1, 1, 1}); // still at the box
    int placements = 0;
    item->OnPlaced.Add(HandlerKey{&placements, {1, 0}}, [&placements] { ++placements; });
    const auto screenPoint = [&](Vec3 world) {
        const Vec3 point = context.camera->WorldToScreenPoint(world);
        return Vec2(point.x, point.y);
    };

    // The press on the item's top activates it and lifts it 75 pixels (0.9375 units) up the
    // screen: from z = -3 to -2.0625, snapped to -2.
    context.input.QueuePress(screenPoint({0.1f, 1.0f, -3.0f}));
    context.RunFrames();
    EXPECT_EQ(context.input.PressTarget(), &item->Owner());
    EXPECT_TRUE(item->IsActivated());
    EXPECT_TRUE(item->IsDragging());
    EXPECT_TRUE(Near(item->Owner().Position(), {0, FLOOR_HEIGHT, -2}));

    const Vec2 finger = screenPoint({1.1f, 0.0f, 1.1f}) - item->FingerOffset();
    context.input.QueueMove(finger);
    context.RunFrames();
    EXPECT_TRUE(Near(item->Owner().Position(), {1, FLOOR_HEIGHT, 1}));
    context.input.QueueRelease(finger);
    context.RunFrames();
    EXPECT_EQ(placements, 1);
    EXPECT_FALSE(item->IsDragging());
    EXPECT_EQ(context.CellBelow({1.25f, 0, 1.25f})->PlacedObject(), item);
}
