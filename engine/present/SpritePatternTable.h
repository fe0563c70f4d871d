#pragma once

// Which fill a sprite is drawn with, chosen by the sprite's name and, where a
// name is shared by several states, by its colour. A footprint is one sprite
// whose colour the game switches between a valid and an invalid one; drawing
// the two colours with different patterns (an outlined fill against stripes)
// keeps the states apart for players who cannot tell the hues apart.

#include "engine/core/Math.h"
#include "engine/render/RenderList.h"

#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class SpritePatternTable {
public:
    // Knows the patterns by their own names: "Solid", "Outlined" and "Hatched".
    SpritePatternTable();

    // Draws sprites of that name with the pattern, whatever their colour.
    void Set(std::string_view spriteName, SpritePattern pattern);
    // Draws sprites of that name with the pattern while their colour is (close to) this one.
    void SetForColor(std::string_view spriteName, Color color, SpritePattern pattern);
    // The pattern of a sprite: a colour entry of its name that matches, else its name's entry,
    // else Solid.
    SpritePattern PatternFor(std::string_view spriteName, Color color) const;

private:
    struct Entry {
        std::string name;
        SpritePattern pattern = SpritePattern::Solid;
        bool byColor = false; // the entry applies only to sprites of this colour
        Color color;
    };
    std::vector<Entry> _entries;
};

} // namespace furnish
