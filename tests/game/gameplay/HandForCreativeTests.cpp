// The pointer hand: shown with one click at the first update, moved in canvas
// units by later ones, lifted and hidden half a second after Diactivate, and
// kept on screen when the player takes an item meanwhile.

#include "tests/game/gameplay/GameplayTest.h"

#include "engine/ui/RectTransform.h"
#include "game/gameplay/AnimationEventsReciever.h"
#include "game/gameplay/HandForCreative.h"

#include <string>
#include <vector>

using namespace furnish;
using namespace furnish::test;

namespace {

class HandForCreativeTest : public GameplayTest {
protected:
    void SetUp() override {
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
    RunFrames(10);

    const Vec2 press = ScreenPoint(chair->Owner().Position());
    input.QueuePress(press);
    RunFrames();
    ASSERT_TRUE(chair->IsDragging());
    RunFrames(40);
    EXPECT_TRUE(hand->ActiveSelf());
    const Vec3 last = handUpdates.back();
    EXPECT_EQ(Anchored(), Vec2(last.x / 2.0f, last.y / 2.0f));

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

} // namespace
