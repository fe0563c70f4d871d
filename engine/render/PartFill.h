#pragma once

// Fills the rectangles of a region in the bound framebuffer with one colour and the far depth,
// and marks them in the stencil, in one draw. On software GL a clear held to a scissor costs
// about as much as a draw of its own, so a patch of the view cache in sixteen parts cleared
// one by one paid sixteen times; drawn as one list of rectangles it pays once.

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/render/GlProgram.h"
#include "engine/render/PixelRegion.h"
#include "engine/render/RegionQuads.h"

#include <memory>

namespace furnish {

class PartFill {
public:
    // Compiles the fill; needs a current context.
    static Result<std::unique_ptr<PartFill>> Create();
    PartFill(const PartFill&) = delete;
    PartFill& operator=(const PartFill&) = delete;
    // The context must still be current.
    ~PartFill() = default;

    // Fills the parts of the bound framebuffer, whose size is given and whose viewport covers
    // it, with the colour (alpha one) and the far depth, and sets its stencil to `mark` there.
    // Leaves the scissor as it was; blending, culling, the stencil test and the program are left
    // off or unbound, the depth test on at GL_LESS.
    void Fill(const PixelRegion& parts, int width, int height, Color color, int mark);

private:
    PartFill() = default;

    GlProgram _program;
    GLint _color = -1;
    std::unique_ptr<RegionQuads> _quads;
};

} // namespace furnish
