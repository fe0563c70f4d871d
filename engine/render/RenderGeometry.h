#pragma once

// Geometry the renderer and its planners share: world boxes of draws, and rectangles on
// screen in normalised device coordinates (min x, min y, max x, max y) or in pixels.

#include "engine/core/Math.h"
#include "engine/render/PixelRect.h"
#include "engine/render/RenderTarget.h"

#include <algorithm>
#include <cmath>

namespace furnish {

// A device rectangle that holds nothing; the union with it is the other rectangle.
inline constexpr Vec4 NO_RECTANGLE{1e30f, 1e30f, -1e30f, -1e30f};

// The longest side of a box.
inline float LargestSide(const AxisBox& box) {
    return 2.0f * std::max({box.extents.x, box.extents.y, box.extents.z});
}

// Grows a box to hold another; the first box merged into an empty one replaces it.
inline void Merge(AxisBox& into, const AxisBox& box, bool& empty) {
    if (empty) {
        into = box;
        empty = false;
        return;
    }
    into = AxisBox::FromMinMax(glm::min(into.Min(), box.Min()), glm::max(into.Max(), box.Max()));
}

// The smallest rectangle holding both.
inline Vec4 Union(const Vec4& a, const Vec4& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

// Whether two rectangles meet.
inline bool Overlap(const Vec4& a, const Vec4& b) {
    return a.x <= b.z && b.x <= a.z && a.y <= b.w && b.y <= a.w;
}

// Whether a rectangle of pixels (min x, min y, max x, max y) reaches into a pixel rectangle.
inline bool OverlapsPixels(const Vec4& bounds, const PixelRect& rect) {
    return !rect.Empty() && bounds.x < static_cast<float>(rect.x + rect.width) &&
           static_cast<float>(rect.x) < bounds.z && bounds.y < static_cast<float>(rect.y + rect.height) &&
           static_cast<float>(rect.y) < bounds.w;
}

// Pixels of the target inside a rectangle of device coordinates, rounded outwards with a
// pixel to spare for rasterisation at the edges.
inline PixelRect PixelRectOf(const Vec4& device, const RenderTarget& target) {
    const float width = static_cast<float>(target.width);
    const float height = static_cast<float>(target.height);
    const int left = std::max(0, static_cast<int>(std::floor((device.x * 0.5f + 0.5f) * width)) - 1);
    const int bottom = std::max(0, static_cast<int>(std::floor((device.y * 0.5f + 0.5f) * height)) - 1);
    const int right =
        std::min(target.width, static_cast<int>(std::ceil((device.z * 0.5f + 0.5f) * width)) + 1);
    const int top =
        std::min(target.height, static_cast<int>(std::ceil((device.w * 0.5f + 0.5f) * height)) + 1);
    return {left, bottom, right - left, top - bottom};
}

} // namespace furnish
