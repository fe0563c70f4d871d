#pragma once

// Which fill a sprite is drawn with, chosen by the sprite's name and, where a
// name is shared by several states, by its colour. A footprint is one sprite
// whose colour the game switches between a valid and an invalid one; drawing
// the two colours with different patterns (an outlined fill against stripes)
// keeps the states apart for players who cannot tell the hues apart. A name
// can also be drawn where the scene hides it, faintly, as a footprint shows
// through the item held over it.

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

    // Draws sprites of that name, at this opacity, also where the scene hides them.
    void SetHiddenOpacity(std::string_view spriteName, float opacity);
    // The opacity of the hidden parts of a sprite of that name: 0 unless set.
    float HiddenOpacityFor(std::string_view spriteName) const;

private:
    struct Entry {
        std::string name;
        SpritePattern pattern = SpritePattern::Solid;
        bool byColor = false; // the entry applies only to sprites of this colour
        Color color;
    };
    struct Shown {
        std::string name;
        float opacity = 0.0f;
    };
    std::vector<Entry> _entries;
    std::vector<Shown> _shownHidden;
};

} // namespace furnish
