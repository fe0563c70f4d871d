/*
 * Renders GL ES 3 without a window, on a surfaceless EGL display, and hands the result back as an
 * image. Create brings up display, config, context and framebuffers in that order, and a failing
 * step returns its error text. Drawing goes to the framebuffer that Target names; with
 * multisampling this differs from the resolve framebuffer, and ReadPixels first blits one into the
 * other. The GL objects live in this object's context, so it must be current on the calling thread
 * when they are used.
 */
#include "engine/render/OffscreenContext.h"

#include "engine/render/GlHeaders.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <fmt/format.h>

#include <algorithm>

namespace furnish {

namespace {

// Call it right after the EGL call that failed: eglGetError reports on the thread's latest EGL
// call and resets the code as it reads it.
std::string EglErrorText() {
    return fmt::format("EGL error 0x{:04X}", static_cast<unsigned>(eglGetError()));
}

EGLDisplay AsDisplay(void* display) {
    return static_cast<EGLDisplay>(display);
}
EGLContext AsContext(void* context) {
    return static_cast<EGLContext>(context);
}

} // namespace

Result<std::unique_ptr<OffscreenContext>> OffscreenContext::Create(int width, int height, int samples) {
    if (width <= 0 || height <= 0) {
        return Failure{fmt::format("offscreen context: invalid size {}x{}", width, height)};
    }
    std::unique_ptr<OffscreenContext> offscreen(new OffscreenContext());
    offscreen->_width = width;
    offscreen->_height = height;
    // Zero stands for no multisampling, and CreateFramebuffers branches on it; a request for 1
    // sample or a negative count ends up here as 0.
    offscreen->_samples = samples > 1 ? samples : 0;

    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        return Failure{"offscreen context: no surfaceless EGL display (" + EglErrorText() +
                       "); is Mesa's libegl-mesa0 installed?"};
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        return Failure{"offscreen context: eglInitialize failed (" + EglErrorText() + ")"};
    }
    offscreen->_display = display;
    // The default surface type asks for windows, which the surfaceless platform has none of.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // Finding no match is not an EGL error, so the count needs its own test; the error text then
    // shows the success code 0x3000.
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
        configCount == 0) {
        return Failure{"offscreen context: no EGL config renders GL ES 3 (" + EglErrorText() + ")"};
    }
    // eglCreateContext builds a context for whichever API is bound on this thread, so the binding
    // has to come first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        return Failure{"offscreen context: cannot create a GL ES 3.0 context (" + EglErrorText() + ")"};
    }
    // Stored before the remaining steps, so that a failure in one of them lets the destructor
    // destroy the context.
    offscreen->_context = context;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        return Failure{"offscreen context: cannot make the context current without a surface (" +
                       EglErrorText() + ")"};
    }
    const Result<void> framebuffers = offscreen->CreateFramebuffers();
    if (!framebuffers.IsOk()) {
        return Failure{framebuffers.Error()};
    }
    return offscreen;
}

// Builds a single-sampled colour target for reading back and, when samples are asked for, a
// multisampled one to draw into. Needs the context current and leaves framebuffer 0 bound.
Result<void> OffscreenContext::CreateFramebuffers() {
    glGenRenderbuffers(1, &_resolveColorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _resolveColorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
    glGenFramebuffers(1, &_resolveFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _resolveFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolveColorBuffer);

    if (_samples > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // The driver's limit wins: asking for 16 samples where the maximum is 4 gives 4. The depth
        // buffer below uses the clamped count too.
        _samples = std::min(_samples, static_cast<int>(maxSamples));
        glGenRenderbuffers(1, &_colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, _width, _height);
        glGenFramebuffers(1, &_drawFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _drawFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
    } else {
        // Equal names mark that there is nothing to resolve; ReadPixels and the destructor test
        // for this.
        _drawFramebuffer = _resolveFramebuffer;
    }
    glGenRenderbuffers(1, &_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
    // Depth and colour must have the same sample count, or the framebuffer is incomplete.
    if (_samples > 0) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH_COMPONENT24, _width, _height);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, _width, _height);
    }
    // Attaches to the framebuffer bound last, which is the one to draw into in both branches.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        return Failure{fmt::format("offscreen context: {}x{} framebuffer with {} samples is incomplete "
                                   "(status 0x{:04X})",
                                   _width, _height, _samples, status)};
    }
    return {};
}

OffscreenContext::~OffscreenContext() {
    if (_context != nullptr) {
        // The framebuffers belong to this context; whichever context was current
        // before is current again afterwards.
        const EGLContext previousContext = eglGetCurrentContext();
        const EGLDisplay previousDisplay = eglGetCurrentDisplay();
        MakeCurrent();
        // Without multisampling both names are the same framebuffer, which is deleted once, below.
        if (_drawFramebuffer != _resolveFramebuffer) {
            glDeleteFramebuffers(1, &_drawFramebuffer);
            glDeleteRenderbuffers(1, &_colorBuffer);
        }
        glDeleteFramebuffers(1, &_resolveFramebuffer);
        glDeleteRenderbuffers(1, &_resolveColorBuffer);
        glDeleteRenderbuffers(1, &_depthBuffer);
        if (previousContext != EGL_NO_CONTEXT && previousContext != AsContext(_context)) {
            eglMakeCurrent(previousDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, previousContext);
        } else {
            // A context that is still current is only marked for deletion by eglDestroyContext, so
            // it is released first.
            eglMakeCurrent(AsDisplay(_display), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(AsDisplay(_display), AsContext(_context));
    }
    // The display is shared by every context of the process (EGL hands out one
    // per platform), so it is not terminated here: that would pull it from
    // under other live contexts.
}

void OffscreenContext::MakeCurrent() const {
    eglMakeCurrent(AsDisplay(_display), EGL_NO_SURFACE, EGL_NO_SURFACE, AsContext(_context));
}

RenderTarget OffscreenContext::Target() const {
    return {_drawFramebuffer, _width, _height};
}

// Blocks until the GPU has completed the commands issued so far, which makes it usable for timing
// a frame.
void OffscreenContext::Finish() const {
    glFinish();
}

// Changes GL state on the way: framebuffer 0 is bound afterwards and the pack alignment stays at
// 1.
Image OffscreenContext::ReadPixels() const {
    if (_drawFramebuffer != _resolveFramebuffer) {
        // glReadPixels cannot read a multisampled framebuffer, so the blit averages the samples
        // first. Source and destination rectangles must match for such a resolve.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _drawFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFramebuffer);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _resolveFramebuffer);
    Image image = Image::Filled(_width, _height, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Writes four bytes per pixel with no padding between rows, so a 640x480 target fills
    // 1,228,800 bytes.
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL's first row is the bottom one; image files start at the top.
    image.FlipRows();
    return image;
}

Result<void> OffscreenContext::SaveScreenshot(const std::string& path) const {
    return ReadPixels().WritePng(path);
}

std::string OffscreenContext::RendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null on an error, and a std::string must not be built from null.
    return name != nullptr ? name : "";
}

} // namespace furnish
