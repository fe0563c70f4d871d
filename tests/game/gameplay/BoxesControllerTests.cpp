// Boxes and unpacking: taps, the queue of a level's items, the announcement
// after the last first placement, restarts while a box opens, the "end" flag,
// an item's turn, and an item pressed before its box has opened.

#include "tests/game/gameplay/GameplayTest.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "game/gameplay/AnimationEventsReciever.h"

#include <string>
#include <vector>

using namespace furnish;
using namespace furnish::test;

namespace {

// Adds to the gameplay fixture a recorder of animation events, boxes that stand outside the
// level's own queue, and a count of carriers. A loose box lets a test choose the box template, the
// item and its angle freely.
class BoxesControllerTest : public GameplayTest {
protected:
    // Records the names of the animation events the box's relay fires.
    void RecordEvents(BoxObjectController& box) {
        // The relay is looked up on the box's own object, not its children. Names collect in
        // firing order until a test clears the list.
        box.Owner().GetComponent<AnimationEventsReciever>()->OnEventFired.Add(
            HandlerKey{this, {1, 0}},
            [this](std::string eventName) { boxEvents.push_back(std::move(eventName)); });
    }
    // A box of the template standing by itself below the floor grid, holding the item.
    BoxObjectController* LooseBox(const std::string& box, const std::string& item, float angle = 0.0f) {
        SceneObject* object = Spawn(box);
        if (!object) {
            return nullptr;
        }
        object->SetPosition({-1.25f, 0.0f, -3.0f});
        object->SetRotation(glm::angleAxis(glm::radians(-45.0f), Vec3(0.0f, 1.0f, 0.0f)));
        auto* controller = object->GetComponent<BoxObjectController>();
        // The item is handed over as a template with its angle; tests then tap the box or call
        // UnpackItem to have it made.
        controller->Initialize(InteriorInfo{LoadTemplate(item), angle});
        return controller;
    }
    // The moving model carriers in the current room.
    static int CarriersInRoom() {
        // Counts direct children of the room only, and needs a current room, so StartGame has to
        // come first.
        const SceneObject* room = GameplayController::Instance()->CurrentRoom();
        int count = 0;
        for (std::size_t index = 0; index < room->ChildCount(); ++index) {
            count += room->Child(index)->Name() == "MovingObject" ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> boxEvents;
};

TEST_F(BoxesControllerTest, TwoTapsOnABoxMakeOneItemAndOneHandUpdate) {
    StartGame();
    BoxObjectController* box = TapBox();
    ASSERT_NE(box, nullptr);
    InteriorObjectController* item = box->ActiveObject();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(box->Owner().GetComponent<Animator>()->CurrentStateInfo().IsName("Opening"));
    // The second tap has to land on a box that is already opening. Comparing the item pointer
    // afterwards shows that the tap did not swap in a new item.
    RunFrames(2);
    Tap(box->Owner().Position());

    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(box->ActiveObject(), item);
    ASSERT_EQ(handUpdates.size(), 1u);
    const Vec2 tap = ScreenPoint(box->Owner().Position());
    EXPECT_TRUE(Near(handUpdates[0], Vec3(tap.x, tap.y, 0.0f)));
}

TEST_F(BoxesControllerTest, ThreeItemsComeInThreeBoxesAndAllPlacedIsAnnouncedOnceAfterTheThird) {
    StartGame();
    Click("Main/Start");
    struct Step {
        const char* item;
        Vec3 spot;
    };
    const Step steps[] = {
        {"Chair", {-1.5f, 0.0f, 0.0f}}, {"Bench", {-0.25f, 0.0f, 0.0f}}, {"Lamp", {1.25f, 0.0f, 0.25f}}};
    InteriorObjectController* last = nullptr;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        // Held as a Ref because the box is destroyed within this step: the last check needs a
        // reference that turns empty, where a plain pointer would dangle.
        const Ref<BoxObjectController> box = boxes->CurrentBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Info()._prefab.Name(), step.item);
        // Checked at the start of each step, so the count must still be 0 after the first and
        // second placements.
        EXPECT_EQ(allPlaced, 0);
        last = Unpack();
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->IsActivated());
        // The first placement also moves the loop on: it removes this box and makes the next one
        // current.
        Place(*last, step.spot);
        ASSERT_TRUE(last->LastSucessfullCells().has_value()) << "not placed";
        EXPECT_FALSE(box) << "the box outlived its item's first placement";
    }
    EXPECT_EQ(allPlaced, 1);
    EXPECT_EQ(boxes->CurrentBox(), nullptr);
    EXPECT_EQ(boxes->ItemsToUnpack(), 0u);
    EXPECT_TRUE(gui->Find("Game/Ready")->ActiveSelf());

    // Moving the last item again announces nothing more.
    Place(*last, {1.25f, 0.0f, -0.75f});
    // Multiplying by (1, 0, 1) drops the height, so only the place on the floor is compared.
    EXPECT_TRUE(Near(last->Owner().Position() * Vec3(1, 0, 1), {1.25f, 0.0f, -0.75f}));
    EXPECT_EQ(allPlaced, 1);
    EXPECT_EQ(Items().size(), 3u);
}

