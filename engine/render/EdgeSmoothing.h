#pragma once

// Smooths the stair-stepped edges of a frame after it is drawn, in place of
// multisampling. A multisampled framebuffer cannot take a copy in GL ES 3.0,
// so it would defeat the view cache, and on software GL it shades and stores
// every sample. Here the frame is drawn single-sampled into a framebuffer of
// its own (which keeps its pixels between frames), and a screen pass blends
// each pixel along the edge it sits on, judged by the lightness of its
// neighbours, into a picture that is kept too. Only the pixels that changed
// since the last frame are smoothed again; the kept picture is then copied
// into the real target. Pixels the interface covers keep their colour; the
// renderer marks them in the alpha channel (RendererSettings::interfaceInAlpha).
// The window and the headless screenshots both draw
// this way, so a golden image shows what the window shows.

#include "engine/core/Result.h"
#include "engine/render/GlProgram.h"
#include "engine/render/PixelRegion.h"
#include "engine/render/RegionQuads.h"
#include "engine/render/RenderTarget.h"

#include <array>
#include <memory>

namespace furnish {

class EdgeSmoothing {
public:
    // How far the pass reads from a pixel it smooths, in pixels: a changed pixel changes the
    // smoothed ones this close to it.
    static constexpr int REACH = 3;

    // Compiles the pass; needs a current context.
    static Result<std::unique_ptr<EdgeSmoothing>> Create();
    EdgeSmoothing(const EdgeSmoothing&) = delete;
    EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;
    // Frees the GL objects; the context must still be current.
    ~EdgeSmoothing();

    // The framebuffer to draw a frame of this size into: colour, and depth with stencil. It
    // keeps its pixels from one frame to the next. A new size makes new buffers.
    RenderTarget SceneTarget(int width, int height);
    // Smooths the pixels of the scene target inside the changed region (and those close enough
    // to read it) into the kept picture, the whole picture after a new size, and copies the
    // picture into the target, which must be single-sampled and of the scene target's size.
    void Present(const PixelRegion& changed, const RenderTarget& target);

private:
    EdgeSmoothing() = default;
    void Release();

    GlProgram _program;
    GLint _texelSize = -1;
    std::unique_ptr<RegionQuads> _quads; // the rectangles smoothed
    GLuint _sceneFramebuffer = 0;
    GLuint _sceneColor = 0; // a texture, read by the pass
    GLuint _sceneDepth = 0;
    GLuint _smoothFramebuffer = 0;
    GLuint _smoothColor = 0;
    int _width = 0;
    int _height = 0;
    bool _smoothedWhole = false; // the kept picture was smoothed since the buffers were made
};

} // namespace furnish
