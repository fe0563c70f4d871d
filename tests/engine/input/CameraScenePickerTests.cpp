#include "engine/input/CameraScenePicker.h"

#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "tests/engine/input/InputTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
// Pointer input with its default picker, scene physics, and a main camera at z = -10 looking
// along +Z, so the middle of the screen looks at the origin.
class CameraInputContext : public UiTestContext {
public:
    static constexpr Vec2 MIDDLE{UiTestContext::SCREEN * 0.5f};

    CameraInputContext() {
        SceneObject* cameraObject = Create("Camera");
        cameraObject->SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<Camera>();
        camera->SetMain(true);
    }

    // An object with a unit box collider at the position on the named layer, and a recorder.
    SceneObject* Item(const std::string& name, Vec3 position, const char* layer = "Default") {
        SceneObject* object = Create(name);
        object->SetPosition(position);
        object->SetLayer(PhysicsLayers::LayerFromName(layer));
        object->AddComponent<BoxCollider>();
        object->AddComponent<PointerRecorder>(&journal);
        return object;
    }
    void Tap(Vec2 position) {
        input.QueuePress(position);
        input.QueueRelease(position);
        RunFrames();
    }

    Physics physics{engine};
    PointerInput input{engine};
    Camera* camera = nullptr;
};
} // namespace

TEST(CameraScenePicker, ThePressGoesToTheNearestColliderOnTheMainCameraRay) {
    CameraInputContext context;
    context.Item("far", {0, 0, 5});
    context.Item("near", {0, 0, 0});
    context.Tap(CameraInputContext::MIDDLE);
    EXPECT_EQ(context.journal,
              (std::vector<std::string>{"near.down 500,1000", "near.up 500,1000", "near.click 500,1000"}));
    context.journal.clear();

    // The ray follows the pixel: the lower-left corner of the screen looks far off to the side.
    context.Tap({1, 1});
    EXPECT_TRUE(context.journal.empty());
}

TEST(CameraScenePicker, OnlyLayersOfTheEventMaskAndOnlyWithAMainCamera) {
    CameraInputContext context;
    context.Item("floor", {0, 0, 2}, "Floor");
    context.Item("item", {0, 0, 0}, "InteractiveObject");
    context.input.CameraPicker().SetEventMask(LayerMask::GetMask({"Floor"}));
    context.Tap(CameraInputContext::MIDDLE);
    EXPECT_EQ(context.journal.front(), "floor.down 500,1000");
    context.journal.clear();

    context.input.CameraPicker().SetEventMask(LayerMask::GetMask({"InteractiveObject"}));
    context.camera->Owner().SetActive(false);
    context.Tap(CameraInputContext::MIDDLE);
    EXPECT_TRUE(context.journal.empty());
    context.camera->Owner().SetActive(true);
    context.Tap(CameraInputContext::MIDDLE);
    EXPECT_EQ(context.journal.front(), "item.down 500,1000");
}