TEST_F(BoxesControllerTest, MovingAPlacedItemAgainMakesNoNewBox) {
    StartGame();
    InteriorObjectController* chair = Unpack();
    ASSERT_NE(chair, nullptr);
    Place(*chair, {-1.5f, 0.0f, 0.0f});
    const Ref<BoxObjectController> secondBox = boxes->CurrentBox();
    ASSERT_TRUE(secondBox);

    Place(*chair, {1.0f, 0.0f, -0.5f});
    RunFrames();
    EXPECT_TRUE(Near(chair->Owner().Position() * Vec3(1, 0, 1), {1.0f, 0.0f, -0.5f}));
    EXPECT_EQ(boxes->CurrentBox(), secondBox.Get());
    EXPECT_TRUE(secondBox->Owner().ActiveSelf());
    // Of the three items the chair is out and the bench sits in the second box, so only the lamp
    // is still waiting.
    EXPECT_EQ(boxes->ItemsToUnpack(), 1u);
    // A single child rules out an extra box made beside the current one.
    EXPECT_EQ(game->Find("BoxSpot")->ChildCount(), 1u);
}

TEST_F(BoxesControllerTest, ARestartWhileABoxOpensRemovesTheBoxItsItemAndTheWait) {
    // Mid-opening, and in the gap between the frame whose animation fired "end" and the frame
    // in which the waiting task would see it.
    for (const bool afterEnd : {false, true}) {
        SCOPED_TRACE(afterEnd ? "after end" : "mid-opening");
        StartGame();
        Click("Main/Start");
        BoxObjectController* box = TapBox();
        ASSERT_NE(box, nullptr);
        RecordEvents(*box);
        const Ref<BoxObjectController> openingBox = box;
        const Ref<InteriorObjectController> item = box->ActiveObject();
        ASSERT_TRUE(item);
        // The mid-opening pass runs exactly five frames. The other pass stops right after the
        // frame that records the first event, with 60 frames as a limit so a missing event fails
        // the assertion below and does not hang.
        for (int frame = 0; frame < 60 && (afterEnd ? boxEvents.empty() : frame < 5); ++frame) {
            RunFrames();
        }
        // Confirms the moment each pass is meant to hit: no event yet in the first, and in the
        // second one event fired while the box is still shown.
        ASSERT_EQ(boxEvents.size(), afterEnd ? 1u : 0u);
        ASSERT_TRUE(box->Owner().ActiveSelf());

        Click("Game/Restart");
        RunFrames();
        EXPECT_FALSE(openingBox);
        EXPECT_FALSE(item);
        BoxObjectController* freshBox = boxes->CurrentBox();
        ASSERT_NE(freshBox, nullptr);
        EXPECT_EQ(freshBox->ActiveObject(), nullptr);
        EXPECT_EQ(freshBox->Info()._prefab.Name(), "Chair");
        // Long enough for a wait that survived the restart to finish; it would show up as an item
        // or a carrier in the room.
        RunFrames(60);
        EXPECT_TRUE(Items().empty());
        EXPECT_EQ(CarriersInRoom(), 0);

        Destroy(gui);
        Destroy(game);
        RunFrames();
        // A leftover event would end the next pass's loop before its first frame.
        boxEvents.clear();
    }
}

TEST_F(BoxesControllerTest, AnEventAfterEndInTheSameFrameClearsTheFlagAndTheBoxWaitsForTheNextEnd) {
    StartGame();
    BoxObjectController* box = LooseBox("EchoBox", "Lamp");
    ASSERT_NE(box, nullptr);
    RecordEvents(*box);
    Tap(box->Owner().Position());
    InteriorObjectController* item = box->ActiveObject();
    ASSERT_NE(item, nullptr);

    for (int frame = 0; frame < 60 && boxEvents.empty(); ++frame) {
        RunFrames();
    }
    // The loop stops at the first frame with any event, and both names are already there, so they
    // fired in the same frame.
    EXPECT_EQ(boxEvents, (std::vector<std::string>{"end", "shake"}));
    // Extra frames give the waiting box its chance to act on the first "end"; it must stay shown
    // with its item inactive.
    RunFrames(3);
    EXPECT_TRUE(box->Owner().ActiveSelf());
    EXPECT_FALSE(item->IsActivated());

    EXPECT_FALSE(item->Owner().Find("Model")->ActiveInHierarchy())
        << "the item stays unseen until its box has opened, or the flaps would swing through it";
    // This time nothing follows "end", so the flag is still set when the box looks at it and the
    // opening completes.
    RunUntilHidden(*box);
    EXPECT_EQ(boxEvents, (std::vector<std::string>{"end", "shake", "end"}));
    EXPECT_TRUE(item->IsActivated());
    ASSERT_NE(item->MovingTransform(), nullptr);
    // The model is now looked up under the moving transform, whereas before activation it was
    // found under the item itself.
    EXPECT_TRUE(item->MovingTransform()->Find("Model")->ActiveInHierarchy());
    EXPECT_EQ(item->Owner().Parent(), GameplayController::Instance()->CurrentRoom());
}

