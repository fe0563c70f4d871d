// The result screen's Continue (reward, level number, interstitial request,
// next level, in that order) and the money label, over a memory store.

#include "tests/game/gui/GuiTest.h"

#include "engine/ui/Text.h"
#include "game/gui/GUIMoneyLabel.h"

#include <gmock/gmock.h>

#include <limits>

using namespace furnish;
using namespace furnish::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Each test sets the saved balance and level it needs, shows the result screen, and reads back the
// saved values, labels, handler counts or recorded events, in most tests after a click on
// Continue. The gui and manager pointers stay null until ShowResultWithReward runs, so it must
// come before PressContinue, Label or a direct use of either. A test that shows the screen twice
// gets a new gui each time and has to destroy the old one itself.
class ResultScreenTest : public GuiTest {
protected:
    // The game's screens with the result screen's reward set by an override, shown on Result.
    // Each call writes a template of its own, since loaded templates are cached by name.
    void ShowResultWithReward(int reward) {
        // The counter is raised before use, so the first call in a test writes and spawns
        // RewardGUI1 and the next RewardGUI2.
        const std::string name = fmt::format("RewardGUI{}", ++_templates);
        // Doubled braces come out as single JSON braces, and the lone pair takes the reward: 25
        // gives "_reward": 25.
        WriteContent("templates/" + name + ".json", fmt::format(R"({{
            "template": "GUI",
            "overrides": [{{"path": "Result", "component": "ResultScreen", "_reward": {}}}]
        }})",
                                                                reward));
        gui = Spawn(name);
        manager = Get<GUIManager>(gui);
        manager->ShowScreen(ScreenTypes::Result, nullptr);
    }
    // The path must name an object under gui that carries a Text, because both lookups are
    // dereferenced at once.
    std::string Label(const char* path) const { return gui->Find(path)->GetComponent<Text>()->GetText(); }
    void PressContinue() { Click(Get<Button>(gui, "Result/Continue")); }

    SceneObject* gui = nullptr;
    GUIManager* manager = nullptr;

private:
    int _templates = 0;
};

TEST_F(ResultScreenTest, ContinueCreditsTheRewardRaisesTheLevelAsksForAnAdThenGoesOn) {
    // Both values are set before the handlers below are added, so these changes leave nothing in
    // steps.
    Saves::SoftCurrency().SetValue(100);
    Saves::CurrentLevel().SetValue(3);
    GameEvents::InstallTrace();
    std::vector<std::string> steps;
    Saves::SoftCurrency().OnValueChanged.Add(HandlerKey{this, {5, 0}}, [&steps](std::int32_t value) {
        steps.push_back(fmt::format("balance {}", value));
    });
    Saves::CurrentLevel().OnValueChanged.Add(HandlerKey{this, {6, 0}}, [&steps](std::int32_t value) {
        steps.push_back(fmt::format("level {}", value));
    });
    // Reading the level inside the handler shows that 4 was already stored when the next level was
    // announced, not just by the end of the click.
    GameEvents::OnNextLevel.Add(HandlerKey{this, {7, 0}}, [&steps] {
        steps.push_back(fmt::format("next level, stored level {}", Saves::CurrentLevel().Value()));
    });
    ShowResultWithReward(25);

    PressContinue();

    EXPECT_THAT(steps, ElementsAre("balance 125", "level 4", "next level, stored level 4"));
    EXPECT_EQ(store.GetInt(Saves::SOFT_CURRENCY_KEY, 0), 125) << "written through at once";
    EXPECT_EQ(store.GetInt(Saves::CURRENT_LEVEL_KEY, 0), 4);
    std::vector<std::string> road;
    for (const std::string& line : Trace::Lines()) {
        // Screens and the stored values' own lines are checked elsewhere.
        if (line.find("screen_shown") == std::string::npos &&
            line.find(R"("event":"stored")") == std::string::npos) {
            road.push_back(line);
        }
    }
    // The interstitial request has no handler writing to steps, so its place between the reward
    // and the next level is checked only here. ElementsAre also fails on an extra line.
    EXPECT_THAT(road, ElementsAre(AllOf(HasSubstr("reward_credited"), HasSubstr(R"("reward":25)"),
                                        HasSubstr(R"("balance":125)")),
                                  AllOf(HasSubstr("interstitial_requested"),
                                        HasSubstr(R"("placement":"Result_screen")")),
                                  AllOf(HasSubstr(R"("event":"bus")"), HasSubstr("OnNextLevel"))));
}

