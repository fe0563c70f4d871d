/*
 * Sets up a WebGL 2 context on the page's canvas, keeps the canvas's pixel size in step with its
 * layout, and turns touch and mouse events into one stream of pointer events. Open creates the
 * context, sizes the canvas and then registers the static callbacks, which get the object back
 * through their user-data pointer. Both callbacks convert CSS positions with the sizes FollowSize
 * last stored, and a held finger and a held mouse button exclude each other.
 */
#include "engine/platform/WebCanvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

// The canvas's position in the page, for mouse events delivered to the window (a drag that leaves
// the canvas keeps going until the button is released anywhere).
// clang-format off
EM_JS(double, furnish_canvas_left, (), { return document.querySelector("#canvas").getBoundingClientRect().left; });
// Measured from the viewport, as an event's clientY is, so it is read anew for each mouse event
// and scrolling does not shift the pointer.
EM_JS(double, furnish_canvas_top, (), { return document.querySelector("#canvas").getBoundingClientRect().top; });
// clang-format on

namespace furnish {

Result<std::unique_ptr<WebCanvas>> WebCanvas::Open() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Without alpha in the drawing buffer, the page behind the canvas cannot show through.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE; // the renderer smooths edges itself, as in the window
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(SELECTOR, &attributes);
    if (context <= 0) {
        return Failure{"this browser has no WebGL 2 (cannot create a WebGL 2 context on the canvas)"};
    }
    // GL calls go to the current context, so this has to precede any rendering.
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    canvas->_context = static_cast<int>(context);
    canvas->FollowSize();
    // The callbacks keep this raw pointer; it stays valid when the unique_ptr is moved to the
    // caller, because the object itself does not move.
    void* self = canvas.get();
    emscripten_set_touchstart_callback(SELECTOR, self, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(SELECTOR, self, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(SELECTOR, self, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(SELECTOR, self, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(SELECTOR, self, EM_TRUE, OnMouse);
    // Move and release are registered on the window while the press is on the canvas, so OnMouse
    // sees moves with no press and must filter them.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, OnMouse);
    return canvas;
}

// Unregisters each callback before the object goes away, since they hold a raw pointer to it;
// targets must match those used in Open.
WebCanvas::~WebCanvas() {
    emscripten_set_touchstart_callback(SELECTOR, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(SELECTOR, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(SELECTOR, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(SELECTOR, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(SELECTOR, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_webgl_destroy_context(_context);
}

// Returns true only when the pixel size changed. A canvas of 800 by 600 CSS pixels at a device
// ratio of 1.5 gets 1200 by 900 pixels.
bool WebCanvas::FollowSize() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(SELECTOR, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const glm::ivec2 size{static_cast<int>(std::lround(cssWidth * ratio)),
                          static_cast<int>(std::lround(cssHeight * ratio))};
    // Stored even when the pixel size stays the same, because the coordinate conversions divide by
    // it.
    _cssSize = {cssWidth, cssHeight};
    // A canvas that is hidden or not laid out yet (size 0) keeps the last size.
    if (size.x <= 0 || size.y <= 0 || size == _size) {
        return false;
    }
    _size = size;
    // Setting the size clears the canvas's contents, which is why an unchanged size returns
    // earlier.
    emscripten_set_canvas_element_size(SELECTOR, size.x, size.y);
    return true;
}

// Scales CSS pixels to canvas pixels and flips y, as CSS counts down from the top and the engine
// up from the bottom. On the 1200 by 900 canvas above, (200, 150) becomes (300, 675). A zero CSS
// size falls back to a scale of 1 instead of dividing by zero.
Vec2 WebCanvas::ToPixels(double cssX, double cssY) const {
    const double scaleX = _cssSize.x > 0.0 ? _size.x / _cssSize.x : 1.0;
    const double scaleY = _cssSize.y > 0.0 ? _size.y / _cssSize.y : 1.0;
    return {static_cast<float>(cssX * scaleX), static_cast<float>((_cssSize.y - cssY) * scaleY)};
}

// The inverse of ToPixels: (300, 675) on that canvas gives (200, 150) again.
glm::dvec2 WebCanvas::ToCss(Vec2 pixels) const {
    const double scaleX = _size.x > 0 ? _cssSize.x / _size.x : 1.0;
    const double scaleY = _size.y > 0 ? _cssSize.y / _size.y : 1.0;
    return {static_cast<double>(pixels.x) * scaleX, _cssSize.y - static_cast<double>(pixels.y) * scaleY};
}

int WebCanvas::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto* canvas = static_cast<WebCanvas*>(self);
    for (int index = 0; index < event->numTouches; ++index) {
        const EmscriptenTouchPoint& touch = event->touches[index];
        // The event lists the other touches too; only those that changed caused it.
        if (!touch.isChanged) {
            continue;
        }
        const Vec2 position =
            canvas->ToPixels(static_cast<double>(touch.targetX), static_cast<double>(touch.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // The first finger owns the pointer until it lifts; further fingers are ignored, as is
            // a touch during a mouse press.
            if (canvas->_finger < 0 && !canvas->_mouseDown) {
                canvas->_finger = touch.identifier;
                canvas->_pointer.Press(position);
            }
        } else if (touch.identifier == canvas->_finger) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                canvas->_pointer.Move(position);
            } else {
                // A cancelled touch (the browser took the gesture) ends the press where it was.
                canvas->_pointer.Release(position);
                // Frees the pointer for the next touch or mouse press.
                canvas->_finger = -1;
            }
        }
    }
    // Consuming the event keeps the browser from following the touch with emulated mouse events.
    return EM_TRUE;
}

int WebCanvas::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto* canvas = static_cast<WebCanvas*>(self);
    // A finger holds the pointer, so the mouse is left to the browser.
    if (canvas->_finger >= 0) {
        return EM_FALSE;
    }
    // Window events measure from the page; the press on the canvas measures from the canvas.
    const double x = static_cast<double>(event->clientX) - furnish_canvas_left();
    const double y = static_cast<double>(event->clientY) - furnish_canvas_top();
    const Vec2 position = canvas->ToPixels(x, y);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        // Button 0 is the main one; a second press while it is held would break the press and
        // release pairing.
        if (event->button != 0 || canvas->_mouseDown) {
            return EM_FALSE;
        }
        canvas->_mouseDown = true;
        canvas->_pointer.Press(position);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (!canvas->_mouseDown) {
            return EM_FALSE;
        }
        canvas->_pointer.Move(position);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        // A release counts only if its press began on the canvas, since the window also reports
        // those from elsewhere on the page.
        if (event->button != 0 || !canvas->_mouseDown) {
            return EM_FALSE;
        }
        canvas->_mouseDown = false;
        canvas->_pointer.Release(position);
        return EM_TRUE;
    default:
        return EM_FALSE;
    }
}

} // namespace furnish
