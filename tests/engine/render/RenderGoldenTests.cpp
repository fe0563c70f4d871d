// Renders small scenes through real GL (surfaceless EGL on Mesa) and compares
// them with committed golden images, plus checks on the pixels themselves that
// say what each picture must show.

#include "RenderTestContext.h"

#include "engine/core/Log.h"
#include "engine/render/BakedFont.h"
#include "engine/render/GlHeaders.h"
#include "engine/render/MeshBuilder.h"
#include "tests/support/GoldenImage.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace furnish {
namespace {

constexpr Color SAGE{0.55f, 0.72f, 0.64f, 1.0f};
constexpr Color TERRACOTTA{0.86f, 0.52f, 0.40f, 1.0f};
constexpr Color MUSTARD{0.93f, 0.76f, 0.36f, 1.0f};
constexpr Color SKY_BLUE{0.45f, 0.64f, 0.86f, 1.0f};

const GoldenImage GOLDEN(FURNISH_RENDER_GOLDEN_DIR, FURNISH_RENDER_OUTPUT_DIR);

// The pixel at (x, y) with y counted from the top, as in the image.
Vec3 PixelAt(const Image& image, int x, int y) {
    const std::uint8_t* pixel = image.At(x, y);
    return Vec3(pixel[0], pixel[1], pixel[2]) / 255.0f;
}

float Luminance(Vec3 color) {
    return glm::dot(color, Vec3(0.2126f, 0.7152f, 0.0722f));
}

// Where a world point lands in the image (top-row-first pixel coordinates).
glm::ivec2 ImagePoint(const RenderList& list, Vec3 world, const Image& image) {
    const Vec2 size(static_cast<float>(image.width), static_cast<float>(image.height));
    const Vec3 screen = list.camera.WorldToScreenPoint(world, size);
    return {static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y)};
}

class RenderGolden : public ::testing::Test {
protected:
    // Every scene must render without a GL error.
    void TearDown() override {
        if (_context != nullptr && _context->IsReady()) {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
    void Open(int width, int height, RendererSettings settings = {}) {
        _context = std::make_unique<RenderTestContext>(width, height, settings);
        ASSERT_TRUE(_context->IsReady()) << _context->Error();
    }
    RenderTestContext& Context() { return *_context; }

private:
    std::unique_ptr<RenderTestContext> _context;
};

TEST_F(RenderGolden, LitBoxOnAFloorCastsASoftShadow) {
    Open(320, 320);
    RenderList list = Context().RoomScene();
    list.meshes.push_back(
        Context().Mesh("RoundedCube", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.4f, 1.0f, 1.0f), SAGE, 20.0f));
    list.meshes.push_back(
        Context().Mesh("Cylinder", Vec3(1.6f, 0.35f, 0.6f), Vec3(0.6f, 0.7f, 0.6f), TERRACOTTA));
    const Image image = Context().Render(list);
    EXPECT_TRUE(GOLDEN.Matches(image, "lit_box_shadow"));

    // The floor beside the box, away from the light, is in shadow; the same
    // distance towards the light is lit.
    const Vec3 towardsShadow = glm::normalize(Vec3(list.light.direction.x, 0.0f, list.light.direction.z));
    const glm::ivec2 shadowed = ImagePoint(list, -Vec3(0.0f) + towardsShadow * 1.2f, image);
    const glm::ivec2 lit = ImagePoint(list, -towardsShadow * 1.6f, image);
    EXPECT_LT(Luminance(PixelAt(image, shadowed.x, shadowed.y)),
              Luminance(PixelAt(image, lit.x, lit.y)) * 0.85f);
    // The top of the box faces the light and is brighter than its shadowed side.
    const glm::ivec2 top = ImagePoint(list, Vec3(0.0f, 1.0f, 0.0f), image);
    EXPECT_GT(PixelAt(image, top.x, top.y).g, PixelAt(image, top.x, top.y).r) << "the box keeps its sage hue";
}

TEST_F(RenderGolden, LightWithoutShadowsLeavesTheFloorEven) {
    Open(160, 160);
    RenderList list = Context().RoomScene();
    list.meshes.push_back(Context().Mesh("Cube", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f), SAGE));
    const Image withShadow = Context().Render(list);
    list.light.castsShadows = false;
    const Image withoutShadow = Context().Render(list);
    const Vec3 towardsShadow = glm::normalize(Vec3(list.light.direction.x, 0.0f, list.light.direction.z));
    const glm::ivec2 point = ImagePoint(list, towardsShadow * 1.0f, withShadow);
    EXPECT_LT(Luminance(PixelAt(withShadow, point.x, point.y)),
              Luminance(PixelAt(withoutShadow, point.x, point.y)) - 0.05f);
}

TEST_F(RenderGolden, HardShadowsAgreeInTheCoreAndSharpenTheEdge) {
    RenderList scene;
    Image soft;
    {
        RendererSettings softSettings;
        softSettings.shadowFilter = ShadowFilter::Soft;
        Open(160, 160, softSettings);
        scene = Context().RoomScene();
        scene.meshes.push_back(Context().Mesh("Cube", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f), SAGE));
        soft = Context().Render(scene);
    }
    RendererSettings settings;
    settings.shadowFilter = ShadowFilter::Hard;
    Open(160, 160, settings);
    const Image hard = Context().Render(scene);
    const Vec3 towardsShadow = glm::normalize(Vec3(scene.light.direction.x, 0.0f, scene.light.direction.z));
    const glm::ivec2 core = ImagePoint(scene, towardsShadow * 1.0f, soft);
    EXPECT_NEAR(Luminance(PixelAt(hard, core.x, core.y)), Luminance(PixelAt(soft, core.x, core.y)), 0.03f);
    // Only the rim of the shadow differs.
    const double differing = GoldenImage::MismatchFraction(hard, soft, 3);
    EXPECT_GT(differing, 0.0);
    EXPECT_LT(differing, 0.05);
}

