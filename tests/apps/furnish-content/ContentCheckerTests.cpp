/*
 * Runs the content checker over the repository's own content, which must give no faults, and over
 * temporary copies broken on purpose, whose faults must name the file and the problem. A broken
 * case is plain data: the table at the end gives an edit plus the file and words to expect, and
 * one parameterised test copies the content, applies the edit, runs the checker and searches the
 * faults it returns. The edit comes before the checker is built, so the checker sees the broken
 * files from the start. Cases share just the source folder, which they read, and a few constant
 * JSON snippets, so their order does not matter.
 */
#include "apps/furnish-content/ContentChecker.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "game/app/GameContent.h"
#include "tests/apps/furnish-content/ContentFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace furnish::test {
namespace {

// Puts one fault on each line for the failure messages, so a failed expectation shows the whole
// list. An empty list gives an empty text.
std::string Joined(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults) {
        text += fault + "\n";
    }
    return text;
}

// A fault that names the file and says what is wrong, among all the faults found.
bool HasFault(const std::vector<std::string>& faults, const std::string& file, const std::string& words) {
    for (const std::string& fault : faults) {
        // Both texts have to be in the same fault. A list where one fault names the file and
        // another holds the words does not count, because then the file would be blamed for
        // something else.
        if (fault.find(file) != std::string::npos && fault.find(words) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(ContentChecker, TheGamesContentHasNoFaults) {
    ScopedLogCapture log;
    ContentChecker checker(ContentFixture::SourceContent().string());
    const std::vector<std::string> faults = checker.Run();
    EXPECT_TRUE(faults.empty()) << Joined(faults);
    // Levels and templates have lower bounds, so content can be added without touching the test.
    // They also show that the checker did read the content, since a run that looked at nothing
    // would have no faults either. The scene count is exact and changes with the set of scenes.
    EXPECT_GE(checker.LevelCount(), 12u);
    EXPECT_GE(checker.TemplateCount(), 20u);
    EXPECT_EQ(checker.SceneCount(), 3u); // Entry, General, Game_Scene
}

// Without materials.json every template that draws something fails as well; the line a reader
// looks at, the last, must name the missing file rather than one of the materials.
TEST(ContentChecker, AMissingMaterialsFileIsNamedAfterTheFaultsItCauses) {
    ContentFixture content(true);
    std::filesystem::remove(content.root / "materials.json");
    ScopedLogCapture log;
    const std::vector<std::string> faults = ContentChecker(content.root.string()).Run();
    // More than one fault proves that the missing file has consequences, so being last in the list
    // means something. The assertion also stops the test before back() is called on an empty list.
    ASSERT_GT(faults.size(), 1u);
    EXPECT_NE(faults.back().find("materials.json: cannot open the file"), std::string::npos)
        << Joined(faults);

    // The game reads the same content and names the same cause in the load failure it reports.
    Engine engine;
    GameContent game(content.root.string());
    // The run is prepared before any template is asked for, and the preparation itself has to
    // succeed without materials.json. The missing file is expected to surface later, when a
    // template that needs a material is loaded.
    ASSERT_TRUE(game.PrepareRun(engine.Scenes()));
    const Result<TemplateRef> cell = game.GetResources().LoadTemplate("cells/FloorCell");
    ASSERT_FALSE(cell);
    // The error has to chain the two causes: the material the cell asked for, then the full path
    // of the file that should have defined it. With the material's name alone a reader would
    // search the template for the mistake.
    EXPECT_NE(cell.Error().find("material 'Cell': " + (content.root / "materials.json").string() +
                                ": cannot open the file"),
              std::string::npos)
        << cell.Error();
}

// An item with the given root components and children, for the broken item cases.
std::string Item(const std::string& collider, const std::string& children) {
    // The collider text lands between two commas of the components list, so it must be exactly one
    // JSON object and not empty. The children text fills a list of its own and may hold one object
    // or several joined by ", ".
    return R"({"name": "Broken", "components": [{"type": "InteriorObjectGeneralController"}, )" + collider +
           R"(, {"type": "Animator", "controller": "Item"}], "children": [)" + children + "]}";
}
// Goes first among an item's children, with the model second. Item(COLLIDER, SURFACE) therefore
// has a child 0 but no child 1, which is what the case without a model relies on.
const std::string SURFACE =
    R"({"name": "ConnectingSurface", "components": [{"type": "ConnectingCellsParent"}]})";
const std::string MODEL =
    R"({"name": "Model", "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["Wood"]}]})";
