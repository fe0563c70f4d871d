#include "engine/render/DrawOrder.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace furnish {
namespace {

DrawKey Key(std::uint32_t index, float depth, std::uint32_t mesh, Vec4 screen = Vec4(0.0f)) {
    return {depth, 0, false, mesh, false, index, screen};
}

std::vector<std::uint32_t> Indices(const std::vector<DrawKey>& draws) {
    std::vector<std::uint32_t> indices;
    for (const DrawKey& draw : draws) {
        indices.push_back(draw.index);
    }
    return indices;
}

TEST(DrawOrder, SolidDrawsGoNearToFarInBandsGroupedByMesh) {
    // Eight draws of two meshes at rising depth; the last one, the floor, reaches farthest.
    std::vector<DrawKey> draws;
    for (std::uint32_t i = 0; i < 8; ++i) {
        draws.push_back(Key(i, static_cast<float>(8 - i), i % 2));
    }
    draws.push_back(Key(8, 100.0f, 0));
    DrawOrder::NearToFarInBands(draws, 3);
    // Bands of three by depth (7 6 5 | 4 3 2 | 1 0 8), each grouped by mesh, near first.
    EXPECT_EQ(Indices(draws), (std::vector<std::uint32_t>{6, 7, 5, 4, 2, 3, 0, 8, 1}));
    EXPECT_EQ(draws.back().band, 2u);
}

TEST(DrawOrder, FadedDrawsLayerOnlyWhereTheyOverlap) {
    const Vec4 left(-1.0f, -1.0f, -0.5f, 1.0f);
    const Vec4 middle(-0.6f, -1.0f, 0.2f, 1.0f); // overlaps left
    const Vec4 right(0.5f, -1.0f, 1.0f, 1.0f);   // overlaps nothing
    std::vector<DrawKey> draws{Key(0, 1.0f, 0, middle), Key(1, 3.0f, 0, left), Key(2, 2.0f, 0, right),
                               Key(3, 0.5f, 1, left)};
    DrawOrder::BackToFrontInLayers(draws);
    // The farthest left draw and the separate right one share layer 0; the middle one
    // overlaps the left one and comes after it; the nearest left one overlaps both.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(Indices(draws), (std::vector<std::uint32_t>{1, 2, 0, 3}));
    EXPECT_EQ(draws[0].band, 0u);
    EXPECT_EQ(draws[1].band, 0u);
    EXPECT_EQ(draws[2].band, 1u);
    EXPECT_EQ(draws[3].band, 2u);
}

TEST(DrawOrder, BoundsAreMeasuredAlongTheView) {
    // A camera at the origin looking down -Z (GL view space is the world here).
    const Mat4 view(1.0f);
    const AxisBox box{Vec3(0.0f, 0.0f, -5.0f), Vec3(1.0f, 1.0f, 2.0f)};
    EXPECT_FLOAT_EQ(DrawOrder::FarthestDepth(view, box), 7.0f);
    const Mat4 projection = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    const Vec4 screen = DrawOrder::ScreenRectangle(projection * view, box);
    EXPECT_NEAR(screen.x, -1.0f / 3.0f, 1e-5f); // the near face at depth 3 spans x -1..1
    EXPECT_NEAR(screen.z, 1.0f / 3.0f, 1e-5f);
    // A box reaching behind the camera covers everything.
    const Vec4 behind = DrawOrder::ScreenRectangle(projection * view, AxisBox{Vec3(0.0f), Vec3(1.0f)});
    EXPECT_LT(behind.x, -1e20f);
    EXPECT_GT(behind.w, 1e20f);
}

} // namespace
} // namespace furnish
