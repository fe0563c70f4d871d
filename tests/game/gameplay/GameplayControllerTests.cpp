// The gameplay controller and the level list: which entry the stored level
// number builds, the first run, restarts with everything in the room, the
// screens of one level, and the start handler attached once.

#include "tests/game/gameplay/GameplayTest.h"

#include "engine/core/Log.h"
#include "game/gameplay/LevelsController.h"

#include <limits>

using namespace furnish;
using namespace furnish::test;

namespace {

using GameplayControllerTest = GameplayTest;

// Level numbers count from 1 and wrap around the list: in a list of three, number 4 gives entry (4
// - 1) % 3 = 0, which is First again. Each case rebuilds over the level already standing.
TEST_F(GameplayControllerTest, TheLevelNumberBuildsTheEntriesInOrderAndAgainFromTheFirst) {
    StartGame();
    struct Case {
        int levelNumber;
        const char* level;
        const char* firstItem;
    };
    // With three levels; n - 1 = -3 is a multiple of three, so -2 still lands on an entry.
    const Case cases[] = {{1, "First", "Chair"}, {2, "Second", "Lamp"}, {3, "Third", "Bench"},
                          {4, "First", "Chair"}, {5, "Second", "Lamp"}, {-2, "First", "Chair"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelNumber);
        Saves::CurrentLevel().SetValue(c.levelNumber);
        GameEvents::OnLevelRestarted.Raise();
        // The frame lets the removal of the previous room complete. Without it Rooms could still
        // hold the old room next to the new one, and the count below would fail.
        RunFrames();
        const LevelSettings* built = GameplayController::Instance()->CurrentLevelSettings();
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->Name(), c.level);
        ASSERT_NE(boxes->CurrentBox(), nullptr);
        EXPECT_EQ(boxes->CurrentBox()->Info()._prefab.Name(), c.firstItem);
        EXPECT_EQ(game->Find("Rooms")->ChildCount(), 1u);
    }
}

// Asks the list components directly, without a build. Both cases give null and log an error
// instead of falling back to another entry.
TEST_F(GameplayControllerTest, NoLevelForAnEmptyListOrAGap) {
    StartGame();
    SceneObject* lists = Spawn("Levels");
    ASSERT_NE(lists, nullptr);
    struct Case {
        const LevelsController* levels;
        int levelNumber;
        const char* message;
    };
    // The second message carries the list index, which is the level number minus one: number 2
    // looks at entry 1.
    const Case cases[] = {{lists->Find("Empty")->GetComponent<LevelsController>(), 1,
                           "no level for level number 1 in a list of 0"},
                          {lists->Find("Gap")->GetComponent<LevelsController>(), 2,
                           "level list entry 1 (for level number 2) names no level"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Saves::CurrentLevel().SetValue(c.levelNumber);
        ScopedLogCapture log;
        EXPECT_EQ(c.levels->GetCurrentLevelSettings(), nullptr);
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.message));
    }
}

// With three levels, number 0 would give -1 % 3 = -1 and number -1 would give -2 % 3 = -2, both
// negative in C++, and subtracting one from the smallest int overflows. So these numbers are
// replaced by 1, in the store as well.
TEST_F(GameplayControllerTest, ALevelNumberBelowOneStartsAgainAtLevelOne) {
    for (const int number : {0, -1, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(number);
        Saves::CurrentLevel().SetValue(number);
        // The capture has to be open before the build that logs the warning, and is new for each
        // number so that an earlier warning cannot satisfy the check.
        ScopedLogCapture log;
        // Only the first number finds no controller and goes through the start-up build; the
        // others go through a restart. Calling StartGame again would spawn a second game scene.
        if (!GameplayController::Instance()) {
            StartGame();
        } else {
            GameEvents::OnLevelRestarted.Raise();
            RunFrames();
        }
        EXPECT_TRUE(log->Contains(LogLevel::Warning, "starting again at level 1"));
        ASSERT_NE(GameplayController::Instance()->CurrentLevelSettings(), nullptr);
        EXPECT_EQ(GameplayController::Instance()->CurrentLevelSettings()->Name(), "First");
        EXPECT_EQ(Saves::CurrentLevel().Value(), 1);
        EXPECT_EQ(game->Find("Rooms")->ChildCount(), 1u);
    }
}

TEST_F(GameplayControllerTest, TheFirstRunBuildsLevelOneAndShowsTheMainScreen) {
    StartGame();
    GameplayController* gameplay = GameplayController::Instance();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(gameplay->CurrentLevelSettings(), nullptr);
    EXPECT_EQ(gameplay->CurrentLevelSettings()->Name(), "First");

    SceneObject* rooms = game->Find("Rooms");
    ASSERT_EQ(rooms->ChildCount(), 1u);
    EXPECT_EQ(rooms->Child(0), gameplay->CurrentRoom());
    EXPECT_EQ(gameplay->CurrentRoom()->Name(), "Room");

    BoxObjectController* box = boxes->CurrentBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Owner().Parent(), game->Find("BoxSpot"));
    EXPECT_TRUE(Near(box->Owner().Position(), game->Find("BoxSpot")->Position()));
    EXPECT_EQ(box->Info()._prefab.Name(), "Chair");
    // First lists Chair, Bench and Lamp; the chair is already in the current box, so two of the
    // three remain.
    EXPECT_EQ(boxes->ItemsToUnpack(), 2u);

    EXPECT_EQ(screensShown, std::vector<ScreenTypes>{ScreenTypes::Main});
    // Building a level does not start it: that waits for the press on Main/Start.
    EXPECT_EQ(levelStarted, 0);
    EXPECT_EQ(Saves::CurrentLevel().Value(), 1);
}

