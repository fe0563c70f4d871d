// The edge smoothing pass on real GL: it softens the stair steps of a drawn
// frame and leaves everything away from an edge, and the interface, as drawn.

#include "RenderTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace furnish {
namespace {

constexpr int SIZE = 160;
constexpr Vec2 PANEL_CORNER(70.0f, 60.0f);
constexpr Vec2 PANEL_SIZE(60.0f, 30.0f);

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
    RendererSettings marked;
    marked.interfaceInAlpha = true;
    RenderTestContext raw(SIZE, SIZE, RendererSettings{}, 0);
    RenderTestContext smoothed(SIZE, SIZE, marked, 0);
    smoothed.SmoothEdges();
    ASSERT_TRUE(raw.IsReady()) << raw.Error();
    ASSERT_TRUE(smoothed.IsReady()) << smoothed.Error();
    const auto scene = [](const RenderTestContext& context) {
        RenderList list = context.RoomScene();
        list.meshes.push_back(context.Mesh("Cube", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.4f),
                                           Color{0.86f, 0.52f, 0.40f, 1.0f}, 27.0f));
        // A panel with a label over the cube's corner: its pixels are the interface's.
        list.ui.AddRect({PANEL_CORNER, PANEL_SIZE, Color{1.0f, 0.98f, 0.94f, 1.0f},
                         Color{0.80f, 0.62f, 0.45f, 1.0f}, 8.0f, 2.0f, 0.0f});
        UiText label;
        label.position = PANEL_CORNER;
        label.size = PANEL_SIZE;
        label.fontSize = 20.0f;
        label.color = Color{0.40f, 0.26f, 0.16f, 1.0f};
        list.ui.AddText(label, "Wow");
        return list;
    };
    const Image drawn = raw.Render(scene(raw));
    const Image soft = smoothed.Render(scene(smoothed));
    int edges = 0;
    int softened = 0;
    int strayed = 0;          // pixels changed away from every edge
    int interfaceChanged = 0; // pixels of the panel that changed
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const int change = Difference(drawn.At(x, y), soft.At(x, y));
            // Rows of the image run from the top; the interface's from the bottom.
            const float fromBottom = static_cast<float>(SIZE - 1 - y);
            const bool inPanel = x >= PANEL_CORNER.x + 2.0f && x < PANEL_CORNER.x + PANEL_SIZE.x - 2.0f &&
                                 fromBottom >= PANEL_CORNER.y + 2.0f &&
                                 fromBottom < PANEL_CORNER.y + PANEL_SIZE.y - 2.0f;
            const bool nearPanel = x >= PANEL_CORNER.x - 2.0f && x < PANEL_CORNER.x + PANEL_SIZE.x + 2.0f &&
                                   fromBottom >= PANEL_CORNER.y - 2.0f &&
                                   fromBottom < PANEL_CORNER.y + PANEL_SIZE.y + 2.0f;
            bool nearEdge = false;
            for (int dy = -1; dy <= 1 && !nearEdge; ++dy) {
                for (int dx = -1; dx <= 1 && !nearEdge; ++dx) {
                    const int nx = std::clamp(x + dx, 0, SIZE - 1);
                    const int ny = std::clamp(y + dy, 0, SIZE - 1);
                    nearEdge = OnEdge(drawn, nx, ny);
                }
            }
            strayed += !nearEdge && change > 2 ? 1 : 0;
            interfaceChanged += inPanel && change > 0 ? 1 : 0;
            if (!nearPanel && OnEdge(drawn, x, y)) {
                ++edges;
                softened += change > 8 ? 1 : 0;
            }
        }
    }
    ASSERT_GT(edges, 200) << "the cube's outline is in the picture";
    EXPECT_EQ(strayed, 0) << "pixels away from any edge changed";
    EXPECT_EQ(interfaceChanged, 0) << "the panel and its label are left as drawn";
    EXPECT_GT(softened * 4, edges) << softened << " of " << edges << " edge pixels softened";
}

} // namespace
} // namespace furnish