// Half a unit along each axis, against the 0.2 width of the case whose footprint is too small. An
// item using this collider fails for the reason its own case is about.
const std::string COLLIDER = R"({"type": "BoxCollider", "size": [0.5, 0.5, 0.5]})";

// One way to break the content and the fault it must cause. The test makes a new copy for each
// entry, so an edit can be as destructive as it likes without reaching another case.
struct BrokenContent {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::function<void(const ContentFixture&)> breakIt;
    const char* file;  // the file the fault must name
    const char* words; // and what it must say
};

class ContentCheckerFaults : public ::testing::TestWithParam<BrokenContent> {};

TEST_P(ContentCheckerFaults, NamesTheFileAndTheProblem) {
    ContentFixture content(true);
    // When Replace finds its text missing or repeated, it records a failure and returns with the
    // file unchanged, but the assertion leaves Replace alone and this test goes on. A case that
    // fails twice, first about the text and then about the fault, points to content that has
    // changed rather than to the checker.
    GetParam().breakIt(content);
    ScopedLogCapture log;
    const std::vector<std::string> faults = ContentChecker(content.root.string()).Run();
    // Other faults may stand beside the expected one, since a single edit can upset several rules.
    // The whole list is printed on failure.
    EXPECT_TRUE(HasFault(faults, GetParam().file, GetParam().words)) << Joined(faults);
}

