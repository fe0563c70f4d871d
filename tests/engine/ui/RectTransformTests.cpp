/*
 * Checks how a RectTransform turns anchors, pivot, anchored position and size delta into a
 * rectangle. The first test feeds one element to LayoutIn with a fixed parent. The others build
 * small object trees in a UiTestContext and read CanvasRect, in canvas units, and ScreenRect, in
 * pixels. Rectangles are written as lower-left corner and size, with y growing upward.
 */
#include "engine/ui/RectTransform.h"

#include "tests/engine/ui/UiTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
// Compares within 0.001 because the layout is float arithmetic, and prints `what` so that a
// failure inside a loop names its case.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << what;
    EXPECT_NEAR(actual.size.x, expected.size.x, 1e-3f) << what;
    EXPECT_NEAR(actual.size.y, expected.size.y, 1e-3f) << what;
}
} // namespace

TEST(RectTransform, LaysOutByAnchorsPivotPositionAndSizeDelta) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expected;
    };
    // The parent is offset from the origin so that a layout that forgets it shows.
    const Rect parent{{100, 200}, {1000, 2000}};
    // The size is the anchors' span of the parent plus sizeDelta. The pivot point lands at the
    // pivot's fraction of that span, moved by anchoredPosition. In "stretched with margins" the
    // width is 1000 - 20 = 980, the pivot point is 100 + 0.5 * 1000 = 600, and the left edge is
    // 600 - 0.5 * 980 = 110.
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {{550, 1175}, {100, 50}}},
        {"lower left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{110, 220}, {100, 50}}},
        {"upper right corner, pivot on it",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 100},
         {{990, 2090}, {100, 100}}},
        {"pivot off centre on a centre anchor",
         {.5f, .5f},
         {.5f, .5f},
         {0, 1},
         {0, 0},
         {100, 50},
         {{600, 1150}, {100, 50}}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {{110, 220}, {980, 1960}}},
        {"top bar stretched across", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 100}, {{100, 2100}, {1000, 100}}},
        {"stretched and moved", {0, 0}, {1, 1}, {.5f, .5f}, {30, -30}, {0, 0}, {{130, 170}, {1000, 2000}}},
        {"left half", {0, 0}, {.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {{100, 200}, {500, 2000}}},
    };
    UiTestContext context;
    // One element serves all the cases, so each case has to set all four properties or values from
    // the case before would carry over.
    auto* element = context.Create("element")->AddComponent<RectTransform>();
    for (const Case& c : cases) {
        element->SetAnchors(c.anchorMin, c.anchorMax);
        element->SetPivot(c.pivot);
        element->SetAnchoredPosition(c.anchoredPosition);
        element->SetSizeDelta(c.sizeDelta);
        ExpectRect(element->LayoutIn(parent), c.expected, c.what);
    }
}

TEST(RectTransform, NestsInParentsAndScalesToPixels) {
    UiTestContext context;
    context.canvas->SetConstantScaleFactor(2.0f); // the canvas spans 500 x 1000 units

    // A stretched panel with a 50-unit margin, and a button in its upper right corner.
    SceneObject* panelObject = context.Create("panel", context.canvasObject);
    auto* panel = panelObject->AddComponent<RectTransform>();
    panel->SetAnchors({0, 0}, {1, 1});
    // The pivot keeps its default, the centre, so the -100 is split evenly into 50 units on each
    // side.
    panel->SetSizeDelta({-100, -100});
    // A plain grouping object between them does not break the chain.
    SceneObject* group = context.Create("group", panelObject);
    auto* button = context.Create("button", group)->AddComponent<RectTransform>();
    button->SetAnchors({1, 1}, {1, 1});
    button->SetPivot({1, 1});
    button->SetSizeDelta({100, 40});

    ExpectRect(panel->CanvasRect(), {{50, 50}, {400, 900}}, "panel");
    // The panel's upper right corner is at 450, 950 and the button's pivot sits on it, which puts
    // the lower left at 350, 910. The scale of 2 then doubles position and size in pixels.
    ExpectRect(button->CanvasRect(), {{350, 910}, {100, 40}}, "button");
    ExpectRect(button->ScreenRect(), {{700, 1820}, {200, 80}}, "button in pixels");
    EXPECT_EQ(button->RootCanvas(), context.canvas);

    // The canvas's own element is the whole screen whatever its fields say.
    auto* canvasElement = context.canvasObject->AddComponent<RectTransform>();
    canvasElement->SetSizeDelta({1, 1});
    ExpectRect(canvasElement->ScreenRect(), {{0, 0}, {1000, 2000}}, "canvas");
    ExpectRect(panel->CanvasRect(), {{50, 50}, {400, 900}}, "panel under a canvas element");
}

TEST(RectTransform, AnElementAnchoredAtTheLowerLeftSitsUnderAScreenPointDividedByTheScale) {
    UiTestContext context;
    context.canvas->SetConstantScaleFactor(2.0f);
    auto* hand = context.Create("hand", context.canvasObject)->AddComponent<RectTransform>();
    hand->SetAnchors({0, 0}, {0, 0});
    hand->SetSizeDelta({10, 10});
    const Vec2 touch{400, 300};
    // Anchored positions are in canvas units, so pixel 400, 300 becomes 200, 150. With the default
    // centre pivot it is the middle of the element that lands on the touch.
    hand->SetAnchoredPosition(touch / context.canvas->ScaleFactor());
    EXPECT_EQ(hand->AnchoredPosition(), Vec2(200, 150));
    EXPECT_EQ(hand->ScreenRect().Center(), touch);
}

TEST(RectTransform, OutsideAnyCanvasTheScreenIsTheParent) {
    UiTestContext context;
    auto* element = context.Create("loose")->AddComponent<RectTransform>();
    element->SetAnchors({0, 0}, {1, 1});
    element->SetSizeDelta({0, 0});
    EXPECT_EQ(element->RootCanvas(), nullptr);
    ExpectRect(element->ScreenRect(), {{0, 0}, UiTestContext::SCREEN}, "loose element");
}
