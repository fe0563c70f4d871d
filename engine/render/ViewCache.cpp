/*
 * Keeps an offscreen framebuffer of the same size and depth format as a render target, so that an
 * already drawn view can be copied back instead of drawn again. Prepare must succeed first: it
 * builds the buffers and proves with a one-pixel copy that the GL accepts them. BeginDrawing then
 * directs drawing into the cache, and CopyInto blits chosen rectangles to the target. A zero
 * framebuffer name marks the cache as unprepared.
 */
#include "engine/render/ViewCache.h"

#include <algorithm>

namespace furnish {

namespace {

// The depth (and stencil) format of a framebuffer's attachment, which a depth copy must
// match exactly; GL_NONE when the cache has no buffer of that kind.
GLenum DepthFormatOf(const RenderTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // The default framebuffer names its buffers differently from a framebuffer object, and GL
    // rejects the wrong set.
    const GLenum depthAttachment = target.framebuffer == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    const GLenum stencilAttachment = target.framebuffer == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, depthAttachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // Without an attachment the size queries below would raise GL errors, so the type is asked
    // first; the stencil is handled the same way.
    if (type == GL_NONE) {
        return GL_NONE;
    }
    GLint depthBits = 0;
    GLint stencilBits = 0;
    GLint componentType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, depthAttachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, depthAttachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &componentType);
    GLint stencilType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, stencilAttachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &stencilType);
    if (stencilType != GL_NONE) {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, stencilAttachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    }
    // Float depth is only matched at 32 bits without stencil; any other combination gives GL_NONE,
    // which makes Prepare refuse the target.
    if (componentType == GL_FLOAT) {
        return depthBits == 32 && stencilBits == 0 ? GL_DEPTH_COMPONENT32F : GL_NONE;
    }
    if (depthBits == 24) {
        // 24 bits with 8 of stencil is the packed format, 24 with none is plain depth, and other
        // stencil sizes are not supported.
        return stencilBits == 8 ? GL_DEPTH24_STENCIL8 : stencilBits == 0 ? GL_DEPTH_COMPONENT24 : GL_NONE;
    }
    return depthBits == 16 && stencilBits == 0 ? GL_DEPTH_COMPONENT16 : GL_NONE;
}

} // namespace

PixelRect PixelRect::Bounding(const PixelRect& a, const PixelRect& b) {
    // An empty rectangle must not stretch the result towards its corner. If both are empty, the
    // second is returned.
    if (a.Empty()) {
        return b;
    }
    if (b.Empty()) {
        return a;
    }
    // Works on edges, then turns them back into a size: {0, 0, 10, 10} and {20, 5, 10, 10} give
    // right 30 and top 15, so {0, 0, 30, 15}.
    const int left = std::min(a.x, b.x);
    const int bottom = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int top = std::max(a.y + a.height, b.y + b.height);
    return {left, bottom, right - left, top - bottom};
}

ViewCache::~ViewCache() {
    Release();
}

void ViewCache::Release() {
    // GL ignores the name 0 in deletes, so this can run on an empty or half-built cache and more
    // than once.
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteRenderbuffers(1, &_color);
    glDeleteRenderbuffers(1, &_depth);
    _framebuffer = _color = _depth = 0;
    _width = _height = 0;
}

bool ViewCache::Prepare(const RenderTarget& target) {
    // Formats and the test copy belong to one target; another one is looked at afresh.
    if (_framebuffer != 0 && _target.framebuffer == target.framebuffer && _width == target.width &&
        _height == target.height) {
        return true;
    }
    // Whatever the outcome from here on, the target's framebuffer is left bound; the early return
    // above leaves the bindings alone.
    Release();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    GLint samples = 0;
    // Reads the sample count of the framebuffer bound just above. Multisampled targets are
    // refused.
    glGetIntegerv(GL_SAMPLES, &samples);
    _depthFormat = DepthFormatOf(target);
    if (samples != 0 || _depthFormat == GL_NONE || target.width <= 0 || target.height <= 0) {
        return false;
    }
    // With a packed format the stencil is copied along with the depth.
    _depthBits = _depthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT
                                                     : GL_DEPTH_BUFFER_BIT;
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, target.width, target.height);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, _depthFormat, target.width, target.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                              _depthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                  : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, _depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Rebinds the target before a failed cache is deleted, so the deletion does not drop the
    // binding back to framebuffer 0.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    if (!complete) {
        Release();
        return false;
    }
    // Recorded only once the framebuffer is complete; after a failure the name stays 0, so the
    // next call tries again from the start.
    _width = target.width;
    _height = target.height;
    _target = target;
    // A copy of one pixel tells whether the GL takes copies into this target at all (the
    // frame that follows overwrites it).
    if (!CopyInto(target, PixelRect{0, 0, 1, 1}, PixelRect{0, 0, 1, 1})) {
        Release();
        return false;
    }
    return true;
}

void ViewCache::BeginDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // Covers the whole cache; the caller has to set its own viewport again when it returns to the
    // target.
    glViewport(0, 0, _width, _height);
}

bool ViewCache::CopyInto(const RenderTarget& target, const PixelRect& color, const PixelRect& depth) const {
    // Errors of earlier calls are not this copy's.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Reading and drawing are bound separately for the blit: the cache is the source and the
    // target the destination.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    if (!color.Empty()) {
        const int right = color.x + color.width;
        const int top = color.y + color.height;
        // Source and destination corners are the same, so pixels keep their place and nothing is
        // scaled.
        glBlitFramebuffer(color.x, color.y, right, top, color.x, color.y, right, top, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    // Depth only where something is drawn over the copy with the depth test; elsewhere the
    // target's depth is never read this frame.
    if (!depth.Empty()) {
        const int right = depth.x + depth.width;
        const int top = depth.y + depth.height;
        // GL accepts only nearest filtering for depth and stencil.
        glBlitFramebuffer(depth.x, depth.y, right, top, depth.x, depth.y, right, top, _depthBits, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // False means that one of the calls above raised an error, and the target may then lack part
    // of the copy.
    return glGetError() == GL_NO_ERROR;
}

} // namespace furnish