TEST_F(ResultScreenTest, AZeroRewardLeavesTheBalanceAloneButStillRaisesTheLevel) {
    Saves::SoftCurrency().SetValue(100);
    int balanceChanges = 0;
    // Added after the 100 is set, so the count covers only what showing the screen and pressing
    // Continue do.
    Saves::SoftCurrency().OnValueChanged.Add(HandlerKey{this, {8, 0}},
                                             [&balanceChanges](std::int32_t) { ++balanceChanges; });
    ShowResultWithReward(0);

    PressContinue();

    EXPECT_EQ(balanceChanges, 0);
    EXPECT_EQ(Saves::SoftCurrency().Value(), 100);
    // The level is not set in this test, so 2 is one step up from a starting level of 1.
    EXPECT_EQ(Saves::CurrentLevel().Value(), 2);
}

TEST_F(ResultScreenTest, ContinueAtTheLargestNumbersKeepsTheCoinsAndTheLevelInsteadOfWrapping) {
    constexpr std::int32_t LARGEST = std::numeric_limits<std::int32_t>::max();
    // A reward of 25 on a balance 10 short of the maximum would overshoot by 15, so the balance
    // must stop at the maximum. The level is already there and has no next number.
    Saves::SoftCurrency().SetValue(LARGEST - 10);
    Saves::CurrentLevel().SetValue(LARGEST);
    ShowResultWithReward(25);
    // Opened after the screen is shown, so both warnings have to come from the click.
    ScopedLogCapture log;

    PressContinue();

    EXPECT_EQ(Saves::SoftCurrency().Value(), LARGEST);
    EXPECT_EQ(Saves::CurrentLevel().Value(), LARGEST);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "does not fit the balance"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "is the last level number"));
}

TEST_F(ResultScreenTest, TheRewardLabelIsAPlainDecimalNumber) {
    // The seven-digit case would reveal digit grouping, and the negative one a dropped sign or a
    // clamp to zero.
    const std::vector<std::pair<int, const char*>> cases = {
        {25, "25"}, {0, "0"}, {1234567, "1234567"}, {-5, "-5"}};
    for (const auto& [reward, text] : cases) {
        ShowResultWithReward(reward);
        EXPECT_EQ(Label("Result/Reward"), text) << "reward " << reward;
        Destroy(gui);
        context.RunFrames(1);
    }
}

TEST_F(ResultScreenTest, ContinueListensOnlyWhileTheScreenShows) {
    ShowResultWithReward(25);
    auto* continueButton = Get<Button>(gui, "Result/Continue");
    EXPECT_EQ(continueButton->OnClick.HandlerCount(), 1u);

    manager->ShowScreen(ScreenTypes::Main, nullptr);
    EXPECT_EQ(continueButton->OnClick.HandlerCount(), 0u);
    manager->ShowScreen(ScreenTypes::Result, nullptr);
    // A count of 2 here would mean that hiding had left the first handler in place, and one click
    // would then run Continue twice.
    EXPECT_EQ(continueButton->OnClick.HandlerCount(), 1u);
}

TEST_F(ResultScreenTest, TheMoneyLabelShowsTheBalanceAtOnceAndFollowsItWhileActive) {
    Saves::SoftCurrency().SetValue(100);
    ShowResultWithReward(25);
    EXPECT_EQ(Label("Result/Money"), "100") << "before any change";

    Saves::SoftCurrency().SetValue(140);
    EXPECT_EQ(Label("Result/Money"), "140");
    PressContinue();
    // 140 plus the reward of 25, so the label also follows a change made by the screen itself.
    EXPECT_EQ(Label("Result/Money"), "165");
    // The value handed in is not trusted; the stored value is read again.
    Get<GUIMoneyLabel>(gui, "Result/Money")->SoftCurrencyOnValueChanged(999);
    EXPECT_EQ(Label("Result/Money"), "165");

    manager->Hide();
    // The test adds no handler of its own to the balance, so an empty list means the label has
    // removed its one.
    EXPECT_FALSE(Saves::SoftCurrency().OnValueChanged.HasHandlers());
    Saves::SoftCurrency().SetValue(7);
    EXPECT_EQ(Label("Result/Money"), "165") << "a hidden label follows nothing";
    manager->Back();
    // The change to 7 came while the label was not listening, so it can only show 7 by reading the
    // balance again when the screen returns.
    EXPECT_EQ(Label("Result/Money"), "7");
}

} // namespace
