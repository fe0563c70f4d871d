// The footprint's state colours stand out from every floor of the game: each
// floor material a room design lays and each carpet's, read from the content as
// it ships, is compared with both colours as they are drawn over it (their
// border is the colour at its own opacity), by the relative-luminance contrast
// of WCAG.

#include "apps/furnish/FootprintPatterns.h"
#include "engine/content/JsonFile.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialLibrary.h"
#include "game/app/GameContent.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace furnish {
namespace {

constexpr double LEAST_CONTRAST = 3.0;

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const Color& color) {
    return 0.2126 * Linear(color.r) + 0.7152 * Linear(color.g) + 0.0722 * Linear(color.b);
}

double Contrast(const Color& a, const Color& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour at its opacity blended over the floor, as the renderer blends it.
Color DrawnOver(const Color& color, const Color& floor) {
    const float a = color.a;
    return {color.r * a + floor.r * (1 - a), color.g * a + floor.g * (1 - a), color.b * a + floor.b * (1 - a),
            1.0f};
}

rapidjson::Document ReadAuthoring(const std::string& file) {
    Result<std::string> text = ReadTextFile(file);
    EXPECT_TRUE(text) << text.Error();
    rapidjson::Document document;
    Result<void> parsed = ParseJson(text ? text.Value() : "{}", file, document);
    EXPECT_TRUE(parsed) << parsed.Error();
    return document;
}

// What items stand on: the floor material of every design of every room, and every part of
// every carpet.
std::set<std::string> FloorMaterials(const std::string& contentRoot) {
    std::set<std::string> floors;
    const rapidjson::Document rooms = ReadAuthoring(contentRoot + "/authoring/rooms.json");
    const rapidjson::Document items = ReadAuthoring(contentRoot + "/authoring/items.json");
    if (!rooms.IsObject() || !rooms.HasMember("rooms") || !items.IsObject() || !items.HasMember("items")) {
        ADD_FAILURE() << "the authoring files list no rooms or no items";
        return floors;
    }
    for (const rapidjson::Value& room : rooms["rooms"].GetArray()) {
        for (const rapidjson::Value& design : room["designs"].GetArray()) {
            floors.insert(design["floor"].GetString());
        }
    }
    for (const rapidjson::Value& item : items["items"].GetArray()) {
        if (item.HasMember("kind") && std::string(item["kind"].GetString()) == "Carpet") {
            for (const rapidjson::Value& part : item["parts"].GetArray()) {
                floors.insert(part["material"].GetString());
            }
        }
    }
    return floors;
}

TEST(FootprintContrast, BothStatesStandOutFromEveryFloorOfTheGame) {
    const std::string root = std::string(std::getenv("FURNISH_SOURCE_DIR")) + "/content";
    GameContent content(root);
    ASSERT_TRUE(content.LoadMaterials());
    const std::set<std::string> floors = FloorMaterials(root);
    ASSERT_GE(floors.size(), 10u) << "the rooms and carpets lay several floors";

    for (const std::string_view name : FOOTPRINT_TEMPLATES) {
        SCOPED_TRACE(name);
        const std::optional<FootprintLook> look = ReadFootprintLook(content.GetResources(), name);
        ASSERT_TRUE(look);
        for (const std::string& floorName : floors) {
            const MaterialPtr floor = MaterialLibrary::Find(floorName);
            ASSERT_TRUE(floor) << floorName << " is named by the authoring files but not in materials.json";
            const Color floorColor = floor->GetColor();
            EXPECT_GE(Contrast(DrawnOver(look->valid, floorColor), floorColor), LEAST_CONTRAST)
                << "valid over " << floorName;
            EXPECT_GE(Contrast(DrawnOver(look->invalid, floorColor), floorColor), LEAST_CONTRAST)
                << "invalid over " << floorName;
        }
    }
    MaterialLibrary::Clear();
}

TEST(FootprintContrast, TheContrastMeasureAgreesWithKnownPairs) {
    // Black on white is the largest contrast there is; a colour against itself the smallest.
    EXPECT_NEAR(Contrast({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0, 1e-9);
    EXPECT_NEAR(Contrast({0.5f, 0.2f, 0.7f, 1}, {0.5f, 0.2f, 0.7f, 1}), 1.0, 1e-9);
    // A half-transparent colour counts for half: black at 50 % over white is a mid grey.
    EXPECT_NEAR(DrawnOver({0, 0, 0, 0.5f}, {1, 1, 1, 1}).r, 0.5f, 1e-6);
}

} // namespace
} // namespace furnish
