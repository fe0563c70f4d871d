#include "PhysicsSceneContext.h"

#include "engine/core/Log.h"
#include "engine/physics/TriggerListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace furnish;
using namespace furnish::test;

namespace {

// Records what the trigger volume on its object reports.
class Sensor final : public Component, public TriggerListener {
public:
    void OnTriggerEnter(const Ref<BoxCollider>& other) override {
        events.push_back("enter " + NameOf(other));
    }
    void OnTriggerExit(const Ref<BoxCollider>& other) override { events.push_back("exit " + NameOf(other)); }
    static std::string NameOf(const Ref<BoxCollider>& collider) {
        const BoxCollider* alive = collider.Get();
        return alive != nullptr ? alive->Owner().Name() : "(gone)";
    }
    std::vector<std::string> events;
};

} // namespace

TEST(BoxCollider, FollowsItsObjectsWorldTransformFromTheNextSyncPoint) {
    PhysicsSceneContext context;
    SceneObject* parent = context.Create("parent");
    parent->SetLocalScale({2, 2, 2});
    parent->SetLocalEulerAngles({0, 90, 0});
    SceneObject* item = context.AddBox("item", {1, 0, 0}, {1, 0.5f, 2}, "Default", parent);
    auto* collider = item->GetComponent<BoxCollider>();
    collider->SetCenter({0, 0.25f, 0});

    // +X turned a quarter about Y is -Z, all doubled: the item stands at (0, 0, -2) with its
    // centre 0.5 higher, and its doubled size (2, 1, 4) lies turned: 4 along x, 2 along z.
    const RayHit hit = Physics::Raycast({{0, 10, -2}, DOWN}, 20, LayerMask::All());
    ASSERT_EQ(hit.collider.Get(), collider);
    EXPECT_NEAR(hit.point.y, 1.0f, TOLERANCE);
    EXPECT_NEAR(hit.distance, 9.0f, TOLERANCE);
    const AxisBox bounds = collider->Bounds();
    EXPECT_NEAR(bounds.extents.x, 2.0f, TOLERANCE);
    EXPECT_NEAR(bounds.extents.y, 0.5f, TOLERANCE);
    EXPECT_NEAR(bounds.extents.z, 1.0f, TOLERANCE);
    EXPECT_EQ(context.Below({1.9f, 0, -2}), collider);
    EXPECT_EQ(context.Below({0, 0, -3.1f}), nullptr);

    // Moving the parent moves the collider for the very next ray.
    parent->SetLocalPosition({10, 0, 0});
    EXPECT_NEAR(collider->Bounds().center.x, 10.0f, TOLERANCE);
    EXPECT_EQ(context.Below({0, 0, -2}), nullptr);
    EXPECT_EQ(context.Below({10, 0, -2}), collider);
    context.RunFrames();
    EXPECT_EQ(context.Below({10, 0, -2}), collider);
    parent->SetLocalPosition({20, 0, 0});
    EXPECT_EQ(context.Below({20, 0, -2}), collider);
    // The collider's own setters apply at once.
    parent->SetLocalPosition({10, 0, 0});
    collider->SetSize({0.1f, 0.5f, 0.1f});
    EXPECT_EQ(context.Below({11.9f, 0, -2}), nullptr);
    EXPECT_EQ(context.Below({10, 0, -2}), collider);
}