TEST_F(RenderGolden, ShadowMapIsDrawnAgainOnlyWhenACasterOrTheLightChanges) {
    Open(160, 160);
    RenderList list = Context().RoomScene();
    list.meshes.push_back(Context().Mesh("Cube", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f), SAGE));
    MeshDraw marker = Context().Mesh("Sphere", Vec3(-1.5f, 0.2f, -1.0f), Vec3(0.4f), MUSTARD);
    marker.castsShadow = false;
    list.meshes.push_back(marker);
    const auto render = [&] {
        Image image = Context().Render(list);
        return std::make_pair(std::move(image), Context().renderer().LastFrameStats().shadowMapDrawn);
    };
    const auto [first, firstDrawn] = render();
    EXPECT_TRUE(firstDrawn);
    const auto [again, againDrawn] = render();
    EXPECT_FALSE(againDrawn) << "nothing changed";
    EXPECT_LT(GoldenImage::MismatchFraction(again, first, 0), 1e-9) << "the kept map gives the same picture";

    // A draw that casts no shadow may move freely.
    list.meshes.back().world = glm::translate(Mat4(1.0f), Vec3(0.3f, 0.0f, 0.0f)) * list.meshes.back().world;
    EXPECT_FALSE(render().second);

    // Moving the caster draws the map again, and its shadow follows.
    const Vec3 towardsShadow = glm::normalize(Vec3(list.light.direction.x, 0.0f, list.light.direction.z));
    const glm::ivec2 oldShadow = ImagePoint(list, towardsShadow * 1.0f, first);
    list.meshes[1].world = glm::translate(Mat4(1.0f), Vec3(-1.2f, 0.0f, 0.0f)) * list.meshes[1].world;
    const auto [moved, movedDrawn] = render();
    EXPECT_TRUE(movedDrawn);
    EXPECT_GT(Luminance(PixelAt(moved, oldShadow.x, oldShadow.y)),
              Luminance(PixelAt(first, oldShadow.x, oldShadow.y)) + 0.05f)
        << "the floor where the shadow was is lit again";
    EXPECT_FALSE(render().second);

    // So does turning the light, a new caster, or a caster's mesh being replaced.
    list.light.direction = glm::normalize(Vec3(-0.6f, -1.0f, 0.4f));
    EXPECT_TRUE(render().second);
    EXPECT_FALSE(render().second);
    list.meshes.push_back(
        Context().Mesh("Cylinder", Vec3(1.5f, 0.3f, 1.0f), Vec3(0.4f, 0.6f, 0.4f), TERRACOTTA));
    EXPECT_TRUE(render().second);
    Context().meshes.Add("Cylinder", MeshBuilder::Cylinder(0.5f, 1.0f, 7));
    EXPECT_TRUE(render().second);
    EXPECT_FALSE(render().second);
}

TEST_F(RenderGolden, WhileOneItemMovesOnlyItIsDrawnIntoTheShadowMap) {
    // Two still boxes frame the casters' bounds; a small one moves between them. The
    // light throws the shadows towards the camera, where the boxes do not hide them.
    const auto scene = [](RenderTestContext& context, float movedBy) {
        RenderList list = context.RoomScene();
        list.light.direction = glm::normalize(Vec3(0.7f, -1.0f, -0.5f));
        list.meshes.push_back(context.Mesh("Cube", Vec3(-1.5f, 0.4f, -1.2f), Vec3(0.8f), SAGE));
        list.meshes.push_back(
            context.Mesh("RoundedCube", Vec3(1.5f, 0.6f, 1.2f), Vec3(0.8f, 1.2f, 0.8f), MUSTARD));
        list.meshes.push_back(context.Mesh("Cube", Vec3(movedBy, 0.3f, 0.0f), Vec3(0.5f), TERRACOTTA));
        return list;
    };
    Open(160, 160);
    const auto castersDrawn = [&](float movedBy) {
        Context().Render(scene(Context(), movedBy));
        return Context().renderer().LastFrameStats().shadowCastersDrawn;
    };
    EXPECT_EQ(castersDrawn(-0.8f), 3);
    EXPECT_EQ(castersDrawn(0.0f), 1)
        << "the first move sets the moving box apart; the still layer is drawn again only where it was";
    EXPECT_EQ(castersDrawn(-0.8f), 1) << "then only the moving box is drawn";
    const Image moving = Context().Render(scene(Context(), 0.8f));
    EXPECT_EQ(Context().renderer().LastFrameStats().shadowCastersDrawn, 1);
    EXPECT_EQ(castersDrawn(0.8f), 0) << "once it rests, the map holds";

    // The picture shows the still boxes' shadows and the moving box's shadow where it is
    // now, not where it was the frame before.
    RenderTestContext fresh(160, 160);
    ASSERT_TRUE(fresh.IsReady()) << fresh.Error();
    RenderList unlit = scene(fresh, 0.8f);
    unlit.light.castsShadows = false;
    const Image noShadows = fresh.Render(unlit);
    const Vec3 towardsShadow = glm::normalize(Vec3(unlit.light.direction.x, 0.0f, unlit.light.direction.z));
    const auto darkening = [&](Vec3 floorPoint) {
        const glm::ivec2 pixel = ImagePoint(unlit, floorPoint, moving);
        return Luminance(PixelAt(noShadows, pixel.x, pixel.y)) - Luminance(PixelAt(moving, pixel.x, pixel.y));
    };
    EXPECT_GT(darkening(Vec3(-1.5f, 0.0f, -1.2f) + towardsShadow * 0.6f), 0.05f) << "a still box's shadow";
    EXPECT_GT(darkening(Vec3(1.5f, 0.0f, 1.2f) + towardsShadow * 0.7f), 0.05f)
        << "the other still box's shadow";
    EXPECT_GT(darkening(Vec3(0.8f, 0.0f, 0.0f) + towardsShadow * 0.4f), 0.05f) << "the moving box's shadow";
    EXPECT_LT(darkening(Vec3(-0.8f, 0.0f, 0.0f) + towardsShadow * 0.4f), 0.01f) << "no shadow where it was";

    // When a still one moves, the static layer is drawn again where the casters that join it
    // or leave it are, and the shadows are those of a whole map.
    const auto stillOneMoved = [&](RenderTestContext& context) {
        RenderList list = scene(context, 0.8f);
        list.meshes[1].world = glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, 0.3f)) * list.meshes[1].world;
        return list;
    };
    const Image patched = Context().Render(stillOneMoved(Context()));
    EXPECT_EQ(Context().renderer().LastFrameStats().shadowCastersDrawn, 2)
        << "the resting box joins the layer, the moved one leaves it";
    RenderTestContext whole(160, 160);
    ASSERT_TRUE(whole.IsReady()) << whole.Error();
    EXPECT_LT(GoldenImage::MismatchFraction(whole.Render(stillOneMoved(whole)), patched, 0), 1e-9);

    // Boxes that stop or start casting where they stand (an item fading, or no longer) leave or
    // join the static layer by their place in the list, not among the casters: the layer is
    // drawn again only around them, with the casters that reach there.
    struct Step {
        const char* what;
        bool sageCasts;
        bool mustardCasts;
        int castersDrawn;
    };
    const Step steps[] = {
        {"the moving sage box stops casting: the layer keeps", false, true, 0},
        {"the mustard box too", false, false, 0},
        {"the sage box casts again", true, false, 1},
        {"the sage box stops as the mustard one starts, across the map", false, true, 2},
        {"both cast", true, true, 1},
    };
    for (const Step& step : steps) {
        const auto stepped = [&](RenderTestContext& context) {
            RenderList list = stillOneMoved(context);
            list.meshes[1].castsShadow = step.sageCasts;
            list.meshes[2].castsShadow = step.mustardCasts;
            return list;
        };
        const Image image = Context().Render(stepped(Context()));
        const RenderStats& stats = Context().renderer().LastFrameStats();
        EXPECT_TRUE(stats.shadowMapDrawn) << step.what;
        EXPECT_EQ(stats.shadowCastersDrawn, step.castersDrawn) << step.what;
        EXPECT_LT(GoldenImage::MismatchFraction(whole.Render(stepped(whole)), image, 0), 1e-9) << step.what;
    }
}

