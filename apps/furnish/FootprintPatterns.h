#pragma once

// Teaches the renderer's sprite patterns the footprints of the content. A
// footprint is one sprite that the game colours valid or invalid; its
// template holds both colours, so the pattern of each colour is taken from
// there: an outlined fill for the valid colour, stripes for the invalid one.
// The states then differ by more than hue.

#include <span>
#include <string_view>

namespace furnish {

class Resources;
class SpritePatternTable;

// The footprint templates of the game.
constexpr std::string_view FOOTPRINT_TEMPLATES[] = {"DimensionsCell_Object", "DimensionsCell_Object_Wall"};

// Adds the patterns of every footprint template that exists; returns how many were found.
// Content without footprints (a test scene) adds none.
int AddFootprintPatterns(Resources& resources, SpritePatternTable& patterns,
                         std::span<const std::string_view> templates = FOOTPRINT_TEMPLATES);

} // namespace furnish
