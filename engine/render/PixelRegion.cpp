/*
 * Keeps a short list of rectangles covering everything added. Both Add overloads and Grow go
 * through the single-rectangle Add, which merges where that costs no extra pixels and forces a
 * merge when the list overflows. The covered area may therefore exceed what was added, but never
 * falls short of it.
 */
#include "engine/render/PixelRegion.h"

#include <algorithm>
#include <limits>

namespace furnish {

namespace {

// Widening before the multiplication avoids int overflow; the empty check stops two negative sides
// from giving a positive area.
std::int64_t AreaOf(const PixelRect& rect) {
    return rect.Empty() ? 0 : static_cast<std::int64_t>(rect.width) * rect.height;
}

// What merging two rectangles adds over drawing both: the bounding box's pixels that neither
// holds, less the pixels both hold (which drawing both would cover twice).
std::int64_t MergeWaste(const PixelRect& a, const PixelRect& b) {
    // Negative when the overlap outweighs the gaps: two 10x10 squares shifted by 5 in x give 150 -
    // 100 - 100 = -50.
    return AreaOf(PixelRect::Bounding(a, b)) - AreaOf(a) - AreaOf(b);
}

} // namespace

void PixelRegion::Add(const PixelRect& rect) {
    if (rect.Empty()) {
        return;
    }
    PixelRect merged = rect;
    // A merge that wastes nothing (the two overlap at least as much as their box adds) is
    // taken, and the merged rectangle may then take others.
    for (bool merging = true; merging;) {
        merging = false;
        for (std::size_t i = 0; i < _count; ++i) {
            if (MergeWaste(_rects[i], merged) <= 0) {
                merged = PixelRect::Bounding(_rects[i], merged);
                // The last rectangle fills the hole, and the scan restarts because the larger box
                // may now absorb ones already passed over. Each merge shrinks the list, so the
                // loop ends.
                _rects[i] = _rects[--_count];
                merging = true;
                break;
            }
        }
    }
    // The array has one slot beyond MAX_RECTS for this temporary overflow.
    _rects[_count++] = merged;
    if (_count <= MAX_RECTS) {
        return;
    }
    std::size_t bestA = 0;
    std::size_t bestB = 1;
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    for (std::size_t a = 0; a < _count; ++a) {
        for (std::size_t b = a + 1; b < _count; ++b) {
            const std::int64_t waste = MergeWaste(_rects[a], _rects[b]);
            if (waste < least) {
                least = waste;
                bestA = a;
                bestB = b;
            }
        }
    }
    const PixelRect both = PixelRect::Bounding(_rects[bestA], _rects[bestB]);
    // bestB is the higher index and must go first; otherwise filling bestA from the end could copy
    // bestB itself. Fifteen remain, so the nested Add cannot overflow again.
    _rects[bestB] = _rects[--_count];
    _rects[bestA] = _rects[--_count];
    Add(both);
}

void PixelRegion::Add(const PixelRegion& other) {
    for (const PixelRect& rect : other.Rects()) {
        Add(rect);
    }
}

void PixelRegion::Grow(int margin, int width, int height) {
    PixelRegion grown;
    for (const PixelRect& rect : Rects()) {
        const int left = std::max(0, rect.x - margin);
        const int bottom = std::max(0, rect.y - margin);
        const int right = std::min(width, rect.x + rect.width + margin);
        const int top = std::min(height, rect.y + rect.height + margin);
        // Widened rectangles may now merge, hence the separate region. One wholly outside the size
        // gets a side of zero or less and is dropped.
        grown.Add(PixelRect{left, bottom, right - left, top - bottom});
    }
    *this = grown;
}

PixelRect PixelRegion::Bounds() const {
    PixelRect bounds;
    for (const PixelRect& rect : Rects()) {
        bounds = PixelRect::Bounding(bounds, rect);
    }
    return bounds;
}

std::int64_t PixelRegion::Area() const {
    std::int64_t area = 0;
    for (const PixelRect& rect : Rects()) {
        area += AreaOf(rect);
    }
    return area;
}

bool PixelRegion::Overlaps(const PixelRect& rect) const {
    return std::any_of(
        _rects.begin(), _rects.begin() + static_cast<std::ptrdiff_t>(_count), [&](const PixelRect& part) {
            // Strict comparisons mean that rectangles sharing only an edge do not overlap.
            return !rect.Empty() && rect.x < part.x + part.width && part.x < rect.x + rect.width &&
                   rect.y < part.y + part.height && part.y < rect.y + rect.height;
        });
}

} // namespace furnish