TEST_F(RenderGolden, OnlyShadowReceiversAreDarkened) {
    Open(160, 160);
    RenderList list = Context().RoomScene();
    list.meshes.push_back(Context().Mesh("Cube", Vec3(0.0f, 0.5f, 0.0f), Vec3(1.0f), SAGE));
    const Vec3 towardsShadow = glm::normalize(Vec3(list.light.direction.x, 0.0f, list.light.direction.z));
    list.light.castsShadows = false;
    const Image unshadowed = Context().Render(list);
    list.light.castsShadows = true;
    const Image shadowed = Context().Render(list);
    list.meshes[0].receivesShadow = false;
    const Image floorNotReceiving = Context().Render(list);
    const glm::ivec2 point = ImagePoint(list, towardsShadow * 1.0f, shadowed);
    EXPECT_LT(Luminance(PixelAt(shadowed, point.x, point.y)),
              Luminance(PixelAt(unshadowed, point.x, point.y)) - 0.05f);
    EXPECT_LT(GoldenImage::MismatchFraction(floorNotReceiving, unshadowed, 1), 0.001)
        << "a floor that receives no shadow looks as if there were none";
}

TEST_F(RenderGolden, SmallRoundShapesAreDrawnWithFewerTriangles) {
    Open(320, 320);
    RenderList list = Context().RoomScene();
    list.light.castsShadows = false;
    list.meshes.push_back(Context().Mesh("Sphere", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.6f), SKY_BLUE));
    const Image near = Context().Render(list);
    const int nearTriangles = Context().renderer().LastFrameStats().triangles;
    list.meshes.back() = Context().Mesh("Sphere", Vec3(0.0f, 0.05f, 0.0f), Vec3(0.1f), SKY_BLUE);
    const Image small = Context().Render(list);
    EXPECT_LT(Context().renderer().LastFrameStats().triangles, nearTriangles / 2);
    // The small sphere is still there, round and in its colour.
    const glm::ivec2 center = ImagePoint(list, Vec3(0.0f, 0.05f, 0.0f), small);
    EXPECT_GT(PixelAt(small, center.x, center.y).b, PixelAt(small, center.x, center.y).r);
    const glm::ivec2 bigCenter = ImagePoint(list, Vec3(0.0f, 1.0f, 0.0f), near);
    EXPECT_GT(PixelAt(near, bigCenter.x, bigCenter.y).b, PixelAt(near, bigCenter.x, bigCenter.y).r);
}

TEST_F(RenderGolden, OverlappingFadedItemsBlendFarToNearAndSeparateOnesShareCalls) {
    Open(320, 320);
    RenderList list = Context().RoomScene();
    list.light.castsShadows = false;
    const auto faded = [&](Vec3 position, Vec3 size, Color color, float alpha) {
        MeshDraw draw = Context().Mesh("Cube", position, size, color);
        draw.material.shader = ShaderLibrary::Translucent();
        draw.material.alpha = alpha;
        return draw;
    };
    // A tall terracotta box in front of a sage one, listed nearest first, and a row of
    // separate faded boxes further back.
    list.meshes.push_back(faded(Vec3(1.6f, 0.8f, -0.8f), Vec3(0.6f, 1.6f, 0.6f), TERRACOTTA, 0.6f));
    list.meshes.push_back(faded(Vec3(1.6f, 0.3f, 0.2f), Vec3(0.6f), SAGE, 0.8f));
    for (int i = 0; i < 4; ++i) {
        list.meshes.push_back(
            faded(Vec3(-2.4f + 0.9f * static_cast<float>(i), 0.3f, 2.0f), Vec3(0.6f), MUSTARD, 0.5f));
    }
    const Image image = Context().Render(list);
    const RenderStats stats = Context().renderer().LastFrameStats();
    RenderList withoutSage = list;
    withoutSage.meshes.erase(withoutSage.meshes.begin() + 2);
    const Image alone = Context().Render(withoutSage);
    // Where the sage box lies behind the terracotta one, it shows through it, under it.
    const glm::ivec2 overlap = ImagePoint(list, Vec3(1.6f, 0.3f, 0.2f), image);
    const Vec3 both = PixelAt(image, overlap.x, overlap.y);
    const Vec3 front = PixelAt(alone, overlap.x, overlap.y);
    EXPECT_GT(both.g - both.r, front.g - front.r + 0.03f) << "the far box shows through the near one";
    EXPECT_GT(both.r, both.g) << "the near box blends over the far one, not under it";
    // The floor, then two layers of faded boxes (the far ones, then the terracotta one), each
    // one depth and one colour call: not two calls for each of the six boxes.
    EXPECT_EQ(stats.translucentDraws, 6);
    EXPECT_LE(stats.drawCalls, 1 + 2 * 2);
}

