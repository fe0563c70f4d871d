// The main and game screens as the game's content lays them out: their
// listeners live exactly while the screen shows, presses become bus events,
// and the camera toggle drives a real camera controller.

#include "tests/game/gui/GuiTest.h"

#include "engine/core/Log.h"
#include "game/gameplay/GameplayController.h"
#include "game/gui/GameScreen.h"
#include "game/gui/MainScreen.h"

#include <gmock/gmock.h>

#include <functional>

using namespace furnish;
using namespace furnish::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Shows the main and game screens through a GUIManager, clicks their widgets and checks listener
// counts, bus events, the Ready button and the camera pose. ScreensTest spawns only the GUI
// template, so a test decides which screen shows and no level flow reacts to the bus.
// CameraToggleTest adds the Gameplay template and runs one frame, which brings in a gameplay
// controller and a camera. Changing screens with ShowScreen is what attaches and detaches the
// listeners, so a click has an effect only after its screen is shown.
class ScreensTest : public GuiTest {
protected:
    void SetUp() override {
        gui = Spawn("GUI");
        manager = Get<GUIManager>(gui);
    }

    // Counts the raises of a bus event without arguments.
    static void Count(Event<>& event, int& count) {
        // The counter's address is part of the key, which keeps the handlers of different counters
        // apart. The handler writes through a reference, so the counter must stay alive as long as
        // the event can be raised.
        event.Add(HandlerKey{&count, {3, 0}}, [&count] { ++count; });
    }

    SceneObject* gui = nullptr;
    GUIManager* manager = nullptr;
};

TEST_F(ScreensTest, StartButtonRaisesOnHideOnlyWhileTheMainScreenShows) {
    auto* mainScreen = Get<MainScreen>(gui, "Main");
    auto* start = Get<Button>(gui, "Main/Start");
    int hides = 0;
    Count(mainScreen->OnHide, hides);

    manager->ShowScreen(ScreenTypes::Main, nullptr);
    Click(start);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(manager->ActiveScreen(), mainScreen) << "the main screen does not hide itself";

    manager->ShowScreen(ScreenTypes::Game, nullptr);
    // The handler is removed while the screen is hidden, not merely ignored.
    EXPECT_EQ(start->OnClick.HandlerCount(), 0u);
    manager->ShowScreen(ScreenTypes::Main, nullptr);
    EXPECT_EQ(start->OnClick.HandlerCount(), 1u) << "attached once however often the screen is shown";
}

TEST_F(ScreensTest, GameScreenListenersExistOnceWhileShownAndNoneWhileHidden) {
    auto* ready = Get<Button>(gui, "Game/Ready");
    auto* restart = Get<Button>(gui, "Game/Restart");
    auto* toggle = Get<Toggle>(gui, "Game/TopDown");
    // Each entry holds a function rather than a number, so the count is read at the moment of the
    // check, after the screens have changed.
    const std::vector<std::pair<const char*, std::function<std::size_t()>>> listeners = {
        {"Ready clicks",
         [&] {
             return ready->OnClick.HandlerCount();
         }},
        {"Restart clicks",
         [&] {
             return restart->OnClick.HandlerCount();
         }},
        {"toggle changes",
         [&] {
             return toggle->OnValueChanged.HandlerCount();
         }},
        {"OnAllInteriorsPlaced",
         [] {
             // This event is shared by the whole game, so expecting exactly 1 also relies on
             // nothing else in the fixture listening to it.
             return GameEvents::OnAllInteriorsPlaced.HandlerCount();
         }},
    };

    // The second round catches a listener that is attached on show but not detached on hide: its
    // count would then be 2 instead of 1.
    for (int round = 0; round < 2; ++round) {
        manager->ShowScreen(ScreenTypes::Game, nullptr);
        for (const auto& [name, count] : listeners) {
            EXPECT_EQ(count(), 1u) << name << " while shown, round " << round;
        }
        manager->ShowScreen(ScreenTypes::Main, nullptr);
        for (const auto& [name, count] : listeners) {
            EXPECT_EQ(count(), 0u) << name << " while hidden, round " << round;
        }
    }
}

TEST_F(ScreensTest, ReadyIsHiddenOnEveryShowAndShownWhenAllItemsArePlaced) {
    SceneObject* ready = gui->Find("Game/Ready");

    manager->ShowScreen(ScreenTypes::Game, nullptr);
    // The template leaves Ready active, so it is showing the game screen that hides it.
    EXPECT_FALSE(ready->ActiveSelf());
    GameEvents::OnAllInteriorsPlaced.Raise();
    EXPECT_TRUE(ready->ActiveSelf());
    EXPECT_THAT(TraceLinesOf("ready_shown"), ElementsAre(HasSubstr("GUI/Game/Ready")));

    // A restart goes through the main screen; the rebuilt level starts with Ready hidden again.
    manager->ShowScreen(ScreenTypes::Main, nullptr);
    manager->ShowScreen(ScreenTypes::Game, nullptr);
    EXPECT_FALSE(ready->ActiveSelf());

    // A hidden game screen reacts to nothing.
    manager->ShowScreen(ScreenTypes::Main, nullptr);
    GameEvents::OnAllInteriorsPlaced.Raise();
    EXPECT_FALSE(ready->ActiveSelf());
    // Still the single line from the first raise, so the raise under the main screen did not reach
    // the game screen.
    EXPECT_EQ(TraceLinesOf("ready_shown").size(), 1u);
}

