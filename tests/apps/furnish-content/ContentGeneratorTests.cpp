/*
 * Builds room and item templates and design icons from short JSON descriptions and checks their
 * text, layout, colours and error messages. Most tests write a tiny set of descriptions and
 * materials into an empty temporary folder, build it in memory and examine the output, which maps
 * full file paths to file contents. Build leaves the disk to Write, which stores the output and
 * removes generated files that are no longer described, while Differences compares the output with
 * what is on disk. Other tests use a copy of the real content, or the real content itself, to show
 * that the committed files are current and that building is repeatable.
 */
#include "apps/furnish-content/ContentGenerator.h"
#include "engine/render/Image.h"
#include "tests/apps/furnish-content/ContentFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace furnish::test {
namespace {

// Holds both ways of writing a colour, a hex string and a list of numbers from 0 to 1, so the icon
// test covers the two. Glass has no colour at all, which the case of an icon that cannot be drawn
// depends on. Changing a floor or wall colour here means changing the expected pixels as well.
const char* TINY_MATERIALS = R"({
    "FloorOak": {"shader": "StandartGlow", "color": "#C9A37B"},
    "FloorAsh": {"shader": "StandartGlow", "color": [0.25, 0.5, 0.75, 1]},
    "WallPeach": {"shader": "StandartGlow", "color": "#F1D4BF"},
    "WallSage": {"shader": "StandartGlow", "color": "#CBD5BE"},
    "Trim": {"shader": "StandartGlow", "color": "#FAF5EC"},
    "Glass": {"shader": "StandartGlow"}
})";

// Guards against a description edited without generating again, or a generated file edited by
// hand. It works on the repository's own folder and does not call Write, so a failing run leaves
// the stale files as they are.
TEST(ContentGenerator, TheCommittedTemplatesAreWhatTheDescriptionsGive) {
    const ContentGenerator generator(ContentFixture::SourceContent().string());
    Result<ContentGenerator::Output> output = generator.Build();
    ASSERT_TRUE(output) << output.Error();
    EXPECT_GE(output.Value().size(), 20u);
    const std::vector<std::string> differences = generator.Differences(output.Value());
    // The message is evaluated just when the expectation fails, which means the list has an entry
    // by then and front() is valid. It names the first stale file; there may be more.
    EXPECT_TRUE(differences.empty()) << differences.front() << " is stale: run furnish-content generate";
}

// Compares two builds entry by entry, with the first one written to disk in between. The second
// build thus runs in a folder that already holds generated files, and must not be influenced by
// them.
TEST(ContentGenerator, SameDescriptionsGiveTheSameBytesInAnyFolder) {
    ContentFixture copy(true);
    // A new generator is made for each step, so nothing remembered from the first build can make
    // the second one agree. Both use the same folder because the keys of the output are full
    // paths, which would differ between two folders.
    Result<ContentGenerator::Output> first = ContentGenerator(copy.root.string()).Build();
    ASSERT_TRUE(first) << first.Error();
    ASSERT_TRUE(ContentGenerator(copy.root.string()).Write(first.Value()));
    Result<ContentGenerator::Output> second = ContentGenerator(copy.root.string()).Build();
    ASSERT_TRUE(second) << second.Error();
    ASSERT_EQ(first.Value().size(), second.Value().size());
    // One loop walks both outputs and tests the end of the first alone. The size assertion before
    // it keeps the second iterator from running past its own end.
    for (auto a = first.Value().begin(), b = second.Value().begin(); a != first.Value().end(); ++a, ++b) {
        EXPECT_EQ(a->first, b->first);
        EXPECT_EQ(a->second, b->second) << a->first;
    }
    // Compares the second build with the files written from the first, so it also shows that the
    // bytes come back from the disk unchanged.
    EXPECT_TRUE(ContentGenerator(copy.root.string()).Differences(second.Value()).empty());
}