TEST_F(RenderGolden, TranslucentBoxFadesWithTheGlobalValues) {
    Open(320, 320);
    RenderList list = Context().RoomScene();
    list.meshes.push_back(Context().Mesh("RoundedCube", Vec3(0.3f, 0.6f, 0.9f), Vec3(1.2f), MUSTARD));
    MeshDraw ghost =
        Context().Mesh("RoundedCube", Vec3(-0.3f, 0.5f, -0.3f), Vec3(1.2f, 1.0f, 1.0f), SKY_BLUE);
    ghost.material.shader = ShaderLibrary::FindOrDefault("StandartGlowAlpha");
    list.meshes.push_back(ghost);

    // At rest: the translucent shader looks like the solid one.
    Context().globals.SetGlobalFloat("_AlphaGlobal", 0.0f);
    Context().globals.SetGlobalFloat("_ObjectAlpha", 1.0f);
    const Image atRest = Context().Render(list);
    EXPECT_TRUE(GOLDEN.Matches(atRest, "translucent_at_rest"));

    // Fully faded: half opacity and a brighter rim.
    Context().globals.SetGlobalFloat("_AlphaGlobal", 1.0f);
    Context().globals.SetGlobalFloat("_ObjectAlpha", 0.5f);
    const Image faded = Context().Render(list);
    EXPECT_TRUE(GOLDEN.Matches(faded, "translucent_faded"));

    // Where the blue box covers the mustard one, the fade lets mustard through.
    const glm::ivec2 overlap = ImagePoint(list, Vec3(0.05f, 1.0f, 0.1f), atRest);
    const Vec3 restColor = PixelAt(atRest, overlap.x, overlap.y);
    const Vec3 fadedColor = PixelAt(faded, overlap.x, overlap.y);
    EXPECT_GT(restColor.b, restColor.r) << "at rest the blue box hides the mustard one";
    EXPECT_GT(fadedColor.r - fadedColor.b, restColor.r - restColor.b + 0.15f)
        << "faded, mustard shows through";

    // The per-draw alpha multiplies in too; without a shadow the item is gone.
    list.meshes.back().material.alpha = 0.0f;
    list.meshes.back().castsShadow = false;
    const Image invisible = Context().Render(list);
    list.meshes.pop_back();
    const Image without = Context().Render(list);
    EXPECT_LT(GoldenImage::MismatchFraction(invisible, without, 2), 0.001);
}

TEST_F(RenderGolden, ValidAndInvalidFootprintsDifferByPattern) {
    Open(320, 320);
    RenderList list = Context().RoomScene();
    const auto footprint = [](Vec3 center, Vec2 size, Color color, SpritePattern pattern) {
        SpriteDraw sprite;
        // Flat on the floor: the quad's height runs along world Z.
        sprite.world = glm::translate(Mat4(1.0f), center) *
                       glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f));
        sprite.size = size;
        sprite.color = color;
        sprite.pattern = pattern;
        return sprite;
    };
    list.sprites.push_back(footprint(Vec3(-1.1f, 0.0f, 0.0f), Vec2(1.5f, 1.0f),
                                     Color{0.36f, 0.78f, 0.52f, 0.95f}, SpritePattern::Outlined));
    list.sprites.push_back(footprint(Vec3(1.1f, 0.0f, 0.0f), Vec2(1.5f, 1.0f),
                                     Color{0.90f, 0.38f, 0.34f, 0.95f}, SpritePattern::Hatched));
    SpriteDraw marker;
    marker.world = glm::translate(Mat4(1.0f), Vec3(0.0f, 1.2f, 0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.4f));
    marker.orientation = SpriteOrientation::Billboard;
    marker.color = Color{1.0f, 0.97f, 0.9f, 1.0f};
    list.sprites.push_back(marker);
    const Image image = Context().Render(list);
    EXPECT_TRUE(GOLDEN.Matches(image, "footprints"));

    // Across the middle of each footprint: the valid fill is even, the invalid one is striped.
    const auto rowSpread = [&](Vec3 center) {
        const glm::ivec2 left = ImagePoint(list, center - Vec3(0.5f, 0.0f, 0.0f), image);
        const glm::ivec2 right = ImagePoint(list, center + Vec3(0.5f, 0.0f, 0.0f), image);
        float lowest = 1.0f;
        float highest = 0.0f;
        for (int x = left.x; x <= right.x; ++x) {
            const float value = Luminance(PixelAt(image, x, (left.y + right.y) / 2));
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        return highest - lowest;
    };
    EXPECT_LT(rowSpread(Vec3(-1.1f, 0.0f, 0.0f)), 0.05f);
    EXPECT_GT(rowSpread(Vec3(1.1f, 0.0f, 0.0f)), 0.12f);
    // The billboard faces the camera: its centre pixel is its own colour.
    const glm::ivec2 center = ImagePoint(list, Vec3(0.0f, 1.2f, 0.5f), image);
    EXPECT_GT(Luminance(PixelAt(image, center.x, center.y)), 0.9f);

    // A box standing on the valid footprint hides part of it; with a hidden opacity that part
    // is drawn over the box, and nothing else changes.
    const Vec3 boxCenter(-1.1f, 0.15f, 0.0f);
    const Vec3 boxSize(0.8f, 0.3f, 0.5f);
    list.meshes.push_back(Context().Mesh("Cube", boxCenter, boxSize, Color{0.15f, 0.15f, 0.18f, 1.0f}));
    const Image hidden = Context().Render(list);
    list.sprites[0].hiddenOpacity = 0.6f;
    const Image shown = Context().Render(list);
    glm::ivec2 low(shown.width, shown.height);
    glm::ivec2 high(-1);
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                        (corner & 4) ? 0.5f : -0.5f);
        const glm::ivec2 point = ImagePoint(list, boxCenter + boxSize * sign, shown);
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    int changed = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (glm::length(PixelAt(shown, x, y) - PixelAt(hidden, x, y)) > 0.03f) {
                ++changed;
                const bool onTheBox = x >= low.x - 1 && x <= high.x + 1 && y >= low.y - 1 && y <= high.y + 1;
                EXPECT_TRUE(onTheBox) << "pixel " << x << ", " << y << " changed off the box";
            }
        }
    }
    EXPECT_GT(changed, 100) << "the footprint shows through the box";
}