TEST(BoxCollider, FollowsEveryMoveOfAnAncestorWhateverWasReadOrDestroyedBetween) {
    PhysicsSceneContext context;
    SceneObject* root = context.Create("root");
    SceneObject* middle = context.Create("middle", root); // carries no collider
    SceneObject* leaf = context.AddBox("leaf", {0, 0, 0}, {1, 1, 1}, "Default", middle);
    const BoxCollider* collider = leaf->GetComponent<BoxCollider>();

    struct Step {
        const char* what;
        std::function<void()> change;
        Vec3 expected;
    };
    const Step steps[] = {
        {"two moves of the root with no ray between",
         [&] {
             root->SetLocalPosition({1, 0, 0});
             root->SetLocalPosition({2, 0, 0});
         },
         {2, 0, 0}},
        {"the middle read, then the root moved",
         [&] {
             (void)middle->Position();
             root->SetLocalPosition({3, 0, 0});
         },
         {3, 0, 0}},
        {"the root moved, then the leaf itself read",
         [&] {
             root->SetLocalPosition({4, 0, 0});
             (void)leaf->Position();
         },
         {4, 0, 0}},
        {"the middle moved",
         [&] {
             middle->SetLocalPosition({0, 0, 5});
         },
         {4, 0, 5}},
        {"reparented under the scene", [&] { leaf->SetParent(nullptr, KeepWorldPose::No); }, {0, 0, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(context.Below(step.expected), collider);
    }

    // A moved object destroyed before the next ray is simply gone from it.
    root->SetLocalPosition({9, 0, 0});
    leaf->SetParent(middle, KeepWorldPose::No);
    Destroy(leaf);
    context.RunFrames();
    EXPECT_EQ(context.Below({9, 0, 5}), nullptr);
}

TEST(BoxCollider, ChangesLayerForTheVeryNextRay) {
    PhysicsSceneContext context;
    SceneObject* item = context.AddBox("item", {0, 0.5f, 0}, {1, 1, 1}, "InteractiveObject");
    SceneObject* floor = context.AddBox("floor", {0, -0.5f, 0}, {10, 1, 10}, "Floor");
    EXPECT_EQ(context.Below({0, 0, 0}, "InteractiveObject"), item->GetComponent<BoxCollider>());

    // An item lifted onto "MovingObject" no longer meets its own height rays, at once:
    // they go on to what lies below it.
    item->SetLayer(Layer("MovingObject"));
    const LayerMask itemsAndFloor = LayerMask::GetMask({"InteractiveObject", "Floor"});
    EXPECT_EQ(Physics::Raycast({{0, 10, 0}, DOWN}, 20, itemsAndFloor).collider.Get(),
              floor->GetComponent<BoxCollider>());
    EXPECT_EQ(context.Below({0, 0, 0}, "MovingObject"), item->GetComponent<BoxCollider>());
    EXPECT_EQ(context.Below({0, 0, 0}, "InteractiveObject"), nullptr);
    item->SetLayer(Layer("InteractiveObject"));
    EXPECT_EQ(context.Below({0, 0, 0}, "InteractiveObject"), item->GetComponent<BoxCollider>());
}

TEST(BoxCollider, TakesPartOnlyWhileActiveAndEnabled) {
    PhysicsSceneContext context;
    SceneObject* parent = context.Create("parent");
    SceneObject* item = context.AddBox("item", {0, 0, 0}, {1, 1, 1}, "Default", parent);
    auto* collider = item->GetComponent<BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->WorldId().IsSet());
    EXPECT_EQ(context.physics.ColliderCount(), 1u);

    parent->SetActive(false);
    EXPECT_EQ(context.Below({0, 0, 0}), nullptr);
    EXPECT_FALSE(collider->WorldId().IsSet());
    parent->SetActive(true);
    EXPECT_EQ(context.Below({0, 0, 0}), collider);
    collider->SetEnabled(false);
    EXPECT_EQ(context.Below({0, 0, 0}), nullptr);
    collider->SetEnabled(true);
    EXPECT_EQ(context.Below({0, 0, 0}), collider);

    collider->SetIsTrigger(true);
    EXPECT_EQ(context.Below({0, 0, 0}), nullptr);
    EXPECT_EQ(Physics::Raycast({{0, 10, 0}, DOWN}, 20, LayerMask::All(), TriggerInteraction::Collide)
                  .collider.Get(),
              collider);

    Destroy(item);
    context.RunFrames();
    EXPECT_EQ(context.physics.ColliderCount(), 0u);
    EXPECT_EQ(context.Below({0, 0, 0}), nullptr);
}

TEST(BoxCollider, TriggerListenersHearEnterAndExitInTheFrameStep) {
    PhysicsSceneContext context;
    SceneObject* sensorObject = context.AddBox("sensor", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    sensorObject->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* sensor = sensorObject->AddComponent<Sensor>();
    SceneObject* wallA = context.AddBox("wallA", {2, 0, 0}, {1, 2, 2});
    SceneObject* wallB = context.AddBox("wallB", {-2, 0, 0}, {1, 2, 2});

    context.RunFrames();
    EXPECT_TRUE(sensor->events.empty());
    sensorObject->SetLocalPosition({1.5f, 0, 0}); // touches wall A's face at x = 1.5
    EXPECT_TRUE(sensor->events.empty());          // nothing is told before the frame's physics step
    context.RunFrames();
    EXPECT_EQ(sensor->events, (std::vector<std::string>{"enter wallA"}));

    sensorObject->SetLocalPosition({-1.5f, 0, 0});
    context.RunFrames();
    EXPECT_EQ(sensor->events, (std::vector<std::string>{"enter wallA", "exit wallA", "enter wallB"}));

    // A wall destroyed while touching is an exit with an empty reference.
    Destroy(wallB);
    context.RunFrames(2);
    EXPECT_EQ(sensor->events.back(), "exit (gone)");

    // An inactive listener hears nothing; the sensor's own deactivation ends its contacts.
    sensorObject->SetLocalPosition({1.5f, 0, 0});
    sensor->SetEnabled(false);
    context.RunFrames();
    sensor->SetEnabled(true);
    sensor->events.clear();
    sensorObject->SetActive(false);
    context.RunFrames();
    sensorObject->SetActive(true);
    context.RunFrames();
    EXPECT_EQ(sensor->events, (std::vector<std::string>{"enter wallA"}));
    const BoxCollider* wallCollider = wallA->GetComponent<BoxCollider>();
    ASSERT_NE(wallCollider, nullptr);
    EXPECT_TRUE(wallCollider->WorldId().IsSet());
}

TEST(BoxCollider, WithoutPhysicsNothingRegistersAndRaysFindNothing) {
    ScopedLogCapture log;
    SceneTestContext context;
    SceneObject* item = context.Create("item");
    auto* collider = item->AddComponent<BoxCollider>();
    EXPECT_FALSE(collider->WorldId().IsSet());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "BoxCollider on 'item': no physics exists"));
    EXPECT_FALSE(Physics::Raycast({{0, 10, 0}, DOWN}, 20, LayerMask::All()).collider);
}

TEST(BoxCollider, PhysicsGoingFirstLeavesCollidersDetached) {
    SceneTestContext context;
    auto physics = std::make_unique<Physics>(context.engine);
    SceneObject* item = context.Create("item");
    auto* collider = item->AddComponent<BoxCollider>();
    EXPECT_TRUE(collider->WorldId().IsSet());
    physics.reset();
    EXPECT_FALSE(collider->WorldId().IsSet());
    item->SetActive(false); // must not reach the physics that is gone
    EXPECT_EQ(Physics::Current(), nullptr);
}
