#pragma once

// Where a frame is drawn: a framebuffer of the current GL context and its size.
// Framebuffer 0 is the window's own; an offscreen context hands out its FBO.

#include <cstdint>

namespace furnish {

struct RenderTarget {
    std::uint32_t framebuffer = 0; // GL framebuffer name
    int width = 0;                 // pixels
    int height = 0;                // pixels
    // The framebuffer holds the last frame drawn into it until the next one is (an offscreen
    // framebuffer does; a window's back buffer need not), so a frame may redraw only what changed.
    bool keepsPixels = false;
};

} // namespace furnish
