/*
 * Checks which graphic a screen point hits. Most checks go through HitName, which asks RaycastAll
 * across the active canvases and gives the name of the winner's object, or an empty string for a
 * miss. The tests overlap images on purpose, then change hierarchy, switches, scale or canvas
 * order and see who wins. Creation order matters throughout, since later siblings are drawn over
 * earlier ones.
 */
#include "engine/ui/UiRaycaster.h"

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

TEST(UiRaycaster, FindsTheTopMostTargetInDrawingOrder) {
    UiTestContext context;
    // panel (0..500) with a label child (0..100); two overlapping siblings after it.
    UiImage* panel = context.AddImage("panel", {0, 0}, {500, 500});
    context.Element("label", {0, 0}, {100, 100}, &panel->Owner())->AddComponent<Text>();
    // On both axes this covers 400..600 and "late" covers 450..650. So 425 is inside "early" but
    // not "late", while 500 is inside both and also on the panel's corner.
    context.AddImage("early", {400, 400}, {200, 200});
    context.AddImage("late", {450, 450}, {200, 200});

    EXPECT_EQ(UiTestContext::HitName({50, 50}), "label");   // child over parent
    EXPECT_EQ(UiTestContext::HitName({200, 200}), "panel"); // only the parent there
    EXPECT_EQ(UiTestContext::HitName({425, 425}), "early"); // early over the earlier panel
    EXPECT_EQ(UiTestContext::HitName({500, 500}), "late");  // later sibling over earlier
    EXPECT_EQ(UiTestContext::HitName({500, 500.5f}), "late");
    EXPECT_EQ(UiTestContext::HitName({700, 700}), "");     // empty canvas area
    EXPECT_EQ(UiTestContext::HitName({650, 650}), "late"); // edges count
}

TEST(UiRaycaster, PassesOverWhatCannotCatchThePointer) {
    UiTestContext context;
    context.AddImage("back", {0, 0}, {100, 100});
    // It has exactly the rectangle of "back", so whenever it lets the pointer through, the hit
    // falls to "back" and not to nothing.
    UiImage* front = context.AddImage("front", {0, 0}, {100, 100});
    const Vec2 point{50, 50};
    ASSERT_EQ(UiTestContext::HitName(point), "front");

    front->SetRaycastTarget(false);
    EXPECT_EQ(UiTestContext::HitName(point), "back");
    // Each switch is restored before the next is tried, so every miss has a single cause.
    front->SetRaycastTarget(true);

    front->SetEnabled(false);
    EXPECT_EQ(UiTestContext::HitName(point), "back");
    front->SetEnabled(true);

    // Inactive by an ancestor: the whole subtree is skipped, the target below it is not.
    SceneObject* group = context.Create("group", context.canvasObject);
    context.AddImage("grouped", {0, 0}, {100, 100}, group);
    ASSERT_EQ(UiTestContext::HitName(point), "grouped");
    group->SetActive(false);
    EXPECT_EQ(UiTestContext::HitName(point), "front");

    // A graphic with no element has no place and catches nothing.
    context.Create("unplaced", context.canvasObject)->AddComponent<UiImage>();
    EXPECT_EQ(UiTestContext::HitName(point), "front");
}

TEST(UiRaycaster, TheSwitchTurnsItsWholeCanvasOff) {
    UiTestContext context;
    context.AddImage("button", {0, 0}, {100, 100});
    const Vec2 point{50, 50};
    context.raycaster->SetEnabled(false);
    // Raycast asks this one raycaster directly, while HitName goes through RaycastAll. A disabled
    // raycaster must yield nothing by either way.
    EXPECT_EQ(context.raycaster->Raycast(point), nullptr);
    EXPECT_EQ(UiTestContext::HitName(point), "");
    context.raycaster->SetEnabled(true);
    EXPECT_EQ(UiTestContext::HitName(point), "button");
    context.canvasObject->SetActive(false);
    EXPECT_EQ(UiTestContext::HitName(point), "");
}

TEST(UiRaycaster, HitsInScreenPixelsThroughTheScaleFactor) {
    UiTestContext context;
    context.canvas->SetConstantScaleFactor(2.0f);
    context.AddImage("button", {100, 100}, {50, 50}); // pixels 200..300
    // If units were taken for pixels the image would span 100..150, and since edges count, this
    // point would hit its corner.
    EXPECT_EQ(UiTestContext::HitName({150, 150}), "");
    EXPECT_EQ(UiTestContext::HitName({250, 250}), "button");
    EXPECT_EQ(UiTestContext::HitName({310, 250}), "");
}

TEST(UiRaycaster, CanvasesOfHigherSortOrderAndThenLaterOnesAreOnTop) {
    UiTestContext context;
    context.AddImage("first", {0, 0}, {100, 100});
    // Builds another root canvas with its own raycaster and an image over the same pixels as
    // "first", so that only the order of the canvases decides the hit.
    const auto addCanvas = [&](const std::string& name, int sortOrder) {
        SceneObject* object = context.Create(name + "Canvas");
        auto* canvas = object->AddComponent<Canvas>();
        canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
        canvas->SetSortOrder(sortOrder);
        object->AddComponent<UiRaycaster>();
        context.AddImage(name, {0, 0}, {100, 100}, object);
        return object;
    };
    SceneObject* overlay = addCanvas("overlay", 10);
    // The order equals that of the context's own canvas, so between those two the tie is broken by
    // which raycaster was enabled later.
    addCanvas("second", 0);
    const Vec2 point{50, 50};
    EXPECT_EQ(UiTestContext::HitName(point), "overlay");
    overlay->SetActive(false);
    EXPECT_EQ(UiTestContext::HitName(point), "second"); // equal order: the later one
    // Re-activating the first canvas's raycaster makes it the latest.
    context.raycaster->SetEnabled(false);
    context.raycaster->SetEnabled(true);
    EXPECT_EQ(UiTestContext::HitName(point), "first");
}
