#pragma once

// The order the renderer draws meshes in. On software GL the pixels are the
// cost and every draw call has a high fixed price, so the order serves both:
// solid meshes go near to far, so the depth test rejects hidden pixels before
// they are shaded, in a few bands whose draws of one mesh share an instanced
// call; faded meshes go back to front in layers of draws that do not overlap
// on screen, so a layer's draws of one mesh share a call as well.

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace furnish {

// One mesh draw of a frame and what orders it.
struct DrawKey {
    float depth;         // view depth: of the bounds' farthest corner (solid) or their centre (faded)
    std::uint32_t band;  // near-to-far band (solid) or layer (faded); draws of one share calls
    bool receives;       // drawn with the shadow receiver program
    std::uint32_t mesh;  // library entry drawn (the version for the draw's size)
    bool mirrored;       // its world matrix mirrors, which flips the winding
    std::uint32_t index; // position in the render list
    Vec4 screen{0.0f};   // faded: the bounds' rectangle in normalised device coordinates
};

class DrawOrder {
public:
    // Solid draws: near to far by depth in `bands` bands, and within a band by program,
    // mesh and winding, so neighbours can share one instanced call.
    static void NearToFarInBands(std::vector<DrawKey>& draws, std::uint32_t bands);
    // Faded draws: each in the first layer after every farther draw it overlaps on screen,
    // and within a layer by program, mesh and winding. A layer's draws never overlap, so
    // drawing them together gives the pixels of drawing them one by one back to front.
    static void BackToFrontInLayers(std::vector<DrawKey>& draws);
    // View depth of a box's farthest corner.
    static float FarthestDepth(const Mat4& view, const AxisBox& box);
    // The rectangle a box covers in normalised device coordinates (min x, min y, max x,
    // max y); the whole plane when part of the box lies behind the camera.
    static Vec4 ScreenRectangle(const Mat4& viewProjection, const AxisBox& box);
};

} // namespace furnish