TEST_F(RenderGolden, UiButtonWithTextAndPicture) {
    ASSERT_EQ(DefaultFont().name, "Quicksand-Bold")
        << "the golden was drawn with Quicksand Bold; install fonts-quicksand (scripts/install-deps.sh)";
    Open(360, 240);
    RenderList list;
    list.clearColor = Color{0.93f, 0.86f, 0.78f, 1.0f};
    // A soft shadow, the button with its outline, and the label.
    list.ui.AddRect({Vec2(72.0f, 52.0f), Vec2(216.0f, 80.0f), Color{0.35f, 0.22f, 0.12f, 0.35f}, Color{},
                     30.0f, 0.0f, 14.0f});
    list.ui.AddRect({Vec2(70.0f, 60.0f), Vec2(220.0f, 80.0f), Color{0.42f, 0.74f, 0.45f, 1.0f},
                     Color{0.22f, 0.48f, 0.27f, 1.0f}, 30.0f, 4.0f, 1.0f});
    UiText label;
    label.position = Vec2(70.0f, 60.0f);
    label.size = Vec2(220.0f, 80.0f);
    label.fontSize = 44.0f;
    label.outline = Color{0.22f, 0.48f, 0.27f, 1.0f};
    label.outlineWidth = 2.0f;
    list.ui.AddText(label, "Ready");
    // A coin with its amount, top right.
    list.ui.AddPicture({Vec2(200.0f, 172.0f), Vec2(48.0f, 48.0f), Context().pictures.Find("Coin"), Color{}});
    UiText amount;
    amount.position = Vec2(254.0f, 172.0f);
    amount.size = Vec2(96.0f, 48.0f);
    amount.fontSize = 34.0f;
    amount.color = Color{0.40f, 0.26f, 0.16f, 1.0f};
    amount.horizontal = HorizontalAlign::Left;
    list.ui.AddText(amount, "125");
    const Image image = Context().Render(list);
    EXPECT_TRUE(GOLDEN.Matches(image, "ui_button"));

    // White label pixels sit in the middle of the button, the green fill around them.
    int white = 0;
    for (int y = 80; y < 120; ++y) {
        for (int x = 110; x < 250; ++x) {
            white += Luminance(PixelAt(image, x, image.height - 1 - y)) > 0.92f ? 1 : 0;
        }
    }
    EXPECT_GT(white, 300);
    const Vec3 fill = PixelAt(image, 80, image.height - 1 - 100);
    EXPECT_GT(fill.g, fill.r + 0.2f);
    // The coin's face is gold.
    const Vec3 coin = PixelAt(image, 224, image.height - 1 - 196);
    EXPECT_GT(coin.r, 0.8f);
    EXPECT_LT(coin.b, 0.5f);
}

// Everything together, as a level looks while a rug is dragged: walls on +X and
// +Z, furniture faded, the rug's footprint valid, the game screen's buttons.
TEST_F(RenderGolden, FurnishedRoomWhileARugIsDragged) {
    Open(360, 640);
    RenderTestContext& c = Context();
    RenderList list;
    list.camera.position = Vec3(-3.4f, 6.2f, -4.6f);
    list.camera.rotation = QuatFromEulerDegrees(Vec3(45.0f, 35.0f, 0.0f));
    list.camera.fieldOfViewDegrees = 50.0f;
    list.light.direction = glm::normalize(Vec3(0.5f, -1.0f, 0.6f));
    const Color wall{0.95f, 0.89f, 0.80f, 1.0f};
    MeshDraw floor = c.Mesh("Plane", Vec3(0.0f), Vec3(5.0f, 1.0f, 5.0f), Color{0.80f, 0.62f, 0.45f, 1.0f});
    floor.castsShadow = false;
    list.meshes.push_back(floor);
    list.meshes.push_back(c.Mesh("Cube", Vec3(2.6f, 1.25f, 0.0f), Vec3(0.2f, 2.5f, 5.4f), wall));
    list.meshes.push_back(c.Mesh("Cube", Vec3(0.0f, 1.25f, 2.6f), Vec3(5.0f, 2.5f, 0.2f), wall));
    // A sofa against the back wall, a round table, a plant in a pot.
    const Color sofa{0.55f, 0.70f, 0.78f, 1.0f};
    std::vector<MeshDraw> furniture{
        c.Mesh("RoundedCube", Vec3(-0.3f, 0.25f, 2.0f), Vec3(2.2f, 0.5f, 0.9f), sofa),
        c.Mesh("RoundedCube", Vec3(-0.3f, 0.7f, 2.35f), Vec3(2.2f, 0.6f, 0.25f), sofa),
        c.Mesh("RoundedCube", Vec3(-1.3f, 0.55f, 2.0f), Vec3(0.25f, 0.35f, 0.9f), sofa),
        c.Mesh("RoundedCube", Vec3(0.7f, 0.55f, 2.0f), Vec3(0.25f, 0.35f, 0.9f), sofa),
        c.Mesh("Cylinder", Vec3(-0.3f, 0.45f, 0.6f), Vec3(1.1f, 0.06f, 1.1f),
               Color{0.72f, 0.50f, 0.34f, 1.0f}),
        c.Mesh("Cylinder", Vec3(-0.3f, 0.21f, 0.6f), Vec3(0.14f, 0.42f, 0.14f),
               Color{0.60f, 0.42f, 0.30f, 1.0f}),
        c.Mesh("Cylinder", Vec3(1.9f, 0.2f, 1.9f), Vec3(0.4f, 0.4f, 0.4f), TERRACOTTA),
        c.Mesh("Sphere", Vec3(1.9f, 0.65f, 1.9f), Vec3(0.7f), Color{0.45f, 0.66f, 0.42f, 1.0f}),
    };
    for (MeshDraw& item : furniture) {
        item.material.shader = ShaderLibrary::Translucent();
        list.meshes.push_back(item);
    }
    c.globals.SetGlobalFloat("_AlphaGlobal", 1.0f);
    c.globals.SetGlobalFloat("_ObjectAlpha", 0.5f);
    // The dragged rug stays solid, lifted a little, with its footprint below.
    list.meshes.push_back(c.Mesh("RoundedCube", Vec3(-0.6f, 0.35f, -1.0f), Vec3(1.8f, 0.04f, 1.2f), MUSTARD));
    SpriteDraw footprint;
    footprint.world = glm::translate(Mat4(1.0f), Vec3(-0.6f, 0.0f, -1.0f)) *
                      glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f));
    footprint.size = Vec2(2.0f, 1.5f);
    footprint.color = Color{0.36f, 0.78f, 0.52f, 0.95f};
    footprint.pattern = SpritePattern::Outlined;
    list.sprites.push_back(footprint);
    // The game screen: a restart button and the money label.
    list.ui.AddRect({Vec2(20.0f, 560.0f), Vec2(64.0f, 64.0f), Color{1.0f, 0.98f, 0.94f, 1.0f},
                     Color{0.80f, 0.62f, 0.45f, 1.0f}, 32.0f, 3.0f, 1.0f});
    list.ui.AddPicture({Vec2(36.0f, 576.0f), Vec2(32.0f, 32.0f), c.pictures.Find("Cross"),
                        Color{0.55f, 0.38f, 0.26f, 1.0f}});
    list.ui.AddPicture({Vec2(236.0f, 572.0f), Vec2(40.0f, 40.0f), c.pictures.Find("Coin"), Color{}});
    UiText money;
    money.position = Vec2(282.0f, 572.0f);
    money.size = Vec2(70.0f, 40.0f);
    money.fontSize = 30.0f;
    money.color = Color{0.40f, 0.26f, 0.16f, 1.0f};
    money.horizontal = HorizontalAlign::Left;
    list.ui.AddText(money, "250");
    const Image image = c.Render(list);
    EXPECT_TRUE(GOLDEN.Matches(image, "furnished_room"));
}

