// The screen manager over recording screens: what each request shows and
// hides, the one-slot memory of the previous screen, and the events.

#include "tests/game/gui/GuiTest.h"

#include "engine/core/Log.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRaycaster.h"

#include <gmock/gmock.h>

using namespace furnish;
using namespace furnish::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Drives a GUIManager through show, hide, back and lookup requests and compares what the screens
// write to the journal, which events are raised and which screen objects are active.
// SpawnRecording loads the recording template, drops the start-up entries and subscribes to the
// change event, so expectations begin at a test's own first request. Journal and shownEvents keep
// growing through a test, so they are cleared after the preparing steps wherever only the later
// ones count. Tests about start-up, the raycaster or the overlay spawn their template directly
// instead.
class GUIManagerTest : public GuiTest {
protected:
    // Spawns the manager over recording screens and forgets what spawning wrote to the journal.
    void SpawnRecording() {
        root = Spawn("RecordingGUI");
        manager = Get<GUIManager>(root);
        context.journal.clear();
        // The event is static, so the handler hears whichever manager raises it. It reads the
        // manager member, which therefore has to be set before the first screen is shown.
        GUIManager::OnCurrentChanged.Add(HandlerKey{this, {1, 0}}, [this](ScreenTypes type) {
            shownEvents.push_back(type);
            // Handlers run once the new screen is active.
            EXPECT_EQ(manager->ActiveScreen()->ScreenType(), type);
            EXPECT_TRUE(manager->ActiveScreen()->Owner().ActiveSelf());
        });
    }
    // The object of a screen of the template by name.
    SceneObject* Screen(const char* name) const { return root->Find(name); }
    // Names of the screen objects that are active now.
    std::vector<std::string> VisibleScreens() const {
        std::vector<std::string> names;
        // The fixed list sets the order of the result. These are object names, not types, so
        // SecondMain is told apart from Main although both have the type Main.
        for (const char* name : {"Main", "Game", "Result", "SecondMain"}) {
            if (Screen(name)->ActiveSelf()) {
                names.emplace_back(name);
            }
        }
        return names;
    }

    SceneObject* root = nullptr;
    GUIManager* manager = nullptr;
    // Filled only by the handler that SpawnRecording adds.
    std::vector<ScreenTypes> shownEvents;
};

TEST_F(GUIManagerTest, BecomingActiveGivesEveryListedScreenPreInitInListOrderAndHidesThemAll) {
    // Has to run before Spawn, because loading the template sets the instance.
    EXPECT_EQ(GUIManager::Instance(), nullptr) << "no manager has been loaded in this test";
    root = Spawn("RecordingGUI");
    manager = Get<GUIManager>(root);

    EXPECT_EQ(GUIManager::Instance(), manager);
    // The screens are the manager's children and are hidden before their own activation runs.
    EXPECT_THAT(context.journal,
                ElementsAre("Main.preinit", "Game.preinit", "Result.preinit", "SecondMain.preinit"));
    EXPECT_THAT(VisibleScreens(), IsEmpty());
    // Loading alone shows nothing; the first screen needs a ShowScreen call.
    EXPECT_EQ(manager->ActiveScreen(), nullptr);
}

TEST_F(GUIManagerTest, ShowScreenActivatesThenShowsThenAnnounces) {
    SpawnRecording();
    struct Payload : IData {
    } payload;

    GUIScreen* shown = manager->ShowScreen(ScreenTypes::Main, &payload);

    EXPECT_EQ(shown, Get<GUIScreen>(root, "Main"));
    EXPECT_EQ(manager->ActiveScreen(), shown);
    // Payload has no members, so the address is the whole check: the caller's pointer reaches Show
    // unchanged.
    EXPECT_EQ(Get<RecordingScreen>(root, "Main")->lastData, &payload);
    // The object is active before Show runs, so Show can rely on an active screen. No inactive
    // entry appears because nothing was showing before.
    EXPECT_THAT(context.journal, ElementsAre("Main.active", "Main.show"));
    EXPECT_THAT(shownEvents, ElementsAre(ScreenTypes::Main));
    EXPECT_THAT(TraceLinesOf("screen_shown"), ElementsAre(::testing::HasSubstr(R"("type":"Main")")));
}

