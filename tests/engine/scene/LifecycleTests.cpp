/*
 * Checks which hooks components receive, and in what order, as their objects are attached,
 * switched on and off, updated and destroyed. RecordingComponents write "name.hook" entries into
 * one journal shared through the context, and the tests compare the whole journal, so an extra or
 * misplaced call fails as well. The journal is cleared between steps to look at one step alone.
 * Init, active and inactive hooks run inside the call that causes them, while first runs, updates
 * and destruction wait for RunFrames.
 */
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;
using Journal = std::vector<std::string>;

namespace {
class LifecycleTest : public ::testing::Test {
protected:
    // The name becomes the prefix of the component's journal entries. On an object already active
    // in the scene, init and active are recorded before this returns; on a detached one, nothing
    // is recorded until it is attached.
    RecordingComponent* Record(SceneObject* object, const std::string& name) {
        return object->AddComponent<RecordingComponent>(&context.journal, name);
    }
    // Builds parent(a) -> child1(b), child2(c) detached, then attaches it.
    SceneObject* BuildTree(bool child1Active = true) {
        auto root = SceneObject::CreateDetached("parent");
        Record(root.get(), "a");
        auto child1 = SceneObject::CreateDetached("child1");
        // Set before attaching, so with false the object is never active in the scene and b gets
        // its init but no active hook.
        child1->SetActive(child1Active);
        // Attach takes over ownership, so the returned raw pointer is the one to use afterwards.
        // The parent goes live here alone, which is why a.active comes before b.init in the
        // journals of these trees.
        SceneObject* raw = SceneObject::Attach(std::move(root), nullptr, context.scene);
        SceneObject* c1 = SceneObject::Attach(std::move(child1), raw);
        Record(c1, "b");
        Record(SceneObject::Create("child2", raw), "c");
        return raw;
    }
    SceneTestContext context;
};
} // namespace

TEST_F(LifecycleTest, LoadedTreeInitialisesEverythingBeforeActivatingAnything) {
    auto root = SceneObject::CreateDetached("root");
    Record(root.get(), "a");
    Record(root.get(), "b");
    auto child = SceneObject::CreateDetached("child");
    Record(child.get(), "c");
    auto hidden = SceneObject::CreateDetached("hidden");
    hidden->SetActive(false);
    Record(hidden.get(), "h");
    // Taken before the move below empties the unique_ptr.
    SceneObject* childRaw = child.get();
    // Assemble detached: no hook may run yet.
    SceneObject::Attach(std::move(child), root.get());
    SceneObject::Attach(std::move(hidden), root.get());
    ASSERT_TRUE(context.journal.empty());
    // Attaching to the scene sets off two walks, parents before children: the first initialises
    // everything, even the inactive h, and the second activates only what is active.
    SceneObject::Attach(std::move(root), nullptr, context.scene);
    EXPECT_EQ(context.journal,
              (Journal{"a.init", "b.init", "c.init", "h.init", "a.active", "b.active", "c.active"}));
    context.journal.clear();
    // The first frame makes all first runs before any update; the second has only updates.
    context.RunFrames(2);
    EXPECT_EQ(context.journal, (Journal{"a.first", "b.first", "c.first", "a.update", "b.update", "c.update",
                                        "a.update", "b.update", "c.update"}));
    EXPECT_TRUE(childRaw->ActiveInHierarchy());
}

TEST_F(LifecycleTest, DeactivationRunsParentsFirstThenChildrenInOrder) {
    SceneObject* parent = BuildTree();
    context.RunFrames();
    context.journal.clear();
    parent->SetActive(false);
    EXPECT_EQ(context.journal, (Journal{"a.inactive", "b.inactive", "c.inactive"}));
    context.journal.clear();
    context.RunFrames(); // nothing runs while inactive
    EXPECT_TRUE(context.journal.empty());
    parent->SetActive(true);
    context.RunFrames();
    // No second first run, and per-frame calls resume.
    EXPECT_EQ(context.journal,
              (Journal{"a.active", "b.active", "c.active", "a.update", "b.update", "c.update"}));
}

