#pragma once

// A region of the screen as a few rectangles of pixels: what a frame changed. A bounding
// box of everything that changed is simple but can be much larger than the parts (a lifted
// item and a line across the floor far from it); a list of every part would cost a draw call
// each. Rectangles that overlap a lot are merged as they come, and beyond a handful the two
// whose merge wastes least are merged, so the region never holds more than a few.

#include "engine/render/PixelRect.h"

#include <array>
#include <cstdint>
#include <span>

namespace furnish {

class PixelRegion {
public:
    static constexpr std::size_t MAX_RECTS = 16;

    PixelRegion() = default;
    // One rectangle, or nothing when it is empty.
    PixelRegion(const PixelRect& rect) { Add(rect); } // not explicit: a rectangle is a region

    // Forgets every rectangle.
    void Clear() { _count = 0; }
    // Adds a rectangle (an empty one adds nothing).
    void Add(const PixelRect& rect);
    // Adds every rectangle of another region.
    void Add(const PixelRegion& other);
    // Widens every rectangle by a margin, held inside a size.
    void Grow(int margin, int width, int height);
    // The rectangles; they may overlap.
    std::span<const PixelRect> Rects() const { return {_rects.data(), _count}; }
    // The smallest rectangle holding the region.
    PixelRect Bounds() const;
    // The pixels of the rectangles, counting those where they overlap once per rectangle.
    std::int64_t Area() const;
    bool Empty() const { return _count == 0; }
    // Whether a rectangle shares a pixel with one of the rectangles.
    bool Overlaps(const PixelRect& rect) const;

private:
    std::array<PixelRect, MAX_RECTS + 1> _rects{};
    std::size_t _count = 0;
};

} // namespace furnish
