#pragma once

// The web build's front end: the page's canvas with a WebGL 2 context (OpenGL
// ES 3.0 to the renderer). The canvas fills the space the page gives it and
// draws at the device's pixel ratio; FollowSize, called once a frame, takes
// up resizes and rotations. One finger (the first to touch) or the left mouse
// button is pointer 0, in drawing-buffer pixels from the lower-left corner.
// Touch handlers take the events for themselves, so the browser adds no
// emulated mouse events and a tap counts once; further fingers are ignored
// until the first one lifts.

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/platform/PointerFeed.h"

#include <memory>
#include <string>

struct EmscriptenTouchEvent;
struct EmscriptenMouseEvent;

namespace furnish {

class WebCanvas {
public:
    // CSS selector of the page's canvas.
    static constexpr const char* SELECTOR = "#canvas";

    // Makes a WebGL 2 context on the canvas current and installs the input handlers; one canvas at
    // a time. Fails, saying so, when the browser has no WebGL 2.
    static Result<std::unique_ptr<WebCanvas>> Open();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;
    // Removes the input handlers and the context.
    ~WebCanvas();

    // Sets the drawing buffer to the canvas's CSS size times the device's pixel ratio; true when
    // that changed the size.
    bool FollowSize();
    // The drawing-buffer size in pixels.
    glm::ivec2 FramebufferSize() const { return _size; }
    // Pointer 0: the first finger or the left mouse button.
    PointerFeed& Pointer() { return _pointer; }

    // A point in CSS pixels from the canvas's top-left corner, in buffer pixels from the lower left.
    Vec2 ToPixels(double cssX, double cssY) const;
    // A point in buffer pixels from the lower left, in CSS pixels from the top-left corner.
    glm::dvec2 ToCss(Vec2 pixels) const;

private:
    WebCanvas() = default;
    static int OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static int OnMouse(int type, const EmscriptenMouseEvent* event, void* self);

    int _context = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    glm::ivec2 _size{0};
    glm::dvec2 _cssSize{0.0};
    PointerFeed _pointer;
    long _finger = -1;       // identifier of the finger that is pointer 0, or -1
    bool _mouseDown = false; // the left button went down on the canvas
};

} // namespace furnish
