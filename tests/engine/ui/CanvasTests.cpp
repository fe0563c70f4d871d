/*
 * Checks how a canvas finds its scale and what it collects for drawing. The scale rule is tested
 * first as a plain function of screen, reference and match, then through a live canvas that
 * follows screen resizes and a nested one that takes its root's factor. The last test compares the
 * collected graphics with the expected order.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestContext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace furnish;
using namespace furnish::test;

TEST(Canvas, ScaleFactorFollowsTheScreenByTheMatchRule) {
    struct Case {
        Vec2 screen;
        Vec2 reference;
        float match;
        float expected;
    };
    // The width and height ratios are blended as powers. For 2160x1920 over 1080x1920 they are 2
    // and 1, and a match of 0.5 gives 2^0.5 * 1^0.5 = 1.414. For landscape under portrait,
    // 1.778^0.5 * 0.5625^0.5 is 1. A zero-sized screen or a zero reference width gives 1.
    const Case cases[] = {
        {{1080, 1920}, {1080, 1920}, 0.0f, 1.0f},
        {{2160, 3840}, {1080, 1920}, 0.5f, 2.0f},            // same aspect: every match agrees
        {{720, 1280}, {1440, 2560}, 1.0f, 0.5f},             // a small phone under a large reference
        {{2160, 1920}, {1080, 1920}, 0.0f, 2.0f},            // wider screen, width matched
        {{2160, 1920}, {1080, 1920}, 1.0f, 1.0f},            // wider screen, height matched
        {{2160, 1920}, {1080, 1920}, 0.5f, std::sqrt(2.0f)}, // blended on a log scale
        {{1920, 1080}, {1080, 1920}, 0.5f, 1.0f},            // landscape under portrait: log blend, not 1.17
        {{2160, 1920}, {1080, 1920}, 1.5f, 1.0f},            // match clamped to 1
        {{2160, 1920}, {1080, 1920}, -1.0f, 2.0f},           // match clamped to 0
        {{0, 0}, {1080, 1920}, 0.0f, 1.0f},                  // no window yet
        {{1080, 1920}, {0, 1920}, 0.0f, 1.0f},               // broken reference
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, c.reference, c.match), c.expected, 1e-5f)
            << "screen " << c.screen.x << "x" << c.screen.y << " reference " << c.reference.x << "x"
            << c.reference.y << " match " << c.match;
    }
}

TEST(Canvas, ScaleFactorFollowsScreenResizesAndNestedCanvasesUseTheRoot) {
    UiTestContext context;
    Canvas& root = *context.canvas;
    root.SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    root.SetReferenceResolution({500, 1000});
    // A match of 1 uses the height alone, so the factor is the screen height / 1000.
    root.SetMatchWidthOrHeight(1.0f);
    EXPECT_FLOAT_EQ(root.ScaleFactor(), 2.0f);

    Screen::SetSize(250, 500); // a resize
    EXPECT_FLOAT_EQ(root.ScaleFactor(), 0.5f);
    Screen::SetSize(1000, 4000);
    EXPECT_FLOAT_EQ(root.ScaleFactor(), 4.0f);
    // The rect is in canvas units, the screen size divided by the factor: 1000 / 4 by 4000 / 4.
    EXPECT_EQ(root.CanvasRect(), (Rect{{0, 0}, {250, 1000}}));

    // A nested canvas keeps no rule of its own.
    Canvas* nested = context.Create("Nested", context.canvasObject)->AddComponent<Canvas>();
    nested->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    nested->SetConstantScaleFactor(3.0f);
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(&nested->RootCanvas(), &root);
    // The root's 4 applies, not the 3 set on the nested canvas itself.
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), 4.0f);

    root.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    root.SetConstantScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(nested->ScaleFactor(), 2.0f);
    root.SetConstantScaleFactor(0.0f); // not a usable factor
    EXPECT_FLOAT_EQ(root.ScaleFactor(), 1.0f);
}

TEST(Canvas, CollectsDrawnGraphicsParentsFirstSiblingsInOrder) {
    UiTestContext context;
    UiImage* panel = context.AddImage("panel", {0, 0}, {100, 100});
    UiImage* back = context.AddImage("back", {0, 0}, {100, 100});
    // A child of back, so it is expected right after its parent and before the siblings that
    // follow.
    UiImage* label = context.Element("label", {0, 0}, {10, 10}, &back->Owner())->AddComponent<UiImage>();
    UiImage* hidden = context.AddImage("hidden", {0, 0}, {10, 10});
    UiImage* disabled = context.AddImage("disabled", {0, 0}, {10, 10});
    Text* front = context.Element("front", {0, 0}, {10, 10})->AddComponent<Text>();
    hidden->Owner().SetActive(false);
    disabled->SetEnabled(false);

    std::vector<Graphic*> drawn;
    context.canvas->CollectGraphics(drawn);
    // The graphic on an inactive object and the disabled one are left out, so four of six remain.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0], panel);
    EXPECT_EQ(drawn[1], back);
    EXPECT_EQ(drawn[2], label);
    EXPECT_EQ(drawn[3], front);
}
