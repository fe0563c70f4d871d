// The footprint's state colours stand out from every floor of the game: each
// floor material a room design lays (with the accent its pattern draws and the
// floors of its areas) and each carpet's, read from the content as
// it ships, is compared with both colours as they are drawn over it (their
// border is the colour at its own opacity), by the relative-luminance contrast
// of WCAG. The same holds for players who see the screen otherwise: in
// greyscale and with each of the three common colour-vision deficiencies, both
// the footprint and the floor are turned into what such a player sees before
// they are compared.

#include "apps/furnish/FootprintPatterns.h"
#include "engine/content/JsonFile.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialLibrary.h"
#include "game/app/GameContent.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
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

double Encoded(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

using Matrix = std::array<std::array<double, 3>, 3>;

// What a player sees of a colour on screen.
struct Vision {
    const char* name;
    Color (*see)(const Color&);
};

// Machado, Oliveira and Fernandes (2009) at full severity, on linear light.
template <const Matrix& M>
Color Deficient(const Color& color) {
    const double in[3] = {Linear(color.r), Linear(color.g), Linear(color.b)};
    double out[3];
    for (int row = 0; row < 3; ++row) {
        out[row] = M[row][0] * in[0] + M[row][1] * in[1] + M[row][2] * in[2];
    }
    return {static_cast<float>(Encoded(out[0])), static_cast<float>(Encoded(out[1])),
            static_cast<float>(Encoded(out[2])), color.a};
}

constexpr Matrix PROTANOPIA{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix DEUTERANOPIA{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix TRITANOPIA{
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// A greyscale screen as most filters make it: luma weights on the encoded channels, which
// ranks colours a little differently from relative luminance.
Color Greyscale(const Color& color) {
    const float grey = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
    return {grey, grey, grey, color.a};
}

const Vision VISIONS[] = {
    {"full colour vision",
     [](const Color& color) {
         return color;
     }},
    {"greyscale", Greyscale},
    {"protanopia", Deficient<PROTANOPIA>},
    {"deuteranopia", Deficient<DEUTERANOPIA>},
    {"tritanopia", Deficient<TRITANOPIA>},
};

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
            if (design.HasMember("accent")) {
                floors.insert(design["accent"].GetString());
            }
            if (design.HasMember("areas")) {
                for (const rapidjson::Value& area : design["areas"].GetArray()) {
                    floors.insert(area["floor"].GetString());
                    if (area.HasMember("accent")) {
                        floors.insert(area["accent"].GetString());
                    }
                }
            }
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
            for (const Vision& vision : VISIONS) {
                const Color seenFloor = vision.see(floorColor);
                EXPECT_GE(Contrast(vision.see(DrawnOver(look->valid, floorColor)), seenFloor), LEAST_CONTRAST)
                    << "valid over " << floorName << " in " << vision.name;
                EXPECT_GE(Contrast(vision.see(DrawnOver(look->invalid, floorColor)), seenFloor),
                          LEAST_CONTRAST)
                    << "invalid over " << floorName << " in " << vision.name;
            }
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

    for (const Vision& vision : VISIONS) {
        SCOPED_TRACE(vision.name);
        // No way of seeing turns white or black into anything else...
        const Color white = vision.see({1, 1, 1, 1});
        const Color black = vision.see({0, 0, 0, 1});
        for (const float channel : {white.r, white.g, white.b}) {
            EXPECT_NEAR(channel, 1.0f, 2e-3f);
        }
        for (const float channel : {black.r, black.g, black.b}) {
            EXPECT_NEAR(channel, 0.0f, 1e-6f);
        }
    }
    // ...while each deficiency loses the difference it is known for.
    const Color red{0.8f, 0.1f, 0.1f, 1}, green{0.1f, 0.5f, 0.1f, 1}, yellowGreen{0.6f, 0.7f, 0.1f, 1},
        violet{0.5f, 0.2f, 0.8f, 1};
    const auto distance = [](const Color& a, const Color& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    EXPECT_LT(RelativeLuminance(Deficient<PROTANOPIA>(red)), RelativeLuminance(red) * 0.6)
        << "red looks dark";
    EXPECT_LT(distance(Deficient<DEUTERANOPIA>(red), Deficient<DEUTERANOPIA>(green)),
              distance(red, green) / 3);
    EXPECT_LT(distance(Deficient<TRITANOPIA>(yellowGreen), Deficient<TRITANOPIA>(violet)),
              distance(yellowGreen, violet) / 2);
}

} // namespace
} // namespace furnish