TEST(ContentGenerator, RemovesGeneratedFilesNoLongerDescribedAndKeepsHandWrittenOnes) {
    ContentFixture copy(true);
    // The marker on the first line is what tells a generated template from a hand-written one. The
    // two files planted here differ in that line and in their names, and no description mentions
    // either.
    copy.Write("templates/items/Stale.json",
               std::string(ContentGenerator::MARKER) + "\n{\"name\": \"Stale\"}\n");
    copy.Write("templates/items/HandMade.json", "{\"name\": \"HandMade\"}\n");
    // A picture carries the marker inside its bytes instead of on a first line. Neither planted
    // picture is a complete PNG, so the decision has to rest on finding the marker and not on
    // decoding the image.
    copy.Write("pictures/Stale.png", std::string("\x89PNG tEXtComment") + ContentGenerator::MARKER);
    copy.Write("pictures/HandMade.png", "\x89PNG");
    const ContentGenerator generator(copy.root.string());
    Result<ContentGenerator::Output> output = generator.Build();
    ASSERT_TRUE(output) << output.Error();
    const std::vector<std::string> differences = generator.Differences(output.Value());
    // Exactly two differences means that the real templates in the copy are current and that the
    // hand-written files are not reported. It is an assertion because the next lines index the
    // list, in path order: pictures before templates.
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_NE(differences[0].find("pictures/Stale.png"), std::string::npos) << differences[0];
    EXPECT_NE(differences[1].find("items/Stale.json"), std::string::npos) << differences[1];
    // Deleting happens here and not in Differences, which just reports. The four checks below pair
    // a marked file with an unmarked one in each folder, so a Write that cleared whole folders
    // would fail too.
    ASSERT_TRUE(generator.Write(output.Value()));
    EXPECT_FALSE(std::filesystem::exists(copy.root / "templates/items/Stale.json"));
    EXPECT_TRUE(std::filesystem::exists(copy.root / "templates/items/HandMade.json"));
    EXPECT_FALSE(std::filesystem::exists(copy.root / "pictures/Stale.png"));
    EXPECT_TRUE(std::filesystem::exists(copy.root / "pictures/HandMade.png"));
}

// A grid of 3 x 2 cells, each 0.5 wide, is 1.5 across and runs from x = -0.75 to 0.75. The first
// cell's centre is therefore at -0.5 and the third's at 0.5; along z the centres are -2.5 + 0.25 =
// -2.25 and then -1.75.
TEST(ContentGenerator, LaysOutOneCellPerGridPositionUnderItsGroup) {
    ContentFixture content(false);
    content.Write("authoring/rooms.json", R"({"rooms": [{"name": "Tiny", "countX": 3, "countZ": 2,
        "groups": [{"name": "Main", "kind": "Floor", "from": [0, 0], "to": [2, 0]},
                   {"name": "Strip", "kind": "FloorIgnore", "from": [0, 1], "to": [2, 1]}],
        "designs": [{"name": "A", "icon": "Tiny_A", "floor": "FloorOak", "walls": "WallPeach", "trim": "Trim"},
                    {"name": "B", "icon": "Tiny_B", "floor": "FloorAsh", "walls": "WallSage", "trim": "Trim"}]}]})");
    content.Write("authoring/items.json", R"({"items": []})");
    content.Write("materials.json", TINY_MATERIALS);
    Result<ContentGenerator::Output> output = ContentGenerator(content.root.string()).Build();
    ASSERT_TRUE(output) << output.Error();
    // The key is the full path of the file, put together the same way as in the generator's
    // output. A missing room makes at() throw, which fails the test here instead of giving an
    // empty text to search.
    const std::string& room = output.Value().at((content.root / "templates/rooms/Tiny.json").string());
    // Cells run from the -X, -Z corner of a grid centred on x = 0 that starts at z = -2.5.
    EXPECT_NE(room.find(R"("name": "Cell_00_00", "position": [-0.5, 0, -2.25])"), std::string::npos) << room;
    // This cell belongs to the second group, whose single row is z = 1. Its name and position
    // count from the corner of the whole grid, so numbering does not start again with each group.
    EXPECT_NE(room.find(R"("name": "Cell_02_01", "position": [0.5, 0, -1.75])"), std::string::npos) << room;
    EXPECT_NE(room.find("ConnectingCellsParentFloorIgnore"), std::string::npos);
    EXPECT_NE(room.find(R"("_floorObject": "Tiny/Cells/Main/Cell_00_00")"), std::string::npos);
    // The +X wall's marker stands a wall width past the grid's edge at x = 0.75.
    EXPECT_NE(room.find(R"("name": "WallX",)"
                        "\n"
                        R"(            "position": [0.85,)"),
              std::string::npos)
        << room;
}

