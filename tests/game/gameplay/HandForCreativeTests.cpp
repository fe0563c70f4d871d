// The pointer hand: off unless the run turns it on; then shown with one click
// at the first update, moved in canvas units by later ones, lifted and hidden
// half a second after Diactivate or by itself after an idle second, kept on
// screen when the player takes an item meanwhile, and never over the footprint
// of the item being dragged.

#include "tests/game/gameplay/GameplayTest.h"

#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/AnimationEventsReciever.h"
#include "game/gameplay/HandForCreative.h"
#include "game/room/DimensionsCell.h"

#include <string>
#include <vector>

using namespace furnish;
using namespace furnish::test;

namespace {

class HandForCreativeTest : public GameplayTest {
protected:
    void SetUp() override {
        HandForCreative::ShowInThisRun(true);
        StartGame();
        hand = gui->Find("Pointer/Hand");
        ASSERT_NE(hand, nullptr);
        overlay = gui->Find("Pointer")->GetComponent<HandForCreative>();
        // The hand's clips report each play of "Click" and "Up" through its events relay.
        hand->GetComponent<AnimationEventsReciever>()->OnEventFired.Add(
            HandlerKey{this, {1, 0}},
            [this](std::string eventName) { plays.push_back(std::move(eventName)); });
    }
    Vec2 Anchored() const { return hand->GetComponent<RectTransform>()->AnchoredPosition(); }

    SceneObject* hand = nullptr;
    HandForCreative* overlay = nullptr;
    std::vector<std::string> plays;
};

TEST_F(HandForCreativeTest, TheFirstUpdateShowsTheHandWithOneClickAndLaterUpdatesOnlyMoveIt) {
    EXPECT_FALSE(hand->ActiveSelf());
    // The root canvas has a scale factor of 2.
    GameEvents::OnHandUpdate.Raise({400.0f, 300.0f, 0.0f});
    EXPECT_TRUE(hand->ActiveSelf());
    EXPECT_EQ(Anchored(), Vec2(200.0f, 150.0f));
    RunFrames();
    for (int step = 1; step <= 3; ++step) {
        GameEvents::OnHandUpdate.Raise({400.0f + 20.0f * static_cast<float>(step), 300.0f, 7.0f});
        RunFrames();
    }
    EXPECT_EQ(Anchored(), Vec2(230.0f, 150.0f));
    EXPECT_EQ(plays, std::vector<std::string>{"Click"});
}

TEST_F(HandForCreativeTest, DiactivateTwiceLiftsOnceAndHidesHalfASecondAfterTheFirstCall) {
    GameEvents::OnHandUpdate.Raise({400.0f, 300.0f, 0.0f});
    RunFrames();
    overlay->Diactivate();
    RunFrames(15);
    overlay->Diactivate();
    RunFrames(14);
    EXPECT_TRUE(hand->ActiveSelf()) << "hidden before half a second had passed";
    RunFrames(); // the 30th frame of 1/60 s after the first call
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_EQ(plays, (std::vector<std::string>{"Click", "Up"}));

    // Hidden again, the next update shows it with a click.
    GameEvents::OnHandUpdate.Raise({100.0f, 100.0f, 0.0f});
    RunFrames();
    EXPECT_TRUE(hand->ActiveSelf());
    EXPECT_EQ(plays, (std::vector<std::string>{"Click", "Up", "Click"}));
}

TEST_F(HandForCreativeTest, TakingAnItemWhileTheHandLiftsKeepsItShown) {
    Click("Main/Start");
    InteriorObjectController* chair = Unpack(); // the tap on the box shows the hand
    ASSERT_NE(chair, nullptr);
    ASSERT_TRUE(hand->ActiveSelf());
    overlay->Diactivate();
    RunFrames(25); // the lift has taken the picture away, the hand is not hidden yet
    ASSERT_FALSE(hand->Find("Picture")->ActiveSelf());

    const Vec2 press = ScreenPoint(chair->Owner().Position());
    input.QueuePress(press);
    RunFrames();
    ASSERT_TRUE(chair->IsDragging());
    RunFrames(40);
    EXPECT_TRUE(hand->ActiveSelf());
    EXPECT_TRUE(hand->Find("Picture")->ActiveSelf()) << "the picture comes back with the hand";
    const Vec3 last = handUpdates.back();
    EXPECT_EQ(Anchored().x, last.x / 2.0f);
    EXPECT_LE(Anchored().y, last.y / 2.0f) << "at the finger or below the footprint";

    // Letting the item go changes nothing visible.
    input.QueueRelease(press);
    RunFrames(40);
    EXPECT_TRUE(hand->ActiveSelf());
    EXPECT_EQ(plays, (std::vector<std::string>{"Click", "Up"}));

    // The cancelled hide is forgotten, so the next Diactivate hides the hand again.
    overlay->Diactivate();
    RunFrames(30);
    EXPECT_FALSE(hand->ActiveSelf());
}

TEST_F(HandForCreativeTest, IsNeverShownInARunThatDoesNotTurnItOn) {
    HandForCreative::ShowInThisRun(false);
    overlay->Owner().SetActive(false);
    overlay->Owner().SetActive(true);
    GameEvents::OnHandUpdate.Raise({400.0f, 300.0f, 0.0f});
    RunFrames(5);
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_TRUE(plays.empty());
}

TEST_F(HandForCreativeTest, LiftsAwayByItselfAfterAnIdleSecondButNotWhileAnItemIsHeld) {
    Click("Main/Start");
    InteriorObjectController* chair = Unpack();
    ASSERT_NE(chair, nullptr);
    const Vec2 press = ScreenPoint(chair->Owner().Position());
    input.QueuePress(press);
    RunFrames();
    ASSERT_TRUE(chair->IsDragging());
    RunFrames(150); // held still for two and a half seconds
    EXPECT_TRUE(hand->ActiveSelf()) << "the hand stays while the player holds an item";

    input.QueueRelease(press);
    RunFrames(55);
    EXPECT_TRUE(hand->ActiveSelf()) << "hidden before the idle second was over";
    RunFrames(40); // the idle second, then the half second of the lift
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_EQ(plays.back(), "Up");
}

TEST_F(HandForCreativeTest, WaitsBelowTheFootprintOfTheDraggedItem) {
    Click("Main/Start");
    InteriorObjectController* chair = Unpack();
    ASSERT_NE(chair, nullptr);
    const SpriteRenderer* quad =
        chair->Footprint()->Owner().GetComponentInChildren<SpriteRenderer>(Inactive::Include);
    ASSERT_NE(quad, nullptr);
    input.QueuePress(ScreenPoint(chair->Owner().Position()));
    RunFrames();
    ASSERT_TRUE(chair->IsDragging());
    // A drag across the room, looked at after every move: the update that moves the hand comes
    // before the item follows the finger, so this catches a hand placed by the old footprint.
    for (int step = 0; step < 12; ++step) {
        input.QueueMove(ScreenPoint(chair->Owner().Position()) + Vec2(-18.0f, 24.0f));
        RunFrames();
        const AxisBox box = quad->WorldBounds();
        float footprintBottom = ScreenPoint(box.center).y;
        for (const Vec3 sign : {Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(-1, 0, 1), Vec3(1, 0, 1)}) {
            footprintBottom = std::min(footprintBottom, ScreenPoint(box.center + box.extents * sign).y);
        }
        std::vector<RectTransform*> parts;
        hand->GetComponentsInChildren(parts);
        for (const RectTransform* part : parts) {
            EXPECT_LE(part->ScreenRect().Max().y, footprintBottom)
                << "step " << step << ": " << part->Owner().Name();
        }
    }
}

} // namespace
