/*
 * Taps go through a full input context, and the journal of pointer events shows which scene item
 * received each one. Colliders first compete by depth along the ray, then by layer mask, then with
 * the camera switched off. Taking the journal also empties it, so each check sees the events of
 * the last tap alone.
 */
#include "engine/picking/CameraScenePicker.h"

#include "tests/engine/input/InputTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

using Journal = std::vector<std::string>;

TEST(CameraScenePicker, ThePressGoesToTheNearestColliderOnTheRayThroughThePixel) {
    InputTestContext context;
    context.SceneItem("far", {0, 0}, {200, 200}, 5.0f);
    context.SceneItem("near", {100, 100}, {200, 200});
    context.Tap({150, 150}); // both are under this pixel
    EXPECT_EQ(context.TakeJournal(), (Journal{"near.down 150,150", "near.up 150,150", "near.click 150,150"}));
    context.Tap({50, 50}); // only the far one is
    EXPECT_EQ(context.TakeJournal().front(), "far.down 50,50");

    // A perspective camera fans its rays out from its position.
    context.camera->SetProjection(CameraProjection::Perspective);
    // SCREEN * 0.5 is pixel 500,1000, whose ray runs along the view axis whatever the projection.
    context.Tap(UiTestContext::SCREEN * 0.5f); // straight ahead, past both items
    EXPECT_TRUE(context.TakeJournal().empty());
    // The near item spans 100 to 300 on both axes, so 200,200 is its centre.
    context.camera->Owner().SetPosition({200, 200, -10});
    context.Tap(UiTestContext::SCREEN * 0.5f);
    EXPECT_EQ(context.TakeJournal().front(), "near.down 500,1000");
}

TEST(CameraScenePicker, OnlyLayersOfTheEventMaskAndOnlyWithAMainCamera) {
    InputTestContext context;
    context.SceneItem("item", {0, 0}, {100, 100}, 0.0f, "InteractiveObject");
    context.SceneItem("floor", {0, 0}, {1000, 2000}, 2.0f, "Floor");
    const Vec2 point{50, 50};
    // The item is nearer at this point, so only the mask can hand the press to the floor.
    context.picker.SetEventMask(LayerMask::GetMask({"Floor"}));
    context.Tap(point);
    EXPECT_EQ(context.TakeJournal().front(), "floor.down 50,50");

    context.picker.SetEventMask(LayerMask::GetMask({"InteractiveObject"}));
    context.camera->Owner().SetActive(false);
    context.Tap(point);
    EXPECT_TRUE(context.TakeJournal().empty());
    context.camera->Owner().SetActive(true);
    context.Tap(point);
    EXPECT_EQ(context.TakeJournal().front(), "item.down 50,50");
}
