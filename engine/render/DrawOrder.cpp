#include "engine/render/DrawOrder.h"

#include <algorithm>
#include <tuple>

namespace furnish {

void DrawOrder::NearToFarInBands(std::vector<DrawKey>& draws, std::uint32_t bands) {
    // Ordering by the farthest corner puts the floor and the walls, which reach behind
    // everything standing in the room, after the furniture they would otherwise be
    // shaded under.
    std::sort(draws.begin(), draws.end(), [](const DrawKey& a, const DrawKey& b) {
        return std::tie(a.depth, a.index) < std::tie(b.depth, b.index);
    });
    const auto count = static_cast<std::uint32_t>(draws.size());
    for (std::uint32_t rank = 0; rank < count; ++rank) {
        draws[rank].band = rank * bands / count;
    }
    std::sort(draws.begin(), draws.end(), [](const DrawKey& a, const DrawKey& b) {
        return std::tie(a.band, a.receives, a.mesh, a.mirrored, a.depth, a.index) <
               std::tie(b.band, b.receives, b.mesh, b.mirrored, b.depth, b.index);
    });
}

void DrawOrder::BackToFrontInLayers(std::vector<DrawKey>& draws) {
    // Farthest first; only draws that overlap on screen need that order between them.
    std::sort(draws.begin(), draws.end(), [](const DrawKey& a, const DrawKey& b) {
        return std::tie(b.depth, a.index) < std::tie(a.depth, b.index);
    });
    for (std::size_t i = 0; i < draws.size(); ++i) {
        DrawKey& draw = draws[i];
        draw.band = 0;
        for (std::size_t j = 0; j < i; ++j) {
            const Vec4& other = draws[j].screen;
            const bool overlap = draw.screen.x < other.z && other.x < draw.screen.z &&
                                 draw.screen.y < other.w && other.y < draw.screen.w;
            if (overlap) {
                draw.band = std::max(draw.band, draws[j].band + 1);
            }
        }
    }
    std::sort(draws.begin(), draws.end(), [](const DrawKey& a, const DrawKey& b) {
        return std::tie(a.band, a.receives, a.mesh, a.mirrored, a.index) <
               std::tie(b.band, b.receives, b.mesh, b.mirrored, b.index);
    });
}

float DrawOrder::FarthestDepth(const Mat4& view, const AxisBox& box) {
    // The depth of the centre plus the extents along the view direction.
    const Vec3 towardsView(view[0][2], view[1][2], view[2][2]);
    return -(view * Vec4(box.center, 1.0f)).z + glm::dot(glm::abs(towardsView), box.extents);
}

Vec4 DrawOrder::ScreenRectangle(const Mat4& viewProjection, const AxisBox& box) {
    Vec2 minimum(1e30f);
    Vec2 maximum(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                        (corner & 4) ? 1.0f : -1.0f);
        const Vec4 clip = viewProjection * Vec4(box.center + box.extents * sign, 1.0f);
        if (clip.w <= 1e-5f) {
            return Vec4(-1e30f, -1e30f, 1e30f, 1e30f);
        }
        const Vec2 point = Vec2(clip) / clip.w;
        minimum = glm::min(minimum, point);
        maximum = glm::max(maximum, point);
    }
    return Vec4(minimum, maximum);
}

} // namespace furnish
