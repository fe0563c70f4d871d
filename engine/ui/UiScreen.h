#pragma once

// The size of the screen the UI is laid out on, in pixels. The UI does not own
// a window, so whoever does (the platform's window, the headless runner, a
// test) tells it: either a fixed size or a function that reads the live one.

#include "engine/core/Math.h"

#include <functional>

namespace furnish {

class UiScreen {
public:
    // Reads the size from this function from now on (the window's live size).
    static void SetSizeSource(std::function<Vec2()> source);
    // Uses a fixed size from now on, replacing any size source.
    static void SetSize(Vec2 pixels);
    // The screen size in pixels; 1280 x 720 until something says otherwise.
    static Vec2 Size();
};

} // namespace furnish