TEST_F(GUIManagerTest, ShowingTheActiveTypeAgainChangesNothing) {
    SpawnRecording();
    // Main goes first so that the memory slot holds Main while Game shows. If the repeated request
    // stored the active screen again, the slot would change to Game and the final Back would not
    // reach Main.
    manager->ShowScreen(ScreenTypes::Main, nullptr);
    GUIScreen* game = manager->ShowScreen(ScreenTypes::Game, nullptr);
    context.journal.clear();
    shownEvents.clear();

    EXPECT_EQ(manager->ShowScreen(ScreenTypes::Game, nullptr), game);

    EXPECT_THAT(context.journal, IsEmpty()) << "no Show call, no hide and show again";
    EXPECT_THAT(shownEvents, IsEmpty());
    // The last screen is still Main, not Game.
    manager->Back();
    EXPECT_EQ(manager->ActiveScreen()->ScreenType(), ScreenTypes::Main);
}

TEST_F(GUIManagerTest, BackAlternatesBetweenTheLastTwoScreens) {
    SpawnRecording();
    manager->ShowScreen(ScreenTypes::Main, nullptr);
    manager->ShowScreen(ScreenTypes::Game, nullptr);
    // Showing Result puts Game in the single slot and drops Main from it.
    manager->ShowScreen(ScreenTypes::Result, nullptr);
    context.journal.clear();

    manager->Back();
    EXPECT_EQ(manager->ActiveScreen()->ScreenType(), ScreenTypes::Game);
    EXPECT_THAT(VisibleScreens(), ElementsAre("Game"));
    // The first Back left Game showing and Result remembered, so the second swaps them again. A
    // full history would lead to Main here.
    manager->Back();
    EXPECT_EQ(manager->ActiveScreen()->ScreenType(), ScreenTypes::Result);
    EXPECT_THAT(VisibleScreens(), ElementsAre("Result"));

    // In both switches the old screen goes inactive before the new one becomes active, so the two
    // never overlap.
    EXPECT_THAT(context.journal, ElementsAre("Result.inactive", "Game.active", "Game.show", "Game.inactive",
                                             "Result.active", "Result.show"));
    // The list was not cleared, so the first three entries come from the preparation. The last two
    // show that Back raises the event just as ShowScreen does.
    EXPECT_THAT(shownEvents, ElementsAre(ScreenTypes::Main, ScreenTypes::Game, ScreenTypes::Result,
                                         ScreenTypes::Game, ScreenTypes::Result));
}

TEST_F(GUIManagerTest, HideThenBackShowsTheHiddenScreenAgain) {
    SpawnRecording();
    manager->ShowScreen(ScreenTypes::Main, nullptr);
    manager->ShowScreen(ScreenTypes::Game, nullptr);
    shownEvents.clear();

    // Hide stores Game in the slot in place of Main, which is why the Back below returns to Game.
    manager->Hide();
    EXPECT_EQ(manager->ActiveScreen(), nullptr);
    EXPECT_THAT(VisibleScreens(), IsEmpty());
    EXPECT_THAT(shownEvents, IsEmpty()) << "hiding raises no event";

    manager->Back();
    EXPECT_EQ(manager->ActiveScreen()->ScreenType(), ScreenTypes::Game);
    EXPECT_THAT(shownEvents, ElementsAre(ScreenTypes::Game));
}

TEST_F(GUIManagerTest, BackWithoutALastScreenOnlyHidesTheActiveOne) {
    SpawnRecording();

    manager->Back();
    EXPECT_THAT(context.journal, IsEmpty()) << "nothing showing and nothing remembered";

    manager->ShowScreen(ScreenTypes::Main, nullptr);
    shownEvents.clear();
    context.journal.clear();
    // Unlike Hide, Back with an empty slot does not remember the screen it hides. Main goes
    // inactive and the slot stays empty.
    manager->Back();
    EXPECT_EQ(manager->ActiveScreen(), nullptr);
    EXPECT_THAT(context.journal, ElementsAre("Main.inactive"));
    // The last screen stays empty, so a second Back has nothing to show.
    manager->Back();
    // The journal was not cleared after the first Back, so the same single entry means the second
    // one added nothing.
    EXPECT_THAT(context.journal, ElementsAre("Main.inactive"));
    EXPECT_THAT(shownEvents, IsEmpty());
}

