// The changed region as a few rectangles: rectangles that overlap a lot are merged, far ones
// kept apart, and however many come, a handful remain that still hold every pixel added.

#include "engine/render/PixelRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace furnish {
namespace {

bool Holds(const PixelRect& outer, const PixelRect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Whether some rectangle of the region holds each pixel of the rectangle.
bool Covers(const PixelRegion& region, const PixelRect& rect) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            bool held = false;
            for (const PixelRect& part : region.Rects()) {
                held = held || Holds(part, PixelRect{x, y, 1, 1});
            }
            if (!held) {
                return false;
            }
        }
    }
    return true;
}

TEST(PixelRegion, MergesOnlyWhatMergingCostsNothing) {
    struct Case {
        const char* what;
        std::vector<PixelRect> added;
        std::size_t rects;
        std::int64_t area;
    };
    const std::vector<Case> cases{
        {"nothing", {}, 0, 0},
        {"an empty rectangle adds nothing", {{5, 5, 0, 10}, {5, 5, 10, -1}}, 0, 0},
        {"one inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 1, 10000},
        {"side by side, sharing an edge", {{0, 0, 50, 40}, {50, 0, 30, 40}}, 1, 80 * 40},
        {"overlapping by half", {{0, 0, 100, 100}, {0, 50, 100, 100}}, 1, 100 * 150},
        {"far apart", {{0, 0, 40, 40}, {500, 900, 40, 40}}, 2, 2 * 1600},
        {"a corner's overlap is worth less than the box adds",
         {{0, 0, 100, 100}, {90, 90, 100, 100}},
         2,
         20000},
        {"a third joins two into one", {{0, 0, 40, 40}, {80, 0, 40, 40}, {30, 0, 60, 40}}, 1, 120 * 40},
    };
    for (const Case& c : cases) {
        PixelRegion region;
        for (const PixelRect& rect : c.added) {
            region.Add(rect);
        }
        EXPECT_EQ(region.Rects().size(), c.rects) << c.what;
        EXPECT_EQ(region.Area(), c.area) << c.what;
        for (const PixelRect& rect : c.added) {
            EXPECT_TRUE(rect.Empty() || Covers(region, rect)) << c.what;
        }
    }
}

TEST(PixelRegion, ManyPiecesOfALineBecomeAFewThatStillHoldThem) {
    // The pieces of a thin diagonal line, as a floor area's line comes on screen.
    PixelRegion region;
    std::vector<PixelRect> pieces;
    for (int i = 0; i < 40; ++i) {
        pieces.push_back({10 + 8 * i, 20 + 6 * i, 10, 8});
        region.Add(pieces.back());
    }
    EXPECT_LE(region.Rects().size(), PixelRegion::MAX_RECTS);
    for (const PixelRect& piece : pieces) {
        EXPECT_TRUE(Covers(region, piece));
    }
    const PixelRect bounds = region.Bounds();
    EXPECT_EQ(bounds.x, 10);
    EXPECT_EQ(bounds.y, 20);
    EXPECT_EQ(bounds.x + bounds.width, 10 + 8 * 39 + 10);
    EXPECT_EQ(bounds.y + bounds.height, 20 + 6 * 39 + 8);
    // Far less than the line's bounding box, which is what one rectangle would smooth.
    EXPECT_LT(region.Area(), static_cast<std::int64_t>(bounds.width) * bounds.height / 3);
}

TEST(PixelRegion, GrowingKeepsInsideTheTargetAndMergesWhatNowTouches) {
    PixelRegion region;
    region.Add(PixelRect{0, 0, 10, 10});
    region.Add(PixelRect{14, 0, 10, 10});
    region.Add(PixelRect{90, 90, 10, 10});
    ASSERT_EQ(region.Rects().size(), 3u);
    region.Grow(3, 100, 100);
    ASSERT_EQ(region.Rects().size(), 2u) << "the two close ones overlap once grown";
    const PixelRect bounds = region.Bounds();
    EXPECT_EQ(bounds.x, 0);
    EXPECT_EQ(bounds.y, 0);
    EXPECT_EQ(bounds.x + bounds.width, 100);
    EXPECT_EQ(bounds.y + bounds.height, 100);
    EXPECT_TRUE(Covers(region, PixelRect{0, 0, 27, 13}));
    EXPECT_TRUE(Covers(region, PixelRect{87, 87, 13, 13}));
}

// Whether a draw reaches a patch of two far parts: the gap between them is no part of it.
TEST(PixelRegion, OverlapsOnlyWhatSharesAPixelWithAPart) {
    PixelRegion region;
    region.Add(PixelRect{0, 0, 10, 10});
    region.Add(PixelRect{90, 90, 10, 10});
    ASSERT_EQ(region.Rects().size(), 2u);
    const struct {
        PixelRect rect;
        bool overlaps;
        const char* what;
    } cases[] = {
        {PixelRect{5, 5, 2, 2}, true, "inside a part"},
        {PixelRect{9, 9, 5, 5}, true, "over a part's corner pixel"},
        {PixelRect{10, 0, 5, 5}, false, "touching a part's edge from outside"},
        {PixelRect{40, 40, 20, 20}, false, "in the gap, inside the bounding box"},
        {PixelRect{0, 0, 100, 100}, true, "over both"},
        {PixelRect{5, 5, 0, 4}, false, "empty, inside a part"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(region.Overlaps(c.rect), c.overlaps) << c.what;
    }
    EXPECT_FALSE(PixelRegion{}.Overlaps(PixelRect{0, 0, 10, 10})) << "an empty region";
}

} // namespace
} // namespace furnish
