#include "apps/furnish-content/ContentChecker.h"
#include "engine/core/Log.h"
#include "tests/apps/furnish-content/ContentFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace furnish::test {
namespace {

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
    EXPECT_GE(checker.LevelCount(), 12u);
    EXPECT_GE(checker.TemplateCount(), 20u);
    EXPECT_EQ(checker.SceneCount(), 3u); // Entry, General, Game_Scene
}

// An item with the given root components and children, for the broken item cases.
std::string Item(const std::string& collider, const std::string& children) {
    return R"({"name": "Broken", "components": [{"type": "InteriorObjectGeneralController"}, )" + collider +
           R"(, {"type": "Animator", "controller": "Item"}], "children": [)" + children + "]}";
}
const std::string SURFACE =
    R"({"name": "ConnectingSurface", "components": [{"type": "ConnectingCellsParent"}]})";
const std::string MODEL =
    R"({"name": "Model", "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["Wood"]}]})";
const std::string COLLIDER = R"({"type": "BoxCollider", "size": [0.5, 0.5, 0.5]})";

struct BrokenContent {
    const char* name;
    std::function<void(const ContentFixture&)> breakIt;
    const char* file;  // the file the fault must name
    const char* words; // and what it must say
};

class ContentCheckerFaults : public ::testing::TestWithParam<BrokenContent> {};

TEST_P(ContentCheckerFaults, NamesTheFileAndTheProblem) {
    ContentFixture content(true);
    GetParam().breakIt(content);
    ScopedLogCapture log;
    const std::vector<std::string> faults = ContentChecker(content.root.string()).Run();
    EXPECT_TRUE(HasFault(faults, GetParam().file, GetParam().words)) << Joined(faults);
}

INSTANTIATE_TEST_SUITE_P(
    EachContract, ContentCheckerFaults,
    ::testing::Values(
        BrokenContent{"RoomWithoutPlusZMarker",
                      [](const ContentFixture& c) {
                          c.Replace("templates/rooms/Bedroom.json", "\n            \"name\": \"WallZ\",",
                                    "\n            \"name\": \"WallZ\", \"active\": false,");
                      },
                      "rooms/Bedroom.json", "+Z wall"},
        BrokenContent{"FloorCellsUnderAPlainGroup",
                      [](const ContentFixture& c) {
                          c.Replace("templates/rooms/Bedroom.json",
                                    "{\"type\": \"ConnectingCellsParentFloor\"}",
                                    "{\"type\": \"ConnectingCellsParent\"}");
                      },
                      "rooms/Bedroom.json", "ConnectingCellsParentFloor group"},
        BrokenContent{"RoomWithoutFloorSurface",
                      [](const ContentFixture& c) {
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
                c.Write("levels/Odd.json",
                        R"({"room": "items/Bed", "interiors": [{"prefab": "items/Vase", "angle": 0}]})");
            },
            "levels/Odd.json", "is not a room"},
        BrokenContent{"SceneWithoutLevels",
                      [](const ContentFixture& c) {
                          const std::string text = c.Read("scenes/Game_Scene.json");
                          const std::size_t from = text.find("\"_levels\": [");
                          const std::size_t to = text.find(']', from);
                          c.Write("scenes/Game_Scene.json",
                                  text.substr(0, from) + "\"_levels\": [" + text.substr(to));
                      },
                      "scenes/Game_Scene.json", "at least one level"}),
    [](const ::testing::TestParamInfo<BrokenContent>& entry) { return std::string(entry.param.name); });

} // namespace
} // namespace furnish::test
