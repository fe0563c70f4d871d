#pragma once

// The size in pixels of the surface the game draws to. The platform layer sets
// it when the window or canvas is made or resized; cameras take their aspect
// from it and screen points are measured against it. Until then it is a
// 720 x 1280 portrait phone screen, so headless runs see a phone.

#include "engine/core/Math.h"

namespace furnish {

class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 720;   // pixels
    static constexpr int DEFAULT_HEIGHT = 1280; // pixels

    // Width in pixels.
    static int Width();
    // Height in pixels.
    static int Height();
    // Width and height as floats, for screen-point arithmetic.
    static Vec2 Size();
    // Sets the size; a width or height below 1 is refused with a logged error.
    static void SetSize(int width, int height);
    // Back to the default size (tests, engine restart).
    static void Reset();
};

} // namespace furnish
