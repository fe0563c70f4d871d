#pragma once

// A few icons drawn by code, so the interface has pictures before any are
// authored: "Coin", "Check", "Cross", "Circle", "Gear", "Sparkle". They are white-on-transparent
// (the coin has its own colours) so a tint colours them.

#include "engine/render/PictureAtlas.h"

namespace furnish {

class BuiltinPictures {
public:
    // Adds every built-in icon, size x size pixels each, to the atlas.
    static void AddTo(PictureAtlas& atlas, int size = 64);
};

} // namespace furnish
