#pragma once

// The desktop window: a GLFW window with an OpenGL ES 3.0 context made
// through the platform's native context API (GLX on X11, which runs several
// times faster on Mesa than GLFW's EGL path there). It reports the left mouse
// button as pointer 0 in framebuffer pixels from the lower-left corner, the
// convention of the rest of the engine. The web build replaces this class
// with its own canvas front end.

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/platform/PointerFeed.h"

#include <memory>
#include <optional>
#include <string>

struct GLFWwindow;

namespace furnish {

struct WindowSettings {
    int width = 720;               // content area, screen coordinates
    int height = 1280;             // content area, screen coordinates
    std::string title = "furnish"; // shown in the title bar
    bool resizable = true;         // whether the player may resize it
    bool vsync = true;             // wait for the display's refresh on each swap
};

class Window {
public:
    // Opens the window and makes its context current on the calling thread; one window at a
    // time. A failure says what GLFW reported (no display, no GL ES 3.0).
    static Result<std::unique_ptr<Window>> Open(const WindowSettings& settings);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Closes the window (GLFW itself stays initialised for a later window).
    ~Window();

    // True once the player asked to close the window (or RequestClose was called).
    bool ShouldClose() const;
    // Asks the loop to end.
    void RequestClose();
    // Handles the window system's events; pointer events land in Pointer().
    void PollEvents();
    // Shows the frame drawn into framebuffer 0.
    void SwapBuffers();
    // Replaces the text of the title bar.
    void SetTitle(const std::string& title);
    // The drawable size in pixels (differs from the window size on high-density screens).
    glm::ivec2 FramebufferSize() const;
    // The left mouse button as pointer 0.
    PointerFeed& Pointer() { return _pointer; }

private:
    Window() = default;
    // Window coordinates (top-left origin) to framebuffer pixels from the lower-left corner.
    Vec2 ToPixels(double x, double y) const;
    static void OnMouseButton(GLFWwindow* handle, int button, int action, int modifiers);
    static void OnCursorMoved(GLFWwindow* handle, double x, double y);

    GLFWwindow* _handle = nullptr;
    PointerFeed _pointer;
    // Where the cursor was at the latest motion event handled, in window coordinates. A button
    // event takes its position from here: asking the window system instead gives where the
    // cursor is now, which after a quick press-and-move is already past the point pressed.
    std::optional<glm::dvec2> _cursor;
};

} // namespace furnish