// The generated room as JSON, without its marker line.
nlohmann::ordered_json RoomJson(const ContentGenerator::Output& output, const std::filesystem::path& file) {
    // The first line is the marker and not JSON, so parsing starts after the first line break. The
    // last two arguments make the parser throw on bad input and skip comments. The result is a
    // value of its own and does not depend on the output afterwards.
    const std::string& text = output.at(file.string());
    return nlohmann::ordered_json::parse(text.substr(text.find('\n') + 1), nullptr, true, true);
}

// The child of a JSON object by name; fails the test when there is none.
const nlohmann::ordered_json& ChildNamed(const nlohmann::ordered_json& object, const std::string& name) {
    // Static because the function returns a reference to it when no child matches; a local object
    // would be gone by then. It also serves as the empty range to loop over when the object has no
    // "children" member.
    static const nlohmann::ordered_json none = nlohmann::ordered_json::object();
    const auto children = object.find("children");
    for (const nlohmann::ordered_json& child :
         children != object.end() ? *children : static_cast<const nlohmann::ordered_json&>(none)) {
        // A child without a name compares as an empty string, so unnamed objects are passed over
        // without an error. With equal names the first child wins.
        if (child.value("name", "") == name) {
            return child;
        }
    }
    // Records the failure without ending the test, and the caller goes on with an empty object. A
    // found child is a reference into the object passed in, so the parsed room has to be kept in a
    // variable for as long as its children are used.
    ADD_FAILURE() << "no child " << name;
    return none;
}