TEST_F(BoxesControllerTest, AnItemComesOutTurnedByItsAngleAloneWithItsBoundsFitted) {
    StartGame();
    struct Case {
        float angle;
        Vec3 forward;
        Vec3 boundsSize;
    };
    // The bench is 1 wide and 0.5 deep; the box itself stands turned by -45 degrees.
    const Case cases[] = {{0.0f, {0, 0, 1}, {1.0f, 0.5f, 0.5f}}, {90.0f, {1, 0, 0}, {0.5f, 0.5f, 1.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        BoxObjectController* box = LooseBox("Box", "Bench", c.angle);
        ASSERT_NE(box, nullptr);
        // Called directly so the item can be inspected before any frame runs, while it still hangs
        // under the box's holder.
        box->UnpackItem();
        InteriorObjectController* item = box->ActiveObject();
        ASSERT_NE(item, nullptr);
        const SceneObject& bench = item->Owner();
        EXPECT_EQ(bench.Parent(), box->Owner().Find("ItemHolder"));
        EXPECT_TRUE(Near(bench.Position(), box->Owner().Position()));
        // World rotation must equal the item's angle alone. For 90 degrees, adding the box's -45
        // would give 45 and a forward of about (0.71, 0, 0.71), not (1, 0, 0).
        EXPECT_TRUE(Near(bench.Rotation(), glm::angleAxis(glm::radians(c.angle), Vec3(0.0f, 1.0f, 0.0f))));
        EXPECT_TRUE(Near(bench.Forward(), c.forward));
        // A quarter turn swaps width and depth: 1.0 by 0.5 becomes 0.5 by 1.0, with the height
        // unchanged.
        EXPECT_TRUE(Near(item->ObjectBounds().Size(), c.boundsSize));
        EXPECT_FALSE(item->IsActivated());
        RunFrames();
        EXPECT_TRUE(box->Owner().GetComponent<Animator>()->CurrentStateInfo().IsName("Opening"));
    }
}

TEST_F(BoxesControllerTest, AnItemPressedWhileItsBoxOpensIsActivatedAtOnceAndOnlyOnce) {
    StartGame();
    BoxObjectController* box = TapBox();
    ASSERT_NE(box, nullptr);
    InteriorObjectController* chair = box->ActiveObject();
    ASSERT_NE(chair, nullptr);
    RunFrames(2);

    PointerEventData pointer;
    pointer.position = ScreenPoint(chair->Owner().Position());
    // A press without a release, so the item stays in hand while the box goes on opening.
    chair->OnPointerDown(pointer);
    EXPECT_TRUE(chair->IsActivated());
    RunFrames();
    ASSERT_NE(chair->MovingTransform(), nullptr);
    EXPECT_TRUE(chair->MovingTransform()->Find("Model")->ActiveInHierarchy())
        << "an item taken out early shows at once";
    EXPECT_EQ(chair->Owner().Parent(), GameplayController::Instance()->CurrentRoom());
    EXPECT_TRUE(box->Owner().ActiveSelf());
    // Taking off the finger offset aims the item, not the finger, at the spot.
    pointer.position = ScreenPoint({-1.5f, 0.0f, 0.0f}) - chair->FingerOffset();
    chair->OnDrag(pointer);
    const Vec3 held = chair->Owner().Position();

    // When the opening ends, the item must not be activated a second time: it keeps its parent and
    // its held position, the drag goes on, and there is still one carrier.
    RunUntilHidden(*box);
    EXPECT_TRUE(chair->IsDragging());
    EXPECT_EQ(chair->Owner().Parent(), GameplayController::Instance()->CurrentRoom());
    EXPECT_TRUE(Near(chair->Owner().Position(), held));
    EXPECT_EQ(CarriersInRoom(), 1);

    // Its first placement still removes the box and puts the next one.
    const Ref<BoxObjectController> hiddenBox = box;
    chair->OnPointerUp(pointer);
    RunFrames();
    ASSERT_TRUE(chair->LastSucessfullCells().has_value());
    EXPECT_FALSE(hiddenBox);
    ASSERT_NE(boxes->CurrentBox(), nullptr);
    EXPECT_EQ(boxes->CurrentBox()->Info()._prefab.Name(), "Bench");
}

TEST_F(BoxesControllerTest, AnItemTemplateWithoutAnItemControllerIsLoggedAndLeavesNothingBehind) {
    StartGame();
    BoxObjectController* box = LooseBox("Box", "FloorCell");
    ASSERT_NE(box, nullptr);
    RunFrames();
    // Counted after the box is in place and before the taps, so any object left by a failed
    // unpacking would raise the number.
    const std::size_t roots = context.scene->RootCount();
    ScopedLogCapture log;
    Tap(box->Owner().Position());
    // A second tap repeats the attempt, so leftovers that build up would show too.
    Tap(box->Owner().Position());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "item template 'FloorCell' has no InteriorObjectController"));
    EXPECT_EQ(box->ActiveObject(), nullptr);
    EXPECT_EQ(context.scene->RootCount(), roots);
}

} // namespace