// The edits match the content files literally, spaces and line breaks included, and Replace wants
// exactly one match. Reformatting or retuning a file named here means updating its search text as
// well.
INSTANTIATE_TEST_SUITE_P(
    EachContract, ContentCheckerFaults,
    ::testing::Values(
        BrokenContent{"RoomWithoutPlusZMarker",
                      [](const ContentFixture& c) {
                          // The marker stays in the room but is switched off, which must count as
                          // having none. The line break and indentation in the search text tie the
                          // match to the object's own name line.
                          c.Replace("templates/rooms/Bedroom.json", "\n            \"name\": \"WallZ\",",
                                    "\n            \"name\": \"WallZ\", \"active\": false,");
                      },
                      "rooms/Bedroom.json", "+Z wall"},
        BrokenContent{"FloorCellsUnderAPlainGroup",
                      [](const ContentFixture& c) {
                          // The closing quote after "Floor" matters: it keeps the search from
                          // matching ConnectingCellsParentFloorIgnore. The cells remain where they
                          // are and just lose the kind of group they need.
                          c.Replace("templates/rooms/Bedroom.json",
                                    "{\"type\": \"ConnectingCellsParentFloor\"}",
                                    "{\"type\": \"ConnectingCellsParent\"}");
                      },
                      "rooms/Bedroom.json", "ConnectingCellsParentFloor group"},
        BrokenContent{"RoomWithoutFloorSurface",
                      [](const ContentFixture& c) {
                          // The comma is removed together with the member, so the file remains
                          // valid JSON and the fault is about the layer, not about parsing.
                          c.Replace("templates/rooms/Kitchen.json", "\"layer\": \"Floor\",", "");
                      },
                      "rooms/Kitchen.json", "layer \"Floor\""},
        BrokenContent{
            "ItemWithoutModel",
            [](const ContentFixture& c) { c.Write("templates/items/Broken.json", Item(COLLIDER, SURFACE)); },
            "items/Broken.json", "child 1 (the model)"},
        BrokenContent{"ItemFootprintBelowOneCell",
                      [](const ContentFixture& c) {
                          c.Write("templates/items/Broken.json",
                                  Item(R"({"type": "BoxCollider", "size": [0.2, 0.5, 0.5]})",
                                       SURFACE + ", " + MODEL));
                      },
                      "items/Broken.json", "needs at least one"},
        BrokenContent{"ItemWithoutCollider",
                      [](const ContentFixture& c) {
                          // Another component takes the collider's place because Item needs one
                          // there to keep its list valid. The surface and model are present,
                          // leaving the collider as the thing that is missing.
                          c.Write("templates/items/Broken.json",
                                  Item(R"({"type": "ConnectionGroup"})", SURFACE + ", " + MODEL));
                      },
                      "items/Broken.json", "needs a BoxCollider"},
        BrokenContent{"ItemAnimatorWithoutIsTaken",
                      [](const ContentFixture& c) {
                          c.Replace("templates/items/Sofa.json", "\"controller\": \"Item\"",
                                    "\"controller\": \"Box\"");
                      },
                      "items/Sofa.json", "\"IsTaken\""},
        BrokenContent{"UnknownLayerName",
                      [](const ContentFixture& c) {
                          c.Replace("templates/items/Vase.json", "\"layer\": \"InteractiveObject\"",
                                    "\"layer\": \"InteractiveObjct\"");
                      },
                      "items/Vase.json", "InteractiveObjct"},
        BrokenContent{"WallFootprintCellsThatSenseNothing",
                      [](const ContentFixture& c) {
                          c.Replace("templates/cells/FootprintCellWall.json", "\"isTrigger\": true",
                                    "\"isTrigger\": false");
                      },
                      "cells/FootprintCellWall.json", "trigger BoxCollider"},
        BrokenContent{"LevelWithoutItems",
                      [](const ContentFixture& c) {
                          // No scene lists this level, so the expected fault also shows that the
                          // checker looks at level files themselves and not just at those a scene
                          // plays. The same holds for the two level cases that follow.
                          c.Write("levels/Empty.json", R"({"room": "rooms/Bedroom", "interiors": []})");
                      },
                      "levels/Empty.json", "at least one item"},
        BrokenContent{
            "LevelNamingAnUnknownTemplate",
            [](const ContentFixture& c) {
                c.Write("levels/Missing.json",
                        R"({"room": "rooms/Bedroom", "interiors": [{"prefab": "items/Nope", "angle": 0}]})");
            },
            "levels/Missing.json", "items/Nope"},
        BrokenContent{
            "LevelWhoseRoomIsAnItem",
            [](const ContentFixture& c) {
                // The bed is a real template, unlike the unknown one in the case before, so the
                // name resolves and the fault has to come from what the template is.
                c.Write("levels/Odd.json",
                        R"({"room": "items/Bed", "interiors": [{"prefab": "items/Vase", "angle": 0}]})");
            },
            "levels/Odd.json", "is not a room"},
        BrokenContent{"SceneWithoutLevels",
                      [](const ContentFixture& c) {
                          const std::string text = c.Read("scenes/Game_Scene.json");
                          // Cuts from the list's opening bracket to the first closing one after
                          // it, so ["Level01", "Level02"] becomes []. The second substr starts at
                          // the closing bracket and keeps it.
                          const std::size_t from = text.find("\"_levels\": [");
                          const std::size_t to = text.find(']', from);
                          c.Write("scenes/Game_Scene.json",
                                  text.substr(0, from) + "\"_levels\": [" + text.substr(to));
                      },
                      "scenes/Game_Scene.json", "at least one level"},
        // Numbers the game cannot work with.
        BrokenContent{"SurfaceCellWithANegativeColliderSize",
                      [](const ContentFixture& c) {
                          c.Replace("templates/cells/SurfaceCell.json", "\"size\": [1, 0.02, 1]",
                                    "\"size\": [-1000000, 0.02, 1]");
                      },
                      "cells/SurfaceCell.json",
                      "BoxCollider size (-1000000.00, 0.02, 1.00) must be positive"},
        BrokenContent{"ItemColliderCenterFarAway",
                      [](const ContentFixture& c) {
                          c.Replace("templates/items/WallShelf.json", "\"center\": [0, 1.38, 0.1]",
                                    "\"center\": [0, -1000000, 0.1]");
                      },
                      "items/WallShelf.json", "BoxCollider center (0.00, -1000000.00, 0.10) lies farther"},
        BrokenContent{
            "ItemWithTwoControllers",
            [](const ContentFixture& c) {
                c.Replace("templates/items/Nightstand.json", "{\"type\": \"InteriorObjectFloorController\"},",
                          "{\"type\": \"InteriorObjectFloorController\"}, "
                          "{\"type\": \"InteriorObjectFloorController\"},");
            },
            "items/Nightstand.json", "Nightstand: holds two InteriorObjectFloorController components"},
        BrokenContent{"CameraPoseFarBelowTheFloor",
                      [](const ContentFixture& c) {
                          // One below the smallest 32-bit signed integer, so the number would not
                          // survive a conversion to int. The id in the search text picks the pose
                          // that the fault must name.
                          c.Replace("scenes/Game_Scene.json",
                                    "\"id\": \"pose3d\", \"position\": [-6.842, 9.714, -7.142]",
                                    "\"id\": \"pose3d\", \"position\": [-6.842, -2147483649, -7.142]");
                      },
                      "scenes/Game_Scene.json", "Pose3D: the camera pose"},
        BrokenContent{"CameraPoseUnderTheFloor",
                      [](const ContentFixture& c) {
                          // A height of -3 is an ordinary number, so a limit on distance would let
                          // it pass. The rule about the floor has to catch it.
                          c.Replace("scenes/Game_Scene.json", "[0.1, 11, -0.9]", "[0.1, -3, -0.9]");
                      },
                      "scenes/Game_Scene.json", "lies at or below the floor"},
        BrokenContent{"PositionPastAnyRoom",
                      [](const ContentFixture& c) {
                          // The expected digits are those of the float nearest to 1e30, printed in
                          // full with two decimals, which is why they do not end in a row of
                          // zeros.
                          c.Replace("templates/items/Bed.json", "\"position\": [0, 0.33, -0.02]",
                                    "\"position\": [0, 1e30, -0.02]");
                      },
                      "items/Bed.json",
                      "Bed/Model/Mattress: position (0.00, 1000000015047466219876688855040.00"},
        BrokenContent{"CountXOfOne",
                      [](const ContentFixture& c) {
                          // Just one count is changed, yet the fault prints both: the untouched
                          // _countZ of 10 appears beside the new _countX of 1.
                          c.Replace("templates/rooms/Bedroom.json", "\"_countX\": 10", "\"_countX\": 1");
                      },
                      "rooms/Bedroom.json", "_countX 1 and _countZ 10 do not match the floor cells laid out"},
        BrokenContent{"CountZOfTheLargestInteger",
                      [](const ContentFixture& c) {
                          // The largest 32-bit signed integer: adding one to it or multiplying it
                          // by the other count would overflow an int. It must still end as a plain
                          // mismatch with the cells laid out.
                          c.Replace("templates/rooms/Bedroom.json", "\"_countZ\": 10",
                                    "\"_countZ\": 2147483647");
                      },
                      "rooms/Bedroom.json", "_countZ 2147483647 do not match"},
        BrokenContent{"FloorCellWithoutItsTemplate",
                      [](const ContentFixture& c) {
                          c.Replace("templates/rooms/Bedroom.json",
                                    "{\"template\": \"cells/FloorCell\", \"name\": \"Cell_00_00\",",
                                    "{\"name\": \"Cell_00_00\",");
                      },
                      "rooms/Bedroom.json",
                      "Bedroom/Cells/Floor/Cell_00_00: sits in a floor cell group but is no placement cell"},
        BrokenContent{"MaterialWithAnUnknownKey",
                      [](const ContentFixture& c) {
                          c.Replace("materials.json", "\"FloorOak\": {\"shader\": \"StandartGlow\",",
                                    "\"FloorOak\": {\"shader\": \"StandartGlow\", \"colour\": 1,");
                      },
                      "materials.json",
                      "material 'FloorOak': unknown key 'colour' (a material takes shader, color)"},
        BrokenContent{"SettingsWithAnUnknownSection",
                      [](const ContentFixture& c) { c.Write("settings.json", R"({"nosuch": {}})"); },
                      "settings.json", "unknown section 'nosuch'"},
        BrokenContent{"MissingMaterials",
                      [](const ContentFixture& c) { std::filesystem::remove(c.root / "materials.json"); },
                      "materials.json", "cannot open the file: No such file or directory"},
        BrokenContent{"HugeFieldName",
                      [](const ContentFixture& c) {
                          // The fault must not repeat the whole name: of 1,000,000 characters
                          // 999,800 are reported as left out, so 200 are shown.
                          c.Replace("templates/cells/SurfaceCell.json", "{\"type\": \"PlacementCell\"}",
                                    "{\"type\": \"PlacementCell\", \"" + std::string(1000000, 'f') +
                                        "\": 1}");
                      },
                      "cells/SurfaceCell.json", "(999800 more characters)"}),
    [](const ::testing::TestParamInfo<BrokenContent>& entry) { return std::string(entry.param.name); });

} // namespace
} // namespace furnish::test
