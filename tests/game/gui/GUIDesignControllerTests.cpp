// The room design picker over a room built by the real level flow: which
// variants and outlines show after showing the picker and pressing its
// buttons, for rooms and pickers of different sizes.

#include "tests/game/gui/GuiTest.h"

#include "engine/ui/UiImage.h"
#include "game/gameplay/GameplayController.h"
#include "game/gui/GUIDesignItem.h"

#include <gmock/gmock.h>

using namespace furnish;
using namespace furnish::test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

class DesignPickerTest : public GuiTest {
protected:
    // Builds the first level with the room as written, then shows a picker with these buttons.
    void ShowPicker(const std::vector<PickerButton>& items) {
        gameplay = Spawn("Gameplay");
        context.RunFrames(1);
        room = GameplayController::Instance()->CurrentRoom();
        ASSERT_NE(room, nullptr);
        WritePicker(items);
        picker = Spawn("Picker");
    }
    // Whether each child of the room is active, in order.
    std::vector<bool> VariantsShown() const {
        std::vector<bool> shown;
        for (std::size_t i = 0; i < room->ChildCount(); ++i) {
            shown.push_back(room->Child(i)->ActiveSelf());
        }
        return shown;
    }
    // Whether each button's outline is active, in order.
    std::vector<bool> OutlinesShown() const {
        std::vector<bool> shown;
        for (std::size_t i = 0; i < picker->ChildCount(); ++i) {
            shown.push_back(picker->Child(i)->Find("Outline")->ActiveSelf());
        }
        return shown;
    }
    // The override picture of each button's icon, where the picker puts the variant's icon, in order.
    std::vector<std::string> Icons() const {
        std::vector<std::string> pictures;
        for (std::size_t i = 0; i < picker->ChildCount(); ++i) {
            pictures.push_back(picker->Child(i)->Find("Icon")->GetComponent<UiImage>()->OverridePicture());
        }
        return pictures;
    }
    void Press(const char* item) { Click(Get<Button>(picker, item)); }

    SceneObject* gameplay = nullptr;
    SceneObject* room = nullptr;
    SceneObject* picker = nullptr;
};

const std::vector<PickerButton> THREE_ITEMS = {{"Item0"}, {"Item1"}, {"Item2"}};

TEST_F(DesignPickerTest, ShowingSelectsTheFirstVariantAndAPressSelectsItsOwn) {
    ShowPicker(THREE_ITEMS);

    EXPECT_THAT(Icons(), ElementsAre("Red", "Green", "Blue"));
    EXPECT_THAT(VariantsShown(), ElementsAre(true, false, false));
    EXPECT_THAT(OutlinesShown(), ElementsAre(true, false, false));

    Press("Item2");
    EXPECT_THAT(VariantsShown(), ElementsAre(false, false, true));
    EXPECT_THAT(OutlinesShown(), ElementsAre(false, false, true));
}

TEST_F(DesignPickerTest, VariantsBeyondTheActiveButtonsKeepTheirTemplateState) {
    WriteRoom({{"Variant0", "Red"}, {"Variant1", "Green"}, {"Variant2", "Blue"}, {"Variant3", "Yellow"}});
    // An inactive button does not count: the fourth variant has no button.
    ShowPicker({{"Item0"}, {"Item1"}, {"Item2"}, {"Hidden", false}});

    EXPECT_THAT(VariantsShown(), ElementsAre(true, false, false, true));
    Press("Item1");
    EXPECT_THAT(VariantsShown(), ElementsAre(false, true, false, true));
    EXPECT_THAT(Icons(), ElementsAre("Red", "Green", "Blue", ""));
    EXPECT_THAT(OutlinesShown(), ElementsAre(false, true, false, true))
        << "the inactive button's outline is untouched";
}

TEST_F(DesignPickerTest, VariantsSharingAnIconNameShowTogether) {
    WriteRoom({{"Variant0", "Red"}, {"Variant1", "Blue"}, {"Variant2", "Red"}});
    ShowPicker(THREE_ITEMS);

    EXPECT_THAT(VariantsShown(), ElementsAre(true, false, true));
    Press("Item1");
    EXPECT_THAT(VariantsShown(), ElementsAre(false, true, false));
    Press("Item2");
    EXPECT_THAT(VariantsShown(), ElementsAre(true, false, true));
    EXPECT_THAT(OutlinesShown(), ElementsAre(true, false, true));
}

TEST_F(DesignPickerTest, ShowingThePickerAgainReturnsToTheFirstVariant) {
    ShowPicker(THREE_ITEMS);
    Press("Item1");

    picker->SetActive(false);
    EXPECT_EQ(GameEvents::OnDesignSelected.HandlerCount(), 0u) << "a hidden picker listens to nothing";
    picker->SetActive(true);

    EXPECT_EQ(GameEvents::OnDesignSelected.HandlerCount(), 1u);
    EXPECT_THAT(VariantsShown(), ElementsAre(true, false, false));
    EXPECT_THAT(OutlinesShown(), ElementsAre(true, false, false));
}

TEST_F(DesignPickerTest, AButtonWithoutAPictureHidesEveryPairedVariant) {
    // Four buttons for three variants: the last one gets no icon and announces the empty name.
    ShowPicker({{"Item0"}, {"Item1"}, {"Item2"}, {"Spare"}});

    Press("Spare");

    EXPECT_THAT(VariantsShown(), ElementsAre(false, false, false));
    EXPECT_THAT(OutlinesShown(), ElementsAre(false, false, false, true));
}

TEST_F(DesignPickerTest, ARoomWithoutVariantsLeavesThePickerAsAuthored) {
    WriteRoom({});
    ShowPicker(THREE_ITEMS);

    EXPECT_THAT(Icons(), ElementsAre("", "", ""));
    EXPECT_THAT(OutlinesShown(), ElementsAre(true, true, true));
}

TEST_F(DesignPickerTest, WithoutAGameplayControllerThePickerChangesNothing) {
    room = Spawn("Room");
    WritePicker(THREE_ITEMS);
    picker = Spawn("Picker");
    ASSERT_EQ(GameplayController::Instance(), nullptr);

    EXPECT_THAT(Icons(), ElementsAre("", "", ""));
    Press("Item1");

    EXPECT_THAT(VariantsShown(), ElementsAre(true, true, true));
    EXPECT_THAT(OutlinesShown(), ElementsAre(true, true, true));
}

TEST_F(DesignPickerTest, AButtonAnnouncesThePictureItsIconShows) {
    ShowPicker(THREE_ITEMS);
    std::vector<std::string> announced;
    GameEvents::OnDesignSelected.Add(
        HandlerKey{this, {4, 0}}, [&announced](std::string name) { announced.push_back(std::move(name)); });

    Press("Item1");
    Press("Item0");

    EXPECT_THAT(announced, ElementsAreArray({"Green", "Red"}));
}

} // namespace
