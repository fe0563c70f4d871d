#pragma once

// A copy of the still part of a frame: the colour and depth of the meshes that
// kept still, drawn once into buffers of the target's size and formats. While
// it holds, a frame starts by copying it into the target instead of clearing
// and drawing the room again, and then draws only what moved, the faded
// meshes, the sprites and the UI over it. On software GL a room's pixels are
// most of a frame, and a copy costs a fraction of shading them.

#include "engine/render/GlHeaders.h"
#include "engine/render/PixelRect.h"
#include "engine/render/RenderTarget.h"

namespace furnish {

class ViewCache {
public:
    ViewCache() = default;
    ViewCache(const ViewCache&) = delete;
    ViewCache& operator=(const ViewCache&) = delete;
    // Frees the buffers; the context must still be current.
    ~ViewCache();

    // Makes the buffers match the target (size, depth and stencil formats). False when the
    // target cannot take a copy (it is multisampled or of a depth format the cache does not
    // make); then the frame is drawn without the cache.
    bool Prepare(const RenderTarget& target);
    // Binds the cache's framebuffer for drawing the still meshes into it.
    void BeginDrawing() const;
    // Copies the colour inside one rectangle and the depth inside another into the target,
    // and binds the target. False when the GL refused the copy (left bound to the target).
    bool CopyInto(const RenderTarget& target, const PixelRect& color, const PixelRect& depth) const;
    // True when the buffers have a stencil, which can limit a patch to parts of its rectangle.
    bool HasStencil() const { return (_depthBits & GL_STENCIL_BUFFER_BIT) != 0; }

private:
    void Release();

    GLuint _framebuffer = 0;
    GLuint _color = 0;
    GLuint _depth = 0;
    int _width = 0;
    int _height = 0;
    RenderTarget _target; // what the buffers were made to match
    GLenum _depthFormat = GL_NONE;
    GLbitfield _depthBits = 0; // the buffer bits a depth copy moves (depth, and stencil with it)
};

} // namespace furnish