// Frames that start from the view cache must show exactly what drawing them whole shows:
// a box dragged across the floor with its footprint, casting onto cached receivers, a faded
// box appearing in front of it, the drag ending and settling, the faded boxes turning solid
// and casting at once (as when a carpet is let go), and the camera moving. With edge
// smoothing, the cached renderer's frames only restore and smooth what changed in a
// framebuffer that keeps its pixels, while the reference smooths every frame whole.
void CheckCachedFramesMatchWholeOnes(bool smoothEdges) {
    RendererSettings whole;
    whole.cacheStillView = false;
    whole.interfaceInAlpha = smoothEdges;
    RendererSettings withCache;
    withCache.interfaceInAlpha = smoothEdges;
    RenderTestContext cached(200, 240, withCache, 0);
    RenderTestContext reference(200, 240, whole, 0);
    if (smoothEdges) {
        cached.SmoothEdges();
        reference.SmoothEdges();
    }
    ASSERT_TRUE(cached.IsReady()) << cached.Error();
    ASSERT_TRUE(reference.IsReady()) << reference.Error();
    struct Frame {
        float dragged;     // x of the dragged box
        bool faded;        // a faded box stands in front
        float cameraYaw;   // degrees
        int cachedAtLeast; // solid draws the cached renderer must take from its cache
        const char* what;
        float fade = 0.0f;       // how far the faded boxes have faded, as the game's fade value
        bool solidBoxes = false; // the faded boxes are drawn solid, casting shadows
        float loneBoxX = -1.9f;  // x of the faded box off by itself
        float lineX = -1.0f;     // x of a floor area's line, drawn as a thin solid sprite
        bool line = true;        // the line is shown (it comes with the lift)
        float draggedY = 0.5f;   // height of the dragged box's middle
    };
    const std::vector<Frame> frames{
        {-0.8f, false, 0.0f, 0, "the first frame is drawn whole", 0.0f, false, -1.9f, -1.0f, false},
        {-0.8f, false, 0.0f, 5, "a still frame draws the cache", 0.0f, false, -1.9f, -1.0f, false},
        {-0.8f, false, 0.0f, 5, "and the next copies it", 0.0f, false, -1.9f, -1.0f, false},
        {0.0f, false, 0.0f, 4, "the dragged box leaves the cache"},
        {0.4f, false, 0.0f, 4, "and its shadow moves over the cached floor"},
        {0.8f, false, 0.0f, 4, ""},
        {0.8f, true, 0.0f, 4, "a faded box appears over it"},
        {0.4f, true, 0.0f, 5, "the faded box off by itself is cached"},
        {0.4f, true, 0.0f, 4, "while a fade runs the solid draws stay cached", 0.2f},
        {0.4f, true, 0.0f, 4, "", 0.5f},
        {0.4f, true, 0.0f, 4, "", 0.8f},
        {0.4f, true, 5.0f, 0, "a moving camera draws whole"},
        {0.4f, true, 5.0f, 5, "until it stops"},
    };
    const auto scene = [](RenderTestContext& context, const Frame& frame) {
        RenderList list = context.RoomScene();
        list.camera.rotation = QuatFromEulerDegrees(Vec3(40.0f, frame.cameraYaw, 0.0f));
        list.light.direction = glm::normalize(Vec3(0.7f, -1.0f, -0.5f));
        list.meshes.push_back(context.Mesh("Cube", Vec3(0.0f, 1.0f, 2.2f), Vec3(5.0f, 2.0f, 0.2f), SAGE));
        list.meshes.push_back(context.Mesh("Cube", Vec3(-1.5f, 0.4f, -1.2f), Vec3(0.8f), SKY_BLUE));
        list.meshes.push_back(
            context.Mesh("RoundedCube", Vec3(1.5f, 0.6f, 1.2f), Vec3(0.8f, 1.2f, 0.8f), MUSTARD));
        list.meshes.push_back(context.Mesh("Cylinder", Vec3(-1.2f, 0.3f, 1.0f), Vec3(0.6f), MUSTARD));
        MeshDraw dragged =
            context.Mesh("Cube", Vec3(frame.dragged, frame.draggedY, 0.0f), Vec3(0.5f), TERRACOTTA);
        dragged.receivesShadow = false;
        list.meshes.push_back(dragged);
        if (frame.faded) {
            // One in front of the dragged box over its footprint, one behind it, one off by
            // itself, and a small one hanging in front of it, clear of the footprint and shadow.
            const std::pair<Vec3, float> boxes[] = {{Vec3(0.4f, 0.4f, -0.8f), 0.7f},
                                                    {Vec3(0.6f, 0.3f, 1.0f), 0.7f},
                                                    {Vec3(frame.loneBoxX, 0.3f, -1.9f), 0.7f},
                                                    {Vec3(0.55f, 1.15f, -0.45f), 0.3f}};
            for (const auto& [position, size] : boxes) {
                MeshDraw faded = context.Mesh("RoundedCube", position, Vec3(size), SAGE);
                faded.receivesShadow = false;
                if (!frame.solidBoxes) {
                    faded.castsShadow = false;
                    faded.material.shader = ShaderLibrary::Translucent();
                    faded.material.alpha = 0.5f;
                }
                list.meshes.push_back(faded);
            }
        }
        SpriteDraw footprint;
        footprint.world = glm::translate(Mat4(1.0f), Vec3(frame.dragged, 0.0f, 0.0f)) *
                          glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f));
        footprint.size = Vec2(0.5f);
        footprint.pattern = SpritePattern::Outlined;
        footprint.hiddenOpacity = 0.6f; // drawn through the box over it, as in the game
        list.sprites.push_back(footprint);
        // A floor area's line, shown while an item is held: it keeps still under the drag.
        SpriteDraw line;
        line.world = glm::translate(Mat4(1.0f), Vec3(frame.lineX, 0.01f, -0.4f)) *
                     glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f));
        line.size = Vec2(0.06f, 1.6f);
        line.color = Color{0.35f, 0.30f, 0.25f, 0.8f};
        if (frame.line) {
            list.sprites.insert(list.sprites.begin(), line);
        }
        // The interface: a panel with a label that nothing reaches, a button the dragged box
        // passes under, and a picture that follows the box as the hand follows a finger.
        list.ui.AddRect({Vec2(10.0f, 200.0f), Vec2(180.0f, 30.0f), Color{1.0f, 0.98f, 0.94f, 0.9f},
                         Color{0.80f, 0.62f, 0.45f, 1.0f}, 12.0f, 2.0f, 6.0f});
        UiText label;
        label.position = Vec2(10.0f, 200.0f);
        label.size = Vec2(180.0f, 30.0f);
        label.fontSize = 22.0f;
        label.color = Color{0.40f, 0.26f, 0.16f, 1.0f};
        list.ui.AddText(label, "Level 3");
        list.ui.AddRect({Vec2(150.0f, 100.0f), Vec2(40.0f, 40.0f), Color{0.42f, 0.74f, 0.45f, 0.8f},
                         Color{0.22f, 0.48f, 0.27f, 1.0f}, 10.0f, 2.0f, 1.0f});
        const Vec3 hand =
            list.camera.WorldToScreenPoint(Vec3(frame.dragged, 0.8f, 0.0f), Vec2(200.0f, 240.0f));
        list.ui.AddPicture({Vec2(hand.x, hand.y), Vec2(24.0f), context.pictures.Find("Coin"), Color{}});
        return list;
    };
    const auto compare = [&](const Frame& frame, std::size_t index) {
        for (RenderTestContext* context : {&cached, &reference}) {
            context->globals.SetGlobalFloat("_AlphaGlobal", frame.fade);
            context->globals.SetGlobalFloat("_ObjectAlpha", std::clamp(1.0f - frame.fade, 0.5f, 1.0f));
        }
        const Image fromCache = cached.Render(scene(cached, frame));
        const RenderStats stats = cached.renderer().LastFrameStats();
        const Image drawnWhole = reference.Render(scene(reference, frame));
        EXPECT_EQ(GoldenImage::MismatchFraction(fromCache, drawnWhole, 2), 0.0)
            << "frame " << index << ": " << frame.what;
        EXPECT_GE(stats.cachedDraws, frame.cachedAtLeast) << "frame " << index << ": " << frame.what;
        if (frame.fade > 0.3f) {
            EXPECT_FALSE(stats.viewCacheDrawn) << "frame " << index << ": a fade keeps the cache";
        }
        if (frame.cachedAtLeast == 0) {
            EXPECT_EQ(stats.cachedDraws, 0) << "frame " << index << ": " << frame.what;
        }
        if (index == 3 || index == 4) {
            EXPECT_EQ(stats.cachedSprites, 1)
                << "frame " << index << ": the floor line, come with the lift, is cached at once and stays";
        }
        if (index == 4) {
            EXPECT_EQ(stats.cachedUiElements, 2)
                << "the label's panel and label stay cached, the "
                   "picture following the box and the button it reaches do not";
        }
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        compare(frames[i], i);
    }
    // Resting long enough folds the dragged box back into the cache and the shadow map's
    // static layer: one frame draws both again, the frames after it draw neither.
    Frame rest = frames.back();
    int redrawn = 0;
    for (int i = 0; i < 14; ++i) {
        compare(rest, frames.size() + static_cast<std::size_t>(i));
        redrawn += cached.renderer().LastFrameStats().viewCacheDrawn ? 1 : 0;
    }
    EXPECT_EQ(redrawn, 1);
    EXPECT_EQ(cached.renderer().LastFrameStats().cachedDraws, 9)
        << "every draw but the faded box over the footprint, which is drawn over the sprite each frame";
    EXPECT_EQ(cached.renderer().LastFrameStats().cachedUiElements, 4) << "and the whole interface";
    EXPECT_FALSE(cached.renderer().LastFrameStats().shadowMapDrawn);
    // The faded boxes turn solid and cast at once, as when a carpet is let go, and fade again.
    std::size_t index = frames.size() + 14;
    Frame solid = rest;
    solid.solidBoxes = true;
    solid.cachedAtLeast = 4;
    solid.what = "the faded boxes turn solid and cast";
    compare(solid, index++);
    EXPECT_GE(cached.renderer().LastFrameStats().cachedDraws, 8)
        << "boxes that long kept still join the cache as they turn solid";
    compare(solid, index++);
    EXPECT_FALSE(cached.renderer().LastFrameStats().viewCacheDrawn) << "and need no patch of their own after";
    Frame fadedAgain = rest;
    fadedAgain.cachedAtLeast = 4;
    fadedAgain.what = "then fade again";
    compare(fadedAgain, index++);
    // A cached draw that casts no shadow is wiped from the cache where it was when it moves:
    // the faded box off by itself, once it has rested in view long enough to join the cache.
    rest.loneBoxX = -0.6f;
    for (int i = 0; i < 12; ++i) {
        compare(rest, index++);
    }
    rest.loneBoxX = 1.9f;
    compare(rest, index++);
    EXPECT_TRUE(cached.renderer().LastFrameStats().viewCacheDrawn);
    // So is a cached sprite: the floor line, moving off on its own.
    for (int i = 0; i < 12; ++i) {
        compare(rest, index++);
    }
    rest.lineX = 1.0f;
    compare(rest, index++);
    // A box sunk to below the line's top, over it, keeps the line out of the cache; as the box
    // rises clear of it, the line joins the cache where it lay, drawn as the frame before drew it.
    for (int i = 0; i < 12; ++i) {
        compare(rest, index++);
    }
    rest.dragged = 1.0f;
    rest.draggedY = 0.2f;
    compare(rest, index++);
    EXPECT_EQ(cached.renderer().LastFrameStats().cachedSprites, 0) << "the line lies under the sunk box";
    rest.draggedY = 0.5f;
    compare(rest, index++);
    EXPECT_EQ(cached.renderer().LastFrameStats().cachedSprites, 1) << "the line joins the cache";
    // The item let go, the line leaves the list and the frame with it, while the rest keeps still.
    for (int i = 0; i < 12; ++i) {
        compare(rest, index++);
    }
    rest.line = false;
    rest.what = "the line is gone with the release";
    compare(rest, index);
}