TEST_F(ScreensTest, ReadyAndRestartPublishTheirBusEvents) {
    int completed = 0;
    int restarted = 0;
    Count(GameEvents::OnLevelComplete, completed);
    Count(GameEvents::OnLevelRestarted, restarted);
    manager->ShowScreen(ScreenTypes::Game, nullptr);
    // Ready starts hidden, so the level is brought to the state in which a player could press it.
    GameEvents::OnAllInteriorsPlaced.Raise();

    Click(Get<Button>(gui, "Game/Ready"));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(restarted, 0);
    // Completing the level leaves the game screen's listeners attached, so this click still
    // counts, and it raises only the restart event.
    Click(Get<Button>(gui, "Game/Restart"));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(restarted, 1);
}

// The camera tests run the real level flow: its first frame builds the first level and shows
// the main screen.
class CameraToggleTest : public ScreensTest {
protected:
    void SetUp() override {
        // The screens must exist before the first frame runs, because the level flow shows the
        // main screen during that frame.
        ScreensTest::SetUp();
        gameplay = Spawn("Gameplay");
        context.RunFrames(1);
        ASSERT_EQ(manager->ActiveScreen()->ScreenType(), ScreenTypes::Main);
        camera = gameplay->Find("Camera");
        toggle = Get<Toggle>(gui, "Game/TopDown");
    }
    // Long enough for any transition to end.
    void FinishTransition() { context.RunFrames(40); }
    void ExpectCameraAt(const char* pose) {
        // Camera and poses are children of the same Gameplay object, so their local values can be
        // compared directly.
        const SceneObject* target = gameplay->Find(pose);
        EXPECT_NEAR(glm::distance(camera->LocalPosition(), target->LocalPosition()), 0.0f, 1e-4f) << pose;
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1; the absolute value accepts both.
        EXPECT_NEAR(std::abs(glm::dot(camera->LocalRotation(), target->LocalRotation())), 1.0f, 1e-4f)
            << pose;
    }

    SceneObject* gameplay = nullptr;
    SceneObject* camera = nullptr;
    Toggle* toggle = nullptr;
};

TEST_F(CameraToggleTest, TheToggleSwitchesBetweenTopDownAndPerspective) {
    manager->ShowScreen(ScreenTypes::Game, nullptr);

    Click(toggle);
    // The template sets _transactionDuration to 0.5, and the 40 frames run here have to cover it.
    // A longer duration would need more frames.
    FinishTransition();
    ExpectCameraAt("Pose2d");
    Click(toggle);
    FinishTransition();
    ExpectCameraAt("Pose3d");
}

TEST_F(CameraToggleTest, SwitchingDuringATransitionTurnsBackFromWhereTheCameraIs) {
    manager->ShowScreen(ScreenTypes::Game, nullptr);
    Click(toggle);
    context.RunFrames(10);
    const float heightMidway = camera->LocalPosition().y;
    // The poses are at heights 6 and 12. Staying between 6.5 and 11.5 proves the camera has left
    // one and not reached the other, without which the rest of the test would show nothing.
    ASSERT_GT(heightMidway, 6.5f);
    ASSERT_LT(heightMidway, 11.5f);

    Click(toggle);
    // One frame is enough to see the turn. If the second switch waited for the first to end, the
    // camera would still be rising here.
    context.RunFrames(1);
    EXPECT_LT(camera->LocalPosition().y, heightMidway) << "heading back down at once";
    FinishTransition();
    ExpectCameraAt("Pose3d");
}

TEST_F(CameraToggleTest, ShowingTheGameScreenSendsTheCameraToTheToggledMode) {
    // Switched while the game screen is hidden: nobody listens, the camera stays.
    toggle->SetIsOn(true);
    FinishTransition();
    ExpectCameraAt("Pose3d");

    // The toggle does not change here, so the camera moves only because showing the screen applies
    // the toggle's current state.
    manager->ShowScreen(ScreenTypes::Game, nullptr);
    FinishTransition();
    ExpectCameraAt("Pose2d");

    // The toggle keeps its state from level to level.
    manager->ShowScreen(ScreenTypes::Main, nullptr);
    manager->ShowScreen(ScreenTypes::Game, nullptr);
    FinishTransition();
    ExpectCameraAt("Pose2d");
}

TEST_F(ScreensTest, WithoutAGameplayControllerTheToggleMovesNoCamera) {
    // A camera controller of its own, that no gameplay controller knows.
    WriteContent("templates/LooseCamera.json", R"({
        "name": "LooseCamera",
        "components": [{"type": "CameraController", "_3dCameraPositionTransform": "LooseCamera/Pose3d",
                        "_2dCameraPositionTransform": "LooseCamera/Pose2d", "_cameraTransform": "LooseCamera/Camera"}],
        "children": [{"name": "Camera"}, {"name": "Pose3d", "position": [0, 6, -6]}, {"name": "Pose2d", "position": [0, 12, 0]}]
    })");
    // The loose camera starts at the origin, away from both poses at heights 6 and 12, so a move
    // towards either would show in its position.
    SceneObject* loose = Spawn("LooseCamera");
    // Precondition of the test: with a gameplay controller present, the toggle could reach a
    // camera through it.
    ASSERT_EQ(GameplayController::Instance(), nullptr);
    ScopedLogCapture log;

    manager->ShowScreen(ScreenTypes::Game, nullptr);
    Click(Get<Toggle>(gui, "Game/TopDown"));
    context.RunFrames(40);

    // An exact comparison works because the position must never have been written.
    EXPECT_EQ(loose->Find("Camera")->LocalPosition(), Vec3(0.0f));
    // A missing gameplay controller is a normal case for the game screen and is not logged as an
    // error.
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

} // namespace