TEST_F(LifecycleTest, InactiveChildFirstRunsWhenFirstActivated) {
    SceneObject* parent = BuildTree(false);
    context.RunFrames();
    // b is initialised although its object is inactive, but its active hook and first run are held
    // back.
    EXPECT_EQ(context.journal, (Journal{"a.init", "a.active", "b.init", "c.init", "c.active", "a.first",
                                        "c.first", "a.update", "c.update"}));
    context.journal.clear();
    parent->Find("child1")->SetActive(true);
    context.RunFrames();
    // b updates after c although its object comes first in the tree: a component joins the end of
    // the update order when it is activated.
    EXPECT_EQ(context.journal, (Journal{"b.active", "b.first", "a.update", "c.update", "b.update"}));
}

TEST_F(LifecycleTest, DisabledComponentKeepsItsObjectActive) {
    SceneObject* object = context.Create("object");
    RecordingComponent* a = Record(object, "a");
    Record(object, "b");
    // Comes before any frame has run, so a is switched off with its first run still owed.
    a->SetEnabled(false);
    context.RunFrames();
    EXPECT_EQ(context.journal,
              (Journal{"a.init", "a.active", "b.init", "b.active", "a.inactive", "b.first", "b.update"}));
    EXPECT_TRUE(object->ActiveInHierarchy());
    EXPECT_FALSE(a->IsActiveAndEnabled());
    context.journal.clear();
    a->SetEnabled(true);
    context.RunFrames();
    // The owed first run comes now, ahead of all updates, and a has moved behind b in the update
    // order.
    EXPECT_EQ(context.journal, (Journal{"a.active", "a.first", "b.update", "a.update"}));
}

TEST_F(LifecycleTest, HookThatDeactivatesALaterSiblingStopsItBeforeItActivates) {
    SceneObject* parent = context.Create("parent");
    SceneObject* first = context.Create("first", parent);
    SceneObject* second = context.Create("second", parent);
    // Adding the component already ran a's init and active hooks, before onHook was assigned. The
    // lambda therefore reacts only to the activation further down.
    Record(first, "a")->onHook = [&](const std::string& hook) {
        if (hook == "active") {
            second->SetActive(false);
        }
    };
    Record(second, "b");
    context.journal.clear();
    parent->SetActive(false);
    // Makes sure the second object is itself switched on while the parent is off, so that only a's
    // hook can keep b from activating.
    second->SetActive(true);
    context.journal.clear();
    parent->SetActive(true);
    // a's hook turned the second object off before the walk reached it: b never activates.
    EXPECT_EQ(context.journal, (Journal{"a.active"}));
    EXPECT_FALSE(second->GetComponent<RecordingComponent>()->IsActiveAndEnabled());
    EXPECT_FALSE(second->ActiveSelf());
}

