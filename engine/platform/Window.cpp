/*
 * Opens a GLFW window with a current OpenGL ES context and turns the input GLFW reports into
 * presses, moves and releases on a PointerFeed. GLFW calls plain static functions, which get back
 * to the object through the window's user pointer; they run while PollEvents pumps the queue.
 * Errors also arrive by callback and are kept as one shared message, which Open puts into the
 * Failure it returns.
 */
#include "engine/platform/Window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <fmt/format.h>

namespace furnish {

namespace {
// GLFW reports errors through a callback; the latest one explains a failed call.
std::string& LastError() {
    static std::string message;
    return message;
}

// The null check matters because fmt rejects a null C string. The code is printed in hex, as in
// GLFW's header: 65537 reads 0x10001.
void RecordError(int code, const char* description) {
    LastError() = fmt::format("{} (GLFW error {:#x})", description ? description : "unknown", code);
}

Failure GlfwFailure(std::string_view what) {
    return Failure{fmt::format("{}: {}", what, LastError().empty() ? "no reason given" : LastError())};
}
} // namespace

Result<std::unique_ptr<Window>> Window::Open(const WindowSettings& settings) {
    glfwSetErrorCallback(RecordError);
    // Drops the message of an earlier attempt, so a failure below can't quote a stale reason.
    LastError().clear();
    if (glfwInit() != GLFW_TRUE) {
        return GlfwFailure("cannot start GLFW (is DISPLAY set?)");
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_RESIZABLE, settings.resizable ? GLFW_TRUE : GLFW_FALSE);
    GLFWwindow* handle =
        glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
    if (!handle) {
        // The message is built before glfwTerminate, so an error reported during shutdown can't
        // replace the reason.
        Failure failure = GlfwFailure(
            fmt::format("cannot open a {}x{} window with OpenGL ES 3.0", settings.width, settings.height));
        glfwTerminate();
        return failure;
    }
    std::unique_ptr<Window> window(new Window());
    window->_handle = handle;
    // The object lives on the heap, so this address stays valid when the unique_ptr is moved to
    // the caller. It is set before the callbacks, which dereference it unchecked.
    glfwSetWindowUserPointer(handle, window.get());
    glfwSetMouseButtonCallback(handle, OnMouseButton);
    glfwSetCursorPosCallback(handle, OnCursorMoved);
    // The swap interval applies to the current context, so this has to come first.
    glfwMakeContextCurrent(handle);
    glfwSwapInterval(settings.vsync ? 1 : 0);
    return window;
}

Window::~Window() {
    // GLFW stays initialised until the process ends: terminating it unloads Mesa's GL driver,
    // whose own allocations then show up as leaks from unknown modules.
    glfwDestroyWindow(_handle);
}

bool Window::ShouldClose() const {
    return glfwWindowShouldClose(_handle) == GLFW_TRUE;
}

void Window::RequestClose() {
    glfwSetWindowShouldClose(_handle, GLFW_TRUE);
}

void Window::PollEvents() {
    glfwPollEvents();
}

void Window::SwapBuffers() {
    glfwSwapBuffers(_handle);
}

void Window::SetTitle(const std::string& title) {
    glfwSetWindowTitle(_handle, title.c_str());
}

glm::ivec2 Window::FramebufferSize() const {
    glm::ivec2 size{0};
    glfwGetFramebufferSize(_handle, &size.x, &size.y);
    return size;
}

// Scales by framebuffer over window size and flips y. In a 720x1280 window with a 1440x2560
// framebuffer, (100, 200) becomes (200, (1280 - 200) * 2) = (200, 2160). A side of zero length
// takes scale 1 instead of dividing by zero.
Vec2 Window::ToPixels(double x, double y) const {
    int windowWidth = 0;
    int windowHeight = 0;
    glfwGetWindowSize(_handle, &windowWidth, &windowHeight);
    const glm::ivec2 framebuffer = FramebufferSize();
    const double scaleX = windowWidth > 0 ? static_cast<double>(framebuffer.x) / windowWidth : 1.0;
    const double scaleY = windowHeight > 0 ? static_cast<double>(framebuffer.y) / windowHeight : 1.0;
    // GLFW measures from the top-left corner; the engine from the lower-left.
    return {static_cast<float>(x * scaleX), static_cast<float>((windowHeight - y) * scaleY)};
}

void Window::OnMouseButton(GLFWwindow* handle, int button, int action, int modifiers) {
    (void)modifiers;
    if (button != GLFW_MOUSE_BUTTON_LEFT) {
        return;
    }
    auto* window = static_cast<Window*>(glfwGetWindowUserPointer(handle));
    // No motion has been handled yet, so GLFW is asked once; the answer stands until the next
    // motion event replaces it.
    if (!window->_cursor) {
        glm::dvec2 cursor{0.0, 0.0};
        glfwGetCursorPos(handle, &cursor.x, &cursor.y);
        window->_cursor = cursor;
    }
    const Vec2 position = window->ToPixels(window->_cursor->x, window->_cursor->y);
    if (action == GLFW_PRESS) {
        window->_pointer.Press(position);
    } else if (action == GLFW_RELEASE) {
        window->_pointer.Release(position);
    }
}

void Window::OnCursorMoved(GLFWwindow* handle, double x, double y) {
    auto* window = static_cast<Window*>(glfwGetWindowUserPointer(handle));
    // Kept in window coordinates, so a later button event converts it with the sizes of that
    // moment.
    window->_cursor = glm::dvec2(x, y);
    window->_pointer.Move(window->ToPixels(x, y));
}

} // namespace furnish
