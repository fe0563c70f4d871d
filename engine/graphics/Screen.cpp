/*
 * Holds the process-wide surface size in one function-local static, which the accessors read and
 * SetSize and Reset overwrite. It starts from the defaults of its member initialisers.
 */
#include "engine/graphics/Screen.h"

#include "engine/core/Log.h"

namespace furnish {

namespace {
struct ScreenSize {
    int width = Screen::DEFAULT_WIDTH;
    int height = Screen::DEFAULT_HEIGHT;
};
ScreenSize& Current() {
    static ScreenSize size;
    return size;
}
} // namespace

int Screen::Width() {
    return Current().width;
}

int Screen::Height() {
    return Current().height;
}

Vec2 Screen::Size() {
    return {static_cast<float>(Current().width), static_cast<float>(Current().height)};
}

void Screen::SetSize(int width, int height) {
    // A refused size leaves the previous one in place, so both sides stay at least 1 and can be
    // divided by.
    if (width < 1 || height < 1) {
        Log::Error("screen size {} x {} refused: both sides must be at least one pixel", width, height);
        return;
    }
    Current() = {width, height};
}

void Screen::Reset() {
    Current() = {};
}

} // namespace furnish