TEST(ViewCache, FramesFromTheCacheMatchFramesDrawnWhole) {
    CheckCachedFramesMatchWholeOnes(false);
}

TEST(ViewCache, SmoothedFramesThatRedrawOnlyWhatChangedMatchFramesDrawnWhole) {
    CheckCachedFramesMatchWholeOnes(true);
}

// Faded items spread over the room join the cache a part of the screen at a time once they
// have kept still, as after a carpet's fade: more than one frame patches the cache, every
// frame shows what drawing it whole shows, and once all have joined the cache holds.
TEST(ViewCache, FadedDrawsSpreadOverTheViewJoinTheCacheAPartAtATime) {
    RendererSettings whole;
    whole.cacheStillView = false;
    RenderTestContext cached(360, 640, RendererSettings{}, 0);
    RenderTestContext reference(360, 640, whole, 0);
    ASSERT_TRUE(cached.IsReady()) << cached.Error();
    ASSERT_TRUE(reference.IsReady()) << reference.Error();
    const auto scene = [](RenderTestContext& context) {
        RenderList list = context.RoomScene();
        list.meshes.push_back(context.Mesh("Cube", Vec3(0.0f, 0.4f, 0.0f), Vec3(0.8f), TERRACOTTA));
        for (int i = 0; i < 18; ++i) {
            const Vec3 at(-2.5f + static_cast<float>(i % 6), 0.4f, -2.0f + 2.0f * static_cast<float>(i / 6));
            MeshDraw faded = context.Mesh("RoundedCube", at, Vec3(0.7f), SAGE);
            faded.castsShadow = false;
            faded.receivesShadow = false;
            faded.material.shader = ShaderLibrary::Translucent();
            faded.material.alpha = 0.5f;
            list.meshes.push_back(faded);
        }
        return list;
    };
    int patched = 0;
    for (int frame = 0; frame < 30; ++frame) {
        const Image fromCache = cached.Render(scene(cached));
        const RenderStats stats = cached.renderer().LastFrameStats();
        EXPECT_EQ(GoldenImage::MismatchFraction(fromCache, reference.Render(scene(reference)), 2), 0.0)
            << "frame " << frame;
        // The first two frames draw whole and then draw the cache with the solid draws.
        patched += frame >= 2 && stats.viewCacheDrawn ? 1 : 0;
    }
    EXPECT_GT(patched, 1) << "the faded draws joined over more than one frame";
    EXPECT_EQ(cached.renderer().LastFrameStats().cachedDraws, 20) << "the floor, the box and every faded box";
    EXPECT_FALSE(cached.renderer().LastFrameStats().viewCacheDrawn);
}