TEST_F(GameplayControllerTest, ARestartRemovesTheRoomWithItsItemsAndTheBoxAndStartsTheLevelAfresh) {
    StartGame();
    Click("Main/Start");
    ASSERT_EQ(levelStarted, 1);
    InteriorObjectController* chair = Unpack();
    ASSERT_NE(chair, nullptr);
    Place(*chair, {-1.5f, 0.0f, 0.0f});
    ASSERT_TRUE(chair->LastSucessfullCells().has_value()) << "the chair was not placed";
    // These Refs turn empty once their objects are destroyed, so they can be tested after the
    // restart, when the raw chair pointer must no longer be used.
    const Ref<InteriorObjectController> placedChair = chair;
    const Ref<SceneObject> carrier = chair->MovingTransform();
    const Ref<SceneObject> oldRoom = GameplayController::Instance()->CurrentRoom();
    const Ref<BoxObjectController> secondBox = boxes->CurrentBox();
    ASSERT_TRUE(secondBox);
    ASSERT_EQ(secondBox->Info()._prefab.Name(), "Bench");

    Click("Game/Restart");
    EXPECT_EQ(screensShown.back(), ScreenTypes::Main);
    RunFrames();

    EXPECT_FALSE(oldRoom);
    EXPECT_FALSE(placedChair);
    EXPECT_FALSE(carrier);
    EXPECT_FALSE(secondBox);
    // Items also finds inactive ones, so this shows too that the fresh box has not created its
    // chair yet.
    EXPECT_TRUE(Items().empty());
    SceneObject* rooms = game->Find("Rooms");
    ASSERT_EQ(rooms->ChildCount(), 1u);
    EXPECT_EQ(rooms->Child(0), GameplayController::Instance()->CurrentRoom());
    BoxObjectController* freshBox = boxes->CurrentBox();
    ASSERT_NE(freshBox, nullptr);
    EXPECT_EQ(freshBox->Info()._prefab.Name(), "Chair");
    EXPECT_EQ(freshBox->ActiveObject(), nullptr);
    EXPECT_EQ(boxes->ItemsToUnpack(), 2u);
    EXPECT_EQ(Saves::CurrentLevel().Value(), 1);

    Click("Main/Start");
    EXPECT_EQ(screensShown.back(), ScreenTypes::Game);
    EXPECT_EQ(levelStarted, 2);
}

// Together with StartGame this makes four builds: start-up, restart, next level and a direct call.
// A handler added at each build would count four starts for one press.
TEST_F(GameplayControllerTest, BuildingLevelsAgainAndAgainAttachesTheStartHandlerOnce) {
    StartGame();
    GameEvents::OnLevelRestarted.Raise();
    GameEvents::OnNextLevel.Raise();
    GameplayController::Instance()->CreateLevel();
    RunFrames();
    screensShown.clear();

    Click("Main/Start");
    EXPECT_EQ(screensShown, std::vector<ScreenTypes>{ScreenTypes::Game});
    EXPECT_EQ(levelStarted, 1);
}

TEST_F(GameplayControllerTest, ReadyShowsTheResultAndContinuingBuildsTheNextLevel) {
    StartGame();
    Click("Main/Start");
    GameEvents::OnLevelComplete.Raise();
    EXPECT_EQ(screensShown.back(), ScreenTypes::Result);
    EXPECT_EQ(GameplayController::Instance()->CurrentLevelSettings()->Name(), "First");

    Click("Result/Continue");
    EXPECT_EQ(Saves::CurrentLevel().Value(), 2);
    // No frame has run since the click, so the stored number, the level, the screen and the first
    // box all change within the click itself.
    EXPECT_EQ(GameplayController::Instance()->CurrentLevelSettings()->Name(), "Second");
    EXPECT_EQ(screensShown.back(), ScreenTypes::Main);
    ASSERT_NE(boxes->CurrentBox(), nullptr);
    EXPECT_EQ(boxes->CurrentBox()->Info()._prefab.Name(), "Lamp");
    EXPECT_EQ(levelStarted, 1);
}

TEST_F(GameplayControllerTest, TwoBuildsWithinOneFrameLeaveOneRoomAndOneBox) {
    StartGame();
    // Input of one frame is delivered together, so a script can restart twice before the
    // first room's removal completes.
    GameEvents::OnLevelRestarted.Raise();
    GameEvents::OnLevelRestarted.Raise();
    RunFrames();
    SceneObject* rooms = game->Find("Rooms");
    ASSERT_EQ(rooms->ChildCount(), 1u);
    EXPECT_EQ(rooms->Child(0), GameplayController::Instance()->CurrentRoom());
    SceneObject* boxSpot = game->Find("BoxSpot");
    // The box is rebuilt along with the room, so a box left over from either earlier build would
    // show here as an extra child.
    ASSERT_EQ(boxSpot->ChildCount(), 1u);
    EXPECT_EQ(boxSpot->Child(0)->GetComponent<BoxObjectController>(), boxes->CurrentBox());
}

} // namespace
