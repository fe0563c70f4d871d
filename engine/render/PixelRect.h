#pragma once

// A rectangle of whole pixels of a render target, as GL's scissor and blit calls take it.

namespace furnish {

// A rectangle of pixels from the lower-left corner.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // Whether it holds no pixel.
    bool Empty() const { return width <= 0 || height <= 0; }
    // The smallest rectangle holding both.
    static PixelRect Bounding(const PixelRect& a, const PixelRect& b);
};

} // namespace furnish
