// A warmed-up frame must not allocate: this binary counts every operator new
// while a full frame (shadows, opaque and translucent meshes, sprites, UI text)
// is rendered a second time.

#include "RenderTestContext.h"

#include "tests/support/AllocationCounter.h"
#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

namespace furnish {
namespace {

TEST(RenderAllocation, WarmedUpFrameDoesNotAllocate) {
#ifndef FURNISH_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#endif
    // Not multisampled, so frames go through the view cache as a window's do.
    RenderTestContext context(180, 320, RendererSettings{}, 0);
    ASSERT_TRUE(context.IsReady()) << context.Error();
    RenderList list = context.RoomScene();
    const auto fill = [&](float moved) {
        list.Clear();
        MeshDraw floor = context.Mesh("Plane", Vec3(0.0f), Vec3(6.0f, 1.0f, 6.0f), Color{});
        floor.castsShadow = false;
        list.meshes.push_back(floor);
        for (int i = 0; i < 20; ++i) {
            MeshDraw box = context.Mesh(
                "RoundedCube", Vec3(static_cast<float>(i % 5) - 2.0f, 0.3f, static_cast<float>(i / 5) - 1.5f),
                Vec3(0.5f), Color{0.6f, 0.7f, 0.6f, 1.0f});
            if (i % 3 == 0) {
                box.material.shader = ShaderLibrary::Translucent();
            }
            if (i == 1) {
                box.world[3].x += moved;
            }
            list.meshes.push_back(box);
        }
        SpriteDraw footprint;
        footprint.pattern = SpritePattern::Hatched;
        list.sprites.push_back(footprint);
        list.ui.AddRect({Vec2(10.0f), Vec2(100.0f, 40.0f), Color{}, Color{}, 12.0f, 2.0f, 1.0f});
        UiText text;
        text.position = Vec2(10.0f);
        text.size = Vec2(100.0f, 40.0f);
        list.ui.AddText(text, "Restart level");
    };
    // Still frames (the cache is drawn, then copied, and the faded boxes join it once they
    // have kept still a while), then a box dragged (it leaves the cache and the shadow map's
    // static layer), once to warm up and once counted.
    const float moves[] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                           0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.2f, 0.3f};
    for (float moved : moves) {
        fill(moved);
        context.Render(list);
    }
    test::AllocationCounter::Start();
    for (float moved : moves) {
        fill(moved + 0.5f);
        context.renderer().Render(list, context.globals, context.Target());
    }
    EXPECT_EQ(test::AllocationCounter::Stop(), 0);
    EXPECT_GT(context.renderer().LastFrameStats().cachedDraws, 0);
}

} // namespace
} // namespace furnish
