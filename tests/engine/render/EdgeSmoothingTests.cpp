// The edge smoothing pass on real GL: it softens the stair steps of a drawn
// frame and leaves everything away from an edge as it was.

#include "RenderTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace furnish {
namespace {

constexpr int SIZE = 160;

// The largest difference of one channel between two pixels.
int Difference(const std::uint8_t* a, const std::uint8_t* b) {
    int largest = 0;
    for (int channel = 0; channel < 3; ++channel) {
        largest = std::max(largest, std::abs(static_cast<int>(a[channel]) - static_cast<int>(b[channel])));
    }
    return largest;
}

// Whether a pixel of the image differs sharply from one of its four neighbours.
bool OnEdge(const Image& image, int x, int y) {
    constexpr int SHARP = 24;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
        const int nx = x + step[0];
        const int ny = y + step[1];
        if (nx >= 0 && ny >= 0 && nx < image.width && ny < image.height &&
            Difference(image.At(x, y), image.At(nx, ny)) > SHARP) {
            return true;
        }
    }
    return false;
}

TEST(EdgeSmoothing, SoftensEdgesAndLeavesTheRestAsDrawn) {
    RenderTestContext raw(SIZE, SIZE, RendererSettings{}, 0);
    RenderTestContext smoothed(SIZE, SIZE, RendererSettings{}, 0);
    smoothed.SmoothEdges();
    ASSERT_TRUE(raw.IsReady()) << raw.Error();
    ASSERT_TRUE(smoothed.IsReady()) << smoothed.Error();
    const auto scene = [](const RenderTestContext& context) {
        RenderList list = context.RoomScene();
        list.meshes.push_back(context.Mesh("Cube", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.4f),
                                           Color{0.86f, 0.52f, 0.40f, 1.0f}, 27.0f));
        return list;
    };
    const Image drawn = raw.Render(scene(raw));
    const Image soft = smoothed.Render(scene(smoothed));
    int edges = 0;
    int softened = 0;
    int strayed = 0; // pixels changed away from every edge
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const int change = Difference(drawn.At(x, y), soft.At(x, y));
            bool nearEdge = false;
            for (int dy = -1; dy <= 1 && !nearEdge; ++dy) {
                for (int dx = -1; dx <= 1 && !nearEdge; ++dx) {
                    const int nx = std::clamp(x + dx, 0, SIZE - 1);
                    const int ny = std::clamp(y + dy, 0, SIZE - 1);
                    nearEdge = OnEdge(drawn, nx, ny);
                }
            }
            strayed += !nearEdge && change > 2 ? 1 : 0;
            if (OnEdge(drawn, x, y)) {
                ++edges;
                softened += change > 8 ? 1 : 0;
            }
        }
    }
    ASSERT_GT(edges, 200) << "the cube's outline is in the picture";
    EXPECT_EQ(strayed, 0) << "pixels away from any edge changed";
    EXPECT_GT(softened * 4, edges) << softened << " of " << edges << " edge pixels softened";
}

} // namespace
} // namespace furnish
