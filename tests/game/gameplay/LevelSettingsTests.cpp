// Level files: what a good one gives, and the message that names the file
// and the field of each kind of bad one.

#include "tests/game/gameplay/GameplayTest.h"

using namespace furnish;
using namespace furnish::test;

namespace {

using LevelSettingsTest = GameplayTest;

// Loads the file through the resources alone, with no scene started. The order matters beyond this
// test: the controller tests expect the chair in the first box, the bench in the second and two
// items left after the first.
TEST_F(LevelSettingsTest, ALevelFileGivesItsRoomAndItsItemsInOrderWithTheirAngles) {
    Result<std::shared_ptr<const LevelSettings>> level = LevelSettings::Load(content.GetResources(), "First");
    ASSERT_TRUE(level.IsOk()) << level.Error();
    EXPECT_EQ(level.Value()->Name(), "First");
    EXPECT_EQ(level.Value()->RoomObject().Name(), "Room");
    const std::vector<InteriorInfo>& interiors = level.Value()->Interiors();
    ASSERT_EQ(interiors.size(), 3u);
    EXPECT_EQ(interiors[0]._prefab.Name(), "Chair");
    EXPECT_EQ(interiors[0]._angle, 0.0f);
    EXPECT_EQ(interiors[1]._prefab.Name(), "Bench");
    EXPECT_EQ(interiors[1]._angle, 90.0f);
    EXPECT_EQ(interiors[2]._prefab.Name(), "Lamp");
}

TEST_F(LevelSettingsTest, ABadLevelFileIsRefusedWithTheFileAndTheField) {
    struct Case {
        const char* name;
        const char* message; // after "<root>/levels/<name>.json: "
    };
    // Each message is only the start of the expected text. The two that end after the field name
    // leave the rest to the template loader, whose wording is checked by name after the loop. List
    // indices count from zero, so interiors[1] is the second item.
    const Case cases[] = {
        {"bad/Missing", "cannot open the file"},
        {"bad/Syntax", "line 1, column 32: invalid JSON"},
        {"bad/NoRoom", "room: expected the name of a room template"},
        {"bad/UnknownRoom", "room: "},
        {"bad/Twice", "level: the key 'room' appears twice"},
        {"bad/NotAList", "interiors: expected a list"},
        {"bad/Misspelt", "interiors[0]: unknown key 'angel' (expected prefab, angle)"},
        {"bad/Angle", "interiors[0].angle: expected a number of degrees"},
        {"bad/UnknownItem", "interiors[1].prefab: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::shared_ptr<const LevelSettings>> level =
            LevelSettings::Load(content.GetResources(), c.name);
        ASSERT_FALSE(level.IsOk());
        const std::string file = std::string(GAMEPLAY_FIXTURES) + "/levels/" + c.name + ".json";
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the error begins with the file, then the field; a match further in gives npos
        // and fails.
        EXPECT_EQ(level.Error().rfind(file + ": " + c.message, 0), 0u) << level.Error();
    }
    // The messages of a template that does not load say which one.
    EXPECT_NE(LevelSettings::Load(content.GetResources(), "bad/UnknownRoom").Error().find("Attic"),
              std::string::npos);
    // The prefix in the table stops at the field, so this checks that the missing item is named
    // too.
    EXPECT_NE(LevelSettings::Load(content.GetResources(), "bad/UnknownItem").Error().find("Sofa"),
              std::string::npos);
}

} // namespace