// Follows one room with fixtures, openings, a light and two designs through to the finished
// template. The room is 4 cells along x and 3 along z, with the group Nook taking the last row, z
// = 2.
TEST(ContentGenerator, FixturesAndOpeningsSwitchOffTheirCellsAndDesignsDrawTheirFloors) {
    ContentFixture content(false);
    // The door is in the X wall at cell 2, so it blocks the last column at z = 2; the window is in
    // the Z wall at cell 3, so it blocks the last row at x = 3. Both mean cell (3, 2), a chosen
    // overlap that must be harmless. The design B has an area of its own and A has none, so the
    // two show different ways to draw a floor.
    content.Write("authoring/rooms.json", R"({"rooms": [{"name": "Den", "countX": 4, "countZ": 3,
        "groups": [{"name": "Main", "kind": "Floor", "from": [0, 0], "to": [3, 1]},
                   {"name": "Nook", "kind": "Floor", "from": [0, 2], "to": [3, 2]}],
        "fixtures": [{"name": "Shelf", "from": [0, 0], "to": [1, 0], "item": "Crate"}],
        "openings": [{"name": "Door", "kind": "Door", "wall": "X", "cells": [2, 2]},
                     {"name": "Window", "kind": "Window", "wall": "Z", "cells": [3, 3]}],
        "lights": [{"name": "Lamp", "wall": "Z", "at": 1}],
        "designs": [{"name": "A", "icon": "Den_A", "floor": "FloorOak", "walls": "WallPeach", "trim": "Trim",
                     "pattern": "Tiles", "accent": "Trim"},
                    {"name": "B", "icon": "Den_B", "floor": "FloorAsh", "walls": "WallSage", "trim": "Trim",
                     "areas": [{"group": "Nook", "floor": "FloorOak", "pattern": "Planks", "accent": "Trim"}]}]}]})");
    // The shelf fixture names this item instead of listing parts. Two parts with different names
    // make it possible to see that all of them were carried over, and in order.
    content.Write("authoring/items.json", R"({"items": [{"name": "Crate", "kind": "Floor", "cells": [2, 1],
        "height": 0.5, "parts": [{"name": "Body", "mesh": "Cube", "material": "FloorOak", "position": [0, 0.25, 0], "size": [1, 0.5, 0.5]},
                                 {"name": "Lid", "mesh": "RoundedCube", "material": "Trim", "position": [0, 0.5, 0], "size": [1, 0.1, 0.5]}]}]})");
    content.Write("materials.json", TINY_MATERIALS);
    Result<ContentGenerator::Output> output = ContentGenerator(content.root.string()).Build();
    ASSERT_TRUE(output) << output.Error();
    const nlohmann::ordered_json room = RoomJson(output.Value(), content.root / "templates/rooms/Den.json");

    // The fixture's two cells and the cells in front of the door (x = 3, z = 2) and of the window
    // (x = 3, z = 2 again) are laid out but off; every other cell is on.
    std::set<std::string> off;
    std::size_t cells = 0;
    for (const nlohmann::ordered_json& group : ChildNamed(room, "Cells")["children"]) {
        for (const nlohmann::ordered_json& cell : group["children"]) {
            ++cells;
            // Cells that are on may leave "active" out, so a missing member counts as true. Just
            // an explicit false puts a cell in the set.
            if (!cell.value("active", true)) {
                off.insert(cell["name"].get<std::string>());
            }
        }
    }
    // All 4 x 3 = 12 positions have a cell, including the blocked ones: switching a cell off must
    // not remove it from the layout.
    EXPECT_EQ(cells, 12u);
    // Two cells under the shelf and one shared by door and window make three, not four. Since the
    // first two cells of the row are off, the room's reference cell checked next is the third,
    // Cell_02_00.
    EXPECT_EQ(off, (std::set<std::string>{"Cell_00_00", "Cell_01_00", "Cell_03_02"}));
    // The cell that gives the grid's cell size is one in use.
    EXPECT_EQ(room["children"][0]["components"][0]["_floorObject"], "Den/Cells/Main/Cell_02_00");

    // The fixture shows the item's parts over the middle of its cells, on the floor; the lamp is
    // beside it.
    const nlohmann::ordered_json& fixtures = ChildNamed(room, "Fixtures");
    const nlohmann::ordered_json& shelf = ChildNamed(fixtures, "Shelf");
    // Four cells of 0.5 run from x = -1, so the shelf's two cells have their centres at -0.75 and
    // -0.25 and their middle at -0.5. Its single row keeps the z of the first row, -2.25. The
    // height has to be exactly the one given, as the numbers are compared without a tolerance.
    EXPECT_EQ(shelf["position"], nlohmann::ordered_json::parse("[-0.5, -0.22, -2.25]"));
    // Stops the test before the second child is read. Two children are the Body and the Lid of the
    // item, so the parts sit directly under the fixture.
    ASSERT_EQ(shelf["children"].size(), 2u);
    EXPECT_EQ(shelf["children"][1]["name"], "Lid");
    EXPECT_EQ(ChildNamed(fixtures, "LampBulb")["components"][0]["materials"][0], "Glow");

    // Design A lays grout on the cell grid: three lines across x and two across z. Design B covers
    // the nook with its own planks, and its door and window frames take the trim.
    const nlohmann::ordered_json& designs = ChildNamed(room, "Designs");
    std::size_t grout = 0;
    for (const nlohmann::ordered_json& part : ChildNamed(designs, "Design_A")["children"]) {
        // Counts by the start of the name because each line has its own ending. Lines run between
        // cells and not along the walls: 4 columns give 3 and 3 rows give 2.
        grout += part["name"].get<std::string>().starts_with("FloorGrout") ? 1 : 0;
    }
    EXPECT_EQ(grout, 5u);
    const nlohmann::ordered_json& b = ChildNamed(designs, "Design_B");
    // The area's parts are named after its group, here Nook. The floor material differs from the
    // design's own FloorAsh, so a mix-up of the two would show.
    EXPECT_EQ(ChildNamed(b, "AreaNook")["components"][0]["materials"][0], "FloorOak");
    // The seams between the planks take the area's accent and not the floor's material, which is
    // the reason both are checked.
    EXPECT_EQ(ChildNamed(b, "AreaNookSeam01")["components"][0]["materials"][0], "Trim");
    EXPECT_EQ(ChildNamed(b, "DoorJambLeft")["components"][0]["materials"][0], "Trim");
    EXPECT_EQ(ChildNamed(b, "WindowGlass")["components"][0]["materials"][0], "WindowSky");
}

