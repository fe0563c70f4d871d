/*
 * Holds the UI's screen size in function-local statics: a size function, which wins while set, and
 * a fixed size used otherwise.
 */
#include "engine/ui/UiScreen.h"

namespace furnish {

namespace {
constexpr Vec2 DEFAULT_SIZE{1280.0f, 720.0f};

std::function<Vec2()>& Source() {
    static std::function<Vec2()> source;
    return source;
}

Vec2& FixedSize() {
    static Vec2 size = DEFAULT_SIZE;
    return size;
}
} // namespace

void UiScreen::SetSizeSource(std::function<Vec2()> source) {
    Source() = std::move(source);
}

void UiScreen::SetSize(Vec2 pixels) {
    // Size prefers a set source, so it must be cleared for the fixed size to count.
    Source() = nullptr;
    FixedSize() = pixels;
}

Vec2 UiScreen::Size() {
    return Source() ? Source()() : FixedSize();
}

} // namespace furnish