TEST_F(LifecycleTest, HookThatReactivatesDuringDeactivationLeavesEveryoneConsistent) {
    SceneObject* parent = BuildTree();
    RecordingComponent* a = parent->GetComponent<RecordingComponent>();
    bool reactivated = false;
    a->onHook = [&](const std::string& hook) {
        // The flag limits this to one reaction; without it, each later deactivation would switch
        // the parent on again.
        if (hook == "inactive" && !reactivated) {
            reactivated = true;
            parent->SetActive(true);
        }
    };
    context.RunFrames();
    context.journal.clear();
    // The hook runs inside this call, after a has gone inactive but before the walk reaches the
    // children. They never leave the active state, so they record neither inactive nor active.
    parent->SetActive(false);
    // The nested change wins; the outer walk finds nothing left to do for the children.
    EXPECT_EQ(context.journal, (Journal{"a.inactive", "a.active"}));
    for (auto* component : {parent->GetComponent<RecordingComponent>(),
                            parent->Find("child1")->GetComponent<RecordingComponent>(),
                            parent->Find("child2")->GetComponent<RecordingComponent>()}) {
        EXPECT_TRUE(component->IsActiveAndEnabled());
    }
    a->onHook = nullptr; // it captures locals of this test
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
    SceneObject* parent = BuildTree();
    context.RunFrames();
    context.journal.clear();
    Ref<SceneObject> parentRef(parent);
    Ref<Component> childComponent(parent->Find("child2")->GetComponent<RecordingComponent>());
    Destroy(parent);
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(parent->IsDestroyQueued());
    // Queueing the parent marks its descendants as well.
    EXPECT_TRUE(parent->Find("child1")->IsDestroyQueued());
    // The whole tree goes inactive before the first destroyed hook runs, parents first in both
    // passes.
    context.RunFrames();
    // The frame still runs the doomed components, then they leave at its end.
    EXPECT_EQ(context.journal, (Journal{"a.update", "b.update", "c.update", "a.inactive", "b.inactive",
                                        "c.inactive", "a.destroyed", "b.destroyed", "c.destroyed"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childComponent);
    EXPECT_EQ(context.scene->RootCount(), 0u);
    context.journal.clear();
    context.RunFrames();
    EXPECT_TRUE(context.journal.empty());
}

TEST_F(LifecycleTest, DestroyingAComponentInsideAHookOfAnother) {
    SceneObject* object = context.Create("object");
    RecordingComponent* a = Record(object, "a");
    RecordingComponent* b = Record(object, "b");
    Ref<Component> bRef(b);
    a->onHook = [&](const std::string& hook) {
        if (hook == "update") {
            // Only queues b, which therefore still gets its update in this frame. Its inactive and
            // destroyed hooks run once in spite of the second call.
            Destroy(b);
            Destroy(b); // twice is harmless
        }
    };
    context.RunFrames();
    EXPECT_FALSE(bRef);
    EXPECT_EQ(object->ComponentCount(), 1u);
    EXPECT_EQ(context.journal, (Journal{"a.init", "a.active", "b.init", "b.active", "a.first", "b.first",
                                        "a.update", "b.update", "b.inactive", "b.destroyed"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringDestructionAreDestroyedToo) {
    SceneObject* doomed = context.Create("doomed");
    Record(doomed, "a")->onHook = [&](const std::string& hook) {
        if (hook == "destroyed") {
            Destroy(context.Create("successor"));
        }
    };
    Destroy(doomed);
    // One frame is enough: the successor is created and queued while the queue is being worked
    // off, and is gone before the call returns.
    context.RunFrames();
    EXPECT_EQ(context.scene->RootCount(), 0u);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateFirstRunsNextFrame) {
    SceneObject* object = context.Create("object");
    bool added = false;
    Record(object, "a")->onHook = [&](const std::string& hook) {
        if (hook == "update" && !added) {
            // Without the flag, a second late component would be added in the second frame.
            added = true;
            Record(object, "late");
        }
    };
    context.RunFrames(2);
    // The late component is initialised and activated on the spot, inside a's update, but its
    // first run waits for the start of the second frame.
    EXPECT_EQ(context.journal, (Journal{"a.init", "a.active", "a.first", "a.update", "late.init",
                                        "late.active", "late.first", "a.update", "late.update"}));
}

TEST_F(LifecycleTest, OnlyComponentsWithAnUpdateStayOnThePerFrameList) {
    struct Quiet : Component {};
    SceneObject* object = context.Create("object");
    object->AddComponent<Quiet>();
    Record(object, "a");
    context.RunFrames(2);
    // The one entry left is a; Quiet overrides no hook and takes no place in the list.
    EXPECT_EQ(context.engine.UpdatingCount(), 1u);
}

TEST_F(LifecycleTest, RootsOfASceneInitialiseTogetherBeforeAnyBecomesActive) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.push_back(SceneObject::CreateDetached("first"));
    Record(roots.back().get(), "a");
    roots.push_back(SceneObject::CreateDetached("second"));
    roots.back()->SetActive(false);
    Record(roots.back().get(), "b");
    roots.push_back(SceneObject::CreateDetached("third"));
    Record(roots.back().get(), "c");
    // Attaching the roots in one call is what puts b.init and c.init before a.active; attached one
    // by one, each root would activate before the next was initialised.
    SceneObject::AttachRoots(std::move(roots), *context.scene);
    EXPECT_EQ(context.journal, (Journal{"a.init", "b.init", "c.init", "a.active", "c.active"}));
    EXPECT_EQ(context.scene->RootCount(), 3u);
    // Roots keep the order of the vector, and the inactive second one holds its place.
    EXPECT_EQ(context.scene->Root(2)->Name(), "third");
}