// Uses the smallest room possible, one cell, because the icon's colours depend on the design's
// materials and not on the layout. The two designs share a trim but differ in wall and floor, so
// swapped icons would be noticed.
TEST(ContentGenerator, DrawsEachDesignIconInItsMaterialsColours) {
    ContentFixture content(false);
    content.Write("authoring/rooms.json", R"({"rooms": [{"name": "Tiny", "countX": 1, "countZ": 1,
        "groups": [{"name": "Main", "kind": "Floor", "from": [0, 0], "to": [0, 0]}],
        "designs": [{"name": "A", "icon": "Tiny_A", "floor": "FloorOak", "walls": "WallPeach", "trim": "Trim"},
                    {"name": "B", "icon": "Tiny_B", "floor": "FloorAsh", "walls": "WallSage", "trim": "Trim"}]}]})");
    content.Write("authoring/items.json", R"({"items": []})");
    content.Write("materials.json", TINY_MATERIALS);
    const ContentGenerator generator(content.root.string());
    Result<ContentGenerator::Output> output = generator.Build();
    ASSERT_TRUE(output) << output.Error();
    // The icons are read back from their files further down, so the output has to be on disk
    // first. The check after it shows that the pictures, too, compare equal to what was just
    // written.
    ASSERT_TRUE(generator.Write(output.Value()));
    EXPECT_TRUE(generator.Differences(output.Value()).empty());

    // The two colours to look for in one icon, as red, green and blue from 0 to 255.
    struct Expected {
        const char* file;
        std::array<int, 3> wall;  // the right wall's upper part, lit in full
        std::array<int, 3> floor; // just under the seam, before the floor darkens
    };
    // The first design's numbers are the hex digits of its materials. The second's floor is given
    // as fractions: 0.25, 0.5 and 0.75 of 255 are 63.75, 127.5 and 191.25, which round to 64, 128
    // and 191.
    for (const Expected& expected : {Expected{"pictures/Tiny_A.png", {0xF1, 0xD4, 0xBF}, {0xC9, 0xA3, 0x7B}},
                                     Expected{"pictures/Tiny_B.png", {0xCB, 0xD5, 0xBE}, {64, 128, 191}}}) {
        // Adds the file's name to each failure inside the loop, as the pixel checks themselves
        // print just a channel number.
        SCOPED_TRACE(expected.file);
        Result<Image> icon = Image::ReadPng((content.root / expected.file).string());
        ASSERT_TRUE(icon.IsOk()) << icon.Error();
        ASSERT_EQ(icon.Value().width, 128);
        ASSERT_EQ(icon.Value().height, 128);
        // The corners are rounded off, the middle is opaque.
        EXPECT_EQ(icon.Value().At(0, 0)[3], 0);
        EXPECT_EQ(icon.Value().At(127, 127)[3], 0);
        EXPECT_EQ(icon.Value().At(64, 64)[3], 255);
        // Covers red, green and blue; channel 3 is the opacity, which was checked above.
        for (int channel = 0; channel < 3; ++channel) {
            // Both samples are in column 96, in the right half of the 128 wide icon: row 40 falls
            // on the wall and row 92 on the floor. A difference of up to 6 in a channel is
            // accepted, so slight shading is allowed but another material's colour is not.
            EXPECT_NEAR(icon.Value().At(96, 40)[channel], expected.wall[channel], 6) << channel;
            EXPECT_NEAR(icon.Value().At(96, 92)[channel], expected.floor[channel], 6) << channel;
        }
    }
}

// One faulty description and a part of the error it must produce. The words usually include the
// path to the entry, such as rooms[0] (R): groups[1], because finding the place is as important as
// knowing the problem.
struct BadDescription {
    const char* name;
    // A string and not a pointer like the other members, because some cases build their rooms with
    // FittedRoom. A pointer into that temporary result would be invalid by the time the test runs.
    std::string rooms;
    const char* items;
    const char* words;
};

class ContentGeneratorFaults : public ::testing::TestWithParam<BadDescription> {};

// Both descriptions are written for each case, even if just one of them is at fault, along with
// good materials. The build has to fail as a whole and return an error instead of a partial
// output.
TEST_P(ContentGeneratorFaults, NameTheFileTheEntryAndTheMember) {
    ContentFixture content(false);
    content.Write("authoring/rooms.json", GetParam().rooms);
    content.Write("authoring/items.json", GetParam().items);
    content.Write("materials.json", TINY_MATERIALS);
    Result<ContentGenerator::Output> output = ContentGenerator(content.root.string()).Build();
    // Has to hold before the error is read, since a successful result has none. A case that builds
    // without complaint ends here.
    ASSERT_FALSE(output);
    EXPECT_NE(output.Error().find(GetParam().words), std::string::npos) << output.Error();
}

