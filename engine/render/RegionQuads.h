#pragma once

// The rectangles of a region drawn as two triangles each, for passes that work on a few
// rectangles of the screen (the edge smoothing, the view-cache patch's fill): one buffer and
// one draw call however many there are.

#include "engine/render/GlHeaders.h"
#include "engine/render/PixelRegion.h"

#include <array>

namespace furnish {

class RegionQuads {
public:
    // The vertex stage of such a pass: the corner (attribute 0, device coordinates) at the far
    // plane, where a clear leaves the depth.
    static constexpr const char* VERTEX_SOURCE = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
void main() {
    gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

    // Needs a current context.
    RegionQuads();
    RegionQuads(const RegionQuads&) = delete;
    RegionQuads& operator=(const RegionQuads&) = delete;
    // The context must still be current.
    ~RegionQuads();

    // Draws the region's rectangles in a target of the size with the program in use; where two
    // overlap, both are drawn. Nothing when the region is empty.
    void Draw(const PixelRegion& region, int width, int height);

private:
    GLuint _vertexArray = 0;
    GLuint _cornerBuffer = 0;
    std::array<float, (PixelRegion::MAX_RECTS + 1) * 12> _corners{}; // two triangles a rectangle
};

} // namespace furnish
