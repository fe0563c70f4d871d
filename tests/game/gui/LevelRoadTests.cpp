// The screens together with the real level flow: the road of one level from
// the main screen to the next level, and a restart, read from the trace.

#include "tests/game/gui/GuiTest.h"

#include "game/gameplay/GameplayController.h"

#include <gmock/gmock.h>
#include <rapidjson/document.h>

using namespace furnish;
using namespace furnish::test;
using ::testing::ElementsAre;

namespace {

class LevelRoadTest : public GuiTest {
protected:
    void SetUp() override {
        GameEvents::InstallTrace();
        gui = Spawn("GUI");
        manager = Get<GUIManager>(gui);
        Spawn("Gameplay");
        context.RunFrames(1);
    }

    // Each trace line as "event" or "event detail", the detail being the field that tells the
    // lines of one event apart.
    static std::vector<std::string> Road() {
        std::vector<std::string> road;
        for (const std::string& line : Trace::Lines()) {
            rapidjson::Document json;
            json.Parse(line.c_str());
            std::string entry = json["event"].GetString();
            if (entry == "stored") {
                continue; // the stored values' own lines; the road is what the player sees
            }
            for (const char* detail : {"type", "name", "level", "placement"}) {
                if (json.HasMember(detail)) {
                    const rapidjson::Value& value = json[detail];
                    entry += " " + (value.IsString() ? std::string(value.GetString())
                                                     : std::to_string(value.GetInt()));
                }
            }
            road.push_back(entry);
        }
        return road;
    }

    SceneObject* gui = nullptr;
    GUIManager* manager = nullptr;
};

TEST_F(LevelRoadTest, OneLevelFromTheMainScreenToTheNextLevel) {
    Saves::SoftCurrency().SetValue(100);
    SceneObject* firstRoom = GameplayController::Instance()->CurrentRoom();

    Click(Get<Button>(gui, "Main/Start"));
    // The last item of the level is placed.
    GameEvents::OnAllInteriorsPlaced.Raise();
    Click(Get<Button>(gui, "Game/Ready"));
    Click(Get<Button>(gui, "Result/Continue"));
    context.RunFrames(1);

    // The test levels have no items, so the box controller announces all placed as each level
    // is built, while the game screen is hidden.
    EXPECT_THAT(Road(),
                ElementsAre("level_built 1", "bus OnAllInteriorsPlaced", "screen_shown Main",
                            "screen_shown Game", "bus OnLevelStarted", "bus OnAllInteriorsPlaced",
                            "ready_shown", "bus OnLevelComplete", "screen_shown Result", "reward_credited",
                            "interstitial_requested Result_screen", "bus OnNextLevel", "level_built 2",
                            "bus OnAllInteriorsPlaced", "screen_shown Main"));
    EXPECT_EQ(Saves::SoftCurrency().Value(), 125);
    EXPECT_EQ(Saves::CurrentLevel().Value(), 2);
    EXPECT_EQ(manager->ActiveScreen()->ScreenType(), ScreenTypes::Main);
    EXPECT_NE(GameplayController::Instance()->CurrentRoom(), firstRoom);
}

TEST_F(LevelRoadTest, ARestartGoesBackThroughTheMainScreenWithReadyHiddenAgain) {
    Click(Get<Button>(gui, "Main/Start"));
    GameEvents::OnAllInteriorsPlaced.Raise();
    ASSERT_TRUE(gui->Find("Game/Ready")->ActiveSelf());

    Click(Get<Button>(gui, "Game/Restart"));
    EXPECT_EQ(manager->ActiveScreen()->ScreenType(), ScreenTypes::Main);
    EXPECT_EQ(Saves::CurrentLevel().Value(), 1);

    Click(Get<Button>(gui, "Main/Start"));
    EXPECT_EQ(manager->ActiveScreen()->ScreenType(), ScreenTypes::Game);
    EXPECT_FALSE(gui->Find("Game/Ready")->ActiveSelf());
}

} // namespace
