#pragma once

// A GL ES 3.0 context with no window and no display server: Mesa's surfaceless
// EGL platform plus a framebuffer object of a fixed size. Tests, screenshots
// and benchmarks draw into it; ReadPixels brings the picture back.

#include "engine/core/Result.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"

#include <memory>
#include <string>

namespace furnish {

class OffscreenContext {
public:
    // Creates the context, makes it current and builds a width x height target
    // with the given multisample count (0 or 1 for none, the default: on software GL
    // multisampling multiplies the cost of every pixel).
    static Result<std::unique_ptr<OffscreenContext>> Create(int width, int height, int samples = 0);
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;
    // Frees the framebuffers and the context; a different context that was current stays current.
    ~OffscreenContext();

    // Makes this context current on the calling thread.
    void MakeCurrent() const;
    // The framebuffer to render into.
    RenderTarget Target() const;
    // Waits for the GPU to finish the frame (for timing).
    void Finish() const;
    // Resolves the frame and reads it back, top row first.
    Image ReadPixels() const;
    // ReadPixels, written as a PNG file.
    Result<void> SaveScreenshot(const std::string& path) const;
    // The GL_RENDERER string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string RendererName() const;

private:
    OffscreenContext() = default;
    Result<void> CreateFramebuffers();

    void* _display = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
    int _samples = 0;
    unsigned _drawFramebuffer = 0;    // multisampled, or the resolve one when not multisampling
    unsigned _resolveFramebuffer = 0; // single-sampled colour that ReadPixels reads
    unsigned _colorBuffer = 0;
    unsigned _depthBuffer = 0;
    unsigned _resolveColorBuffer = 0;
};

} // namespace furnish