// For cases whose fault is in the items. Its materials F, W and T are not defined in
// TINY_MATERIALS, so it suits just those faults that are reported ahead of a missing material. The
// case about an icon's colour spells out its own room with defined materials for that reason.
const char* GOOD_ROOMS = R"({"rooms": [{"name": "R", "countX": 2, "countZ": 2,
    "groups": [{"name": "G", "kind": "Floor", "from": [0, 0], "to": [1, 1]}],
    "designs": [{"name": "A", "icon": "A", "floor": "F", "walls": "W", "trim": "T"},
                {"name": "B", "icon": "B", "floor": "F", "walls": "W", "trim": "T"}]}]})";

// A good 2 x 2 room with the fittings given spliced in before its designs.
std::string FittedRoom(const char* fittings) {
    // The fittings go between two members of the room, so the text must be a complete member that
    // ends with its own comma, as in "openings": [...], with the comma included. Without it the
    // JSON would not parse and the case would fail with the wrong error.
    return std::string(R"({"rooms": [{"name": "R", "countX": 2, "countZ": 2,
        "groups": [{"name": "G", "kind": "Floor", "from": [0, 0], "to": [1, 1]}],)") +
           fittings + R"(
        "designs": [{"name": "A", "icon": "A", "floor": "F", "walls": "W", "trim": "T"},
                    {"name": "B", "icon": "B", "floor": "F", "walls": "W", "trim": "T"}]}]})";
}