// A multisampled target cannot take a copy in GL ES 3.0; such frames are drawn whole.
TEST(ViewCache, MultisampledTargetsAreDrawnWhole) {
    RenderTestContext context(64, 64);
    ASSERT_TRUE(context.IsReady()) << context.Error();
    RenderList list = context.RoomScene();
    list.meshes.push_back(context.Mesh("Cube", Vec3(0.0f, 0.4f, 0.0f), Vec3(0.8f), SAGE));
    for (int i = 0; i < 3; ++i) {
        context.Render(list);
    }
    EXPECT_EQ(context.renderer().LastFrameStats().cachedDraws, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderGolden, ShaderErrorsNameTheShaderAndStage) {
    Open(16, 16);
    const ShaderDefinition& solid = ShaderLibrary::Get(ShaderLibrary::Solid());
    const auto broken =
        GlProgram::Compile("Broken", solid.vertexSource,
                           "#version 300 es\nprecision highp float;\nout vec4 c;\nvoid main() { c = 1; }\n");
    ASSERT_FALSE(broken.IsOk());
    EXPECT_NE(broken.Error().find("\"Broken\""), std::string::npos) << broken.Error();
    EXPECT_NE(broken.Error().find("fragment stage"), std::string::npos) << broken.Error();
    EXPECT_TRUE(GlProgram::Compile("Solid", solid.vertexSource, solid.fragmentSource).IsOk());
}

TEST(OffscreenContext, RejectsAnEmptySize) {
    const auto context = OffscreenContext::Create(0, 720);
    ASSERT_FALSE(context.IsOk());
    EXPECT_NE(context.Error().find("0x720"), std::string::npos);
}

TEST_F(RenderGolden, DrawsWithAMissingMeshSkipItAndWarnOnce) {
    Open(96, 96);
    ScopedLogCapture log;
    RenderList list = Context().RoomScene();
    const Image reference = Context().Render(list);
    MeshDraw broken;
    broken.mesh = MeshHandle{9999};
    list.meshes.push_back(broken);
    Context().Render(list);
    const Image image = Context().Render(list);
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
    EXPECT_LT(GoldenImage::MismatchFraction(image, reference, 0), 1e-9);
}

} // namespace
} // namespace furnish
