#include "engine/scene/SingletonComponent.h"

#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
struct Service : SingletonComponent<Service> {
    int initialisedCount = 0;
    // Overriding the hook must not stop the slot from being filled.
    void OnInitialise() override { ++initialisedCount; }
};
struct DerivedService : Service {};
} // namespace

TEST(SingletonComponent, SlotHoldsTheLastInitialisedInstanceAndReadsAbsentOnceDestroyed) {
    SceneTestContext context;
    EXPECT_EQ(Service::Instance(), nullptr);
    SceneObject* first = context.Create("first");
    Service* a = first->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), a);
    EXPECT_EQ(a->initialisedCount, 1);

    // A second instance overwrites the slot without a test.
    Service* b = context.Create("second")->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), b);

    // Initialised while inactive still fills the slot (initialise happens at creation).
    auto detached = SceneObject::CreateDetached("third");
    detached->SetActive(false);
    Service* c = detached->AddComponent<Service>();
    SceneObject::Attach(std::move(detached), nullptr, context.scene);
    EXPECT_EQ(Service::Instance(), c);

    Destroy(&c->Owner());
    context.RunFrames();
    EXPECT_EQ(Service::Instance(), nullptr); // not cleared, but absent; b does not come back
}

TEST(SingletonComponent, StoresTheFirstComponentOfItsTypeOnItsObject) {
    SceneTestContext context;
    SceneObject* object = context.Create("object");
    Service* first = object->AddComponent<DerivedService>();
    object->AddComponent<Service>();
    // The second one's initialisation looked up the first Service on the object.
    EXPECT_EQ(Service::Instance(), first);
}
