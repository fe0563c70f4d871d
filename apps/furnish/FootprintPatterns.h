#pragma once

// Teaches the renderer's sprite patterns the footprints of the content. A
// footprint is one sprite that the game colours valid or invalid; its
// template holds both colours, so the pattern of each colour is taken from
// there: an outlined fill for the valid colour, stripes for the invalid one.
// The states then differ by more than hue. A footprint also shows, faintly,
// through the item held over it.

#include "engine/core/Math.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace furnish {

class Resources;
class SpritePatternTable;

// The footprint templates of the game.
constexpr std::string_view FOOTPRINT_TEMPLATES[] = {"DimensionsCell_Object", "DimensionsCell_Object_Wall"};

// Opacity of the part of a footprint that the lifted item (or anything else) hides.
constexpr float FOOTPRINT_HIDDEN_OPACITY = 0.6f;

// What a footprint template says about its quad.
struct FootprintLook {
    std::string sprite; // the quad's sprite name
    Color valid;        // colour at a valid spot
    Color invalid;      // colour at an invalid spot
};

// The look of the footprint template of that name; nothing when the template is missing or
// holds no footprint with both colours and a quad (said in the log).
std::optional<FootprintLook> ReadFootprintLook(Resources& resources, std::string_view templateName);

// Adds the patterns of every footprint template that exists; returns how many were found.
// Content without footprints (a test scene) adds none.
int AddFootprintPatterns(Resources& resources, SpritePatternTable& patterns,
                         std::span<const std::string_view> templates = FOOTPRINT_TEMPLATES);

} // namespace furnish