// Numbers sit just past their limits where a limit is tested. In the 2 x 2 room valid indices are
// 0 and 1, so a fixture reaching to [2, 1] or an opening over cells [1, 2] is one too far. A group
// that covers just z = 0 leaves (0, 1) as the first cell without an owner. Blocking both corners'
// whole range, [0, 0] to [1, 1], takes all four cells and leaves none free. Each name becomes part
// of a test's name and has to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentGeneratorFaults,
    ::testing::Values(
        BadDescription{"OverlappingGroups", R"({"rooms": [{"name": "R", "countX": 2, "countZ": 2,
            "groups": [{"name": "G", "kind": "Floor", "from": [0, 0], "to": [1, 1]},
                       {"name": "H", "kind": "Floor", "from": [1, 1], "to": [1, 1]}], "designs": []}]})",
                       R"({"items": []})",
                       "rooms.json: rooms[0] (R): groups[1]: cell (1, 1) already belongs"},
        BadDescription{"CellInNoGroup", R"({"rooms": [{"name": "R", "countX": 2, "countZ": 2,
            "groups": [{"name": "G", "kind": "Floor", "from": [0, 0], "to": [1, 0]}], "designs": []}]})",
                       R"({"items": []})", "cell (0, 1) belongs to no group"},
        BadDescription{"SharedDesignIcon", R"({"rooms": [{"name": "R", "countX": 1, "countZ": 1,
            "groups": [{"name": "G", "kind": "Floor", "from": [0, 0], "to": [0, 0]}],
            "designs": [{"name": "A", "icon": "I", "floor": "F", "walls": "W", "trim": "T"},
                        {"name": "B", "icon": "I", "floor": "F", "walls": "W", "trim": "T"}]}]})",
                       R"({"items": []})", "icon 'I' is used by another design"},
        BadDescription{"IconMaterialWithoutColour", R"({"rooms": [{"name": "R", "countX": 1, "countZ": 1,
            "groups": [{"name": "G", "kind": "Floor", "from": [0, 0], "to": [0, 0]}],
            "designs": [{"name": "A", "icon": "A", "floor": "FloorOak", "walls": "WallPeach", "trim": "Trim"},
                        {"name": "B", "icon": "B", "floor": "FloorOak", "walls": "Glass", "trim": "Trim"}]}]})",
                       R"({"items": []})",
                       "rooms.json: room R: design B: walls: the icon needs the colour of material 'Glass'"},
        BadDescription{
            "UnknownItemKind", GOOD_ROOMS,
            R"({"items": [{"name": "X", "kind": "Ceiling", "cells": [1, 1], "height": 1, "parts": []}]})",
            "items.json: items[0] (X): kind: expected"},
        BadDescription{
            "MisspeltMember", GOOD_ROOMS,
            R"({"items": [{"name": "X", "kind": "Floor", "cels": [1, 1], "height": 1, "parts": []}]})",
            "unknown member 'cels'"},
        BadDescription{
            "FixtureOutsideTheGrid", FittedRoom(R"("fixtures": [{"name": "F", "from": [1, 1], "to": [2, 1],
                           "parts": [{"name": "P", "mesh": "Cube", "material": "F", "position": [0, 0, 0], "size": [1, 1, 1]}]}],)"),
            R"({"items": []})",
            "rooms.json: rooms[0] (R): fixtures[0]: from/to must be corners inside the 2 x 2 grid"},
        BadDescription{"FixtureWithItemAndParts", FittedRoom(R"("fixtures": [{"name": "F", "from": [0, 0],
                           "to": [0, 0], "item": "X", "parts": [{"name": "P", "mesh": "Cube", "material": "F", "position": [0, 0, 0], "size": [1, 1, 1]}]}],)"),
                       R"({"items": []})", "fixtures[0]: expected either \"item\" or \"parts\""},
        BadDescription{
            "FixtureOfAnUnknownItem",
            FittedRoom(R"("fixtures": [{"name": "F", "from": [0, 0], "to": [0, 0], "item": "Ghost"}],)"),
            R"({"items": []})", "room R: fixture F: item: no item 'Ghost' is described"},
        BadDescription{
            "OpeningBeyondItsWall",
            FittedRoom(R"("openings": [{"name": "D", "kind": "Door", "wall": "X", "cells": [1, 2]}],)"),
            R"({"items": []})", "openings[0]: cells: expected the first and last of the wall's 2 cells"},
        BadDescription{
            "OpeningInNoWall",
            FittedRoom(R"("openings": [{"name": "D", "kind": "Door", "wall": "Y", "cells": [0, 0]}],)"),
            R"({"items": []})", "openings[0]: wall: expected \"X\" or \"Z\""},
        BadDescription{"NothingLeftFree",
                       FittedRoom(R"("fixtures": [{"name": "F", "from": [0, 0], "to": [1, 1],
                           "parts": [{"name": "P", "mesh": "Cube", "material": "F", "position": [0, 0, 0], "size": [1, 1, 1]}]}],)"),
                       R"({"items": []})", "its fixtures and openings leave no cell free"},
        BadDescription{"UnknownPattern", R"({"rooms": [{"name": "R", "countX": 1, "countZ": 1,
            "groups": [{"name": "G", "kind": "Floor", "from": [0, 0], "to": [0, 0]}],
            "designs": [{"name": "A", "icon": "A", "floor": "F", "walls": "W", "trim": "T", "pattern": "Zigzag",
                         "accent": "T"}]}]})",
                       R"({"items": []})", "designs[0]: pattern: expected \"Plain\""},
        BadDescription{"PatternWithoutAccent", R"({"rooms": [{"name": "R", "countX": 1, "countZ": 1,
            "groups": [{"name": "G", "kind": "Floor", "from": [0, 0], "to": [0, 0]}],
            "designs": [{"name": "A", "icon": "A", "floor": "F", "walls": "W", "trim": "T", "pattern": "Tiles"}]}]})",
                       R"({"items": []})", "accent: a pattern needs an accent material"},
        BadDescription{"AreaOfAnUnknownGroup", R"({"rooms": [{"name": "R", "countX": 1, "countZ": 1,
            "groups": [{"name": "G", "kind": "Floor", "from": [0, 0], "to": [0, 0]}],
            "designs": [{"name": "A", "icon": "A", "floor": "F", "walls": "W", "trim": "T",
                         "areas": [{"group": "Porch", "floor": "F"}]}]}]})",
                       R"({"items": []})", "areas[0]: group: the room has no group 'Porch'"},
        BadDescription{"TopLargerThanFootprint", GOOD_ROOMS,
                       R"({"items": [{"name": "X", "kind": "Floor", "cells": [1, 1], "height": 1,
                           "top": {"cells": [2, 1], "height": 1}, "parts": []}]})",
                       "top: cells: the top cannot hold more cells"}),
    [](const ::testing::TestParamInfo<BadDescription>& entry) { return std::string(entry.param.name); });

} // namespace
} // namespace furnish::test