TEST_F(GUIManagerTest, GetScreenTakesTheFirstListedScreenOfTheTypeAndShowsNothing) {
    SpawnRecording();

    // Main and SecondMain share the type Main, and Main comes first in _screens.
    EXPECT_EQ(manager->GetScreen(ScreenTypes::Main), Get<GUIScreen>(root, "Main"));
    EXPECT_EQ(manager->GetScreen(ScreenTypes::None), nullptr);
    EXPECT_THAT(VisibleScreens(), IsEmpty());
    // Showing by type also settles on the first match, so SecondMain stays hidden.
    manager->ShowScreen(ScreenTypes::Main, nullptr);
    EXPECT_THAT(VisibleScreens(), ElementsAre("Main"));
}

TEST_F(GUIManagerTest, AnUnlistedTypeHidesTheActiveScreenAndIsReported) {
    SpawnRecording();
    manager->ShowScreen(ScreenTypes::Main, nullptr);
    shownEvents.clear();
    // Starts after Main is shown, so the capture covers only the requests that follow.
    ScopedLogCapture log;

    EXPECT_EQ(manager->ShowScreen(ScreenTypes::None, nullptr), nullptr);

    // A failed lookup does not keep the old screen: Main is hidden although nothing replaces it.
    EXPECT_EQ(manager->ActiveScreen(), nullptr);
    EXPECT_THAT(VisibleScreens(), IsEmpty());
    EXPECT_THAT(shownEvents, IsEmpty());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no screen of type None")) << "the message names the type";
    // The hidden screen was remembered as the last one.
    manager->Back();
    EXPECT_EQ(manager->ActiveScreen()->ScreenType(), ScreenTypes::Main);
}

TEST_F(GUIManagerTest, InputAvailabilityIsAnnouncedWithOrWithoutAHitTester) {
    std::vector<bool> announced;
    // One handler on the static event collects the announcements of both managers spawned below.
    GUIManager::OnInputAvailabilityChanged.Add(HandlerKey{this, {2, 0}},
                                               [&announced](bool enabled) { announced.push_back(enabled); });

    // This template has no UiRaycaster and leaves _graphicRaycaster unset, so the manager must
    // still announce without one to switch.
    GUIManager* withoutRaycaster = Get<GUIManager>(Spawn("RecordingGUI"));
    withoutRaycaster->SetInputAvailability(false);
    EXPECT_THAT(announced, ElementsAre(false));

    SceneObject* gui = Spawn("GUI");
    auto* raycaster = Get<UiRaycaster>(gui);
    GUIManager* withRaycaster = Get<GUIManager>(gui);
    withRaycaster->SetInputAvailability(false);
    EXPECT_FALSE(raycaster->Enabled());
    withRaycaster->SetInputAvailability(true);
    EXPECT_TRUE(raycaster->Enabled());
    // The first false comes from the manager without a raycaster, the other two values from the
    // one with it.
    EXPECT_THAT(announced, ElementsAre(false, false, true));
}

TEST_F(GUIManagerTest, TransactionSwitchesTheOverlayImage) {
    SceneObject* gui = Spawn("GUI");
    GUIManager* guiManager = Get<GUIManager>(gui);
    // The template has the overlay inactive, so the first check passes only if
    // SetTransaction(true) activates it.
    SceneObject* overlay = gui->Find("Transaction");

    guiManager->SetTransaction(true);
    EXPECT_TRUE(overlay->ActiveSelf());
    guiManager->SetTransaction(false);
    EXPECT_FALSE(overlay->ActiveSelf());
}

TEST(ScreenTypesTest, NamesAreTheContentNames) {
    EXPECT_STREQ(ScreenTypesName(ScreenTypes::None), "None");
    EXPECT_STREQ(ScreenTypesName(ScreenTypes::Main), "Main");
    EXPECT_STREQ(ScreenTypesName(ScreenTypes::Game), "Game");
    EXPECT_STREQ(ScreenTypesName(ScreenTypes::Result), "Result");
    // A number that matches no named type falls back to "None" instead of returning null.
    EXPECT_STREQ(ScreenTypesName(static_cast<ScreenTypes>(7)), "None");
}

} // namespace
