/*
 * Checks how a tree of scene objects passes position, rotation, scale, activity and destruction
 * down from parents to children. Each test builds a small tree in its own SceneTestContext,
 * changes an ancestor or a link between objects, then reads the effect on the descendants. Moves,
 * reparenting and activity show up at once, whereas destruction needs a frame to run first. The
 * list of changed objects is reached through static calls rather than through the context, so the
 * test that uses it drains it before it starts.
 */
#include "tests/support/SceneTestContext.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
// Carries a number that tells the search tests which component was found and in what order.
struct Marker : Component {
    explicit Marker(int markerId) : id(markerId) {}
    int id;
};

// Compares each axis with an absolute tolerance of 1e-4, because rotations leave small rounding
// errors that an exact comparison would reject. Both vectors are printed since a failure is
// reported at the line in this helper, not at the caller's.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << actual.x << "," << actual.y << "," << actual.z << " vs " << expected.x << "," << expected.y << ","
        << expected.z;
}
} // namespace

TEST(Hierarchy, WorldTransformFollowsParents) {
    SceneTestContext context;
    SceneObject* parent = context.Create("parent");
    parent->SetLocalPosition({1, 2, 3});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    SceneObject* child = context.Create("child", parent);
    child->SetLocalPosition({1, 0, 0});
    ExpectNear(child->Position(), {1, 2, 1}); // +X turned a quarter about Y is -Z, times 2
    ExpectNear(child->InverseTransformPoint(child->Position()), {0, 0, 0});
    // Only the parent moves. The child's local (1, 0, 0) still adds the offset (0, 0, -2), now to
    // the origin.
    parent->SetLocalPosition({0, 0, 0});
    ExpectNear(child->Position(), {0, 0, -2});
    // Setting a world position has to go back through the parent's turn and scale: the local
    // position becomes (-2.5, 2.5, 2.5), which doubled and turned a quarter about Y gives (5, 5,
    // 5). Scale and angles stay those inherited from the parent.
    child->SetPosition({5, 5, 5});
    ExpectNear(child->Position(), {5, 5, 5});
    ExpectNear(child->LossyScale(), {2, 2, 2});
    ExpectNear(child->EulerAngles(), {0, 90, 0});
}

TEST(Hierarchy, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    SceneTestContext context;
    SceneObject* a = context.Create("a");
    a->SetLocalPosition({10, 0, 0});
    a->SetLocalEulerAngles({0, 180, 0});
    SceneObject* b = context.Create("b");
    b->SetLocalPosition({1, 1, 1});

    b->SetParent(a, KeepWorldPose::Yes);
    ExpectNear(b->Position(), {1, 1, 1});
    // The world offset from a is (1-10, 1, 1) = (-9, 1, 1), and undoing a's half turn about Y
    // flips X and Z.
    ExpectNear(b->LocalPosition(), {9, 1, -1});
    ExpectNear(b->EulerAngles(), {0, 0, 0});

    SceneObject* c = context.Create("c");
    c->SetLocalPosition({1, 1, 1});
    // Here the local numbers stay and the world pose moves: (1, 1, 1) turned by a's half turn is
    // (-1, 1, -1), plus (10, 0, 0) gives (9, 1, -1).
    c->SetParent(a, KeepWorldPose::No);
    ExpectNear(c->LocalPosition(), {1, 1, 1});
    ExpectNear(c->Position(), {9, 1, -1});

    c->SetParent(nullptr, KeepWorldPose::Yes);
    ExpectNear(c->Position(), {9, 1, -1});
    EXPECT_EQ(c->Parent(), nullptr);
    // The roots are a and c, since b is still under a.
    EXPECT_EQ(context.scene->RootCount(), 2u);
}

TEST(Hierarchy, ReparentingUnderAnInactiveParentDeactivatesAndRefusesCycles) {
    SceneTestContext context;
    SceneObject* hidden = context.Create("hidden");
    hidden->SetActive(false);
    SceneObject* item = context.Create("item");
    auto* recorder = item->AddComponent<RecordingComponent>(&context.journal, "r");
    item->SetParent(hidden);
    EXPECT_FALSE(item->ActiveInHierarchy());
    EXPECT_FALSE(recorder->IsActiveAndEnabled());
    {
        ScopedLogCapture log;
        // The item is already a child of hidden, so this link would close a loop. The call logs an
        // error and leaves hidden as a root.
        hidden->SetParent(item);
        EXPECT_TRUE(log->Contains(LogLevel::Error, "cycle"));
    }
    EXPECT_EQ(hidden->Parent(), nullptr);
}

TEST(Hierarchy, ChildOrderAndPaths) {
    SceneTestContext context;
    SceneObject* root = context.Create("root");
    SceneObject* first = context.Create("first", root);
    SceneObject* second = context.Create("second", root);
    SceneObject* leaf = context.Create("leaf", second);
    EXPECT_EQ(second->SiblingIndex(), 1u);
    second->SetSiblingIndex(0);
    EXPECT_EQ(root->Child(0), second);
    EXPECT_EQ(root->Child(1), first);
    EXPECT_EQ(leaf->Path(), "root/second/leaf");
    // A search from an object leaves out that object's own name, while a search from the scene
    // starts with the root's name.
    EXPECT_EQ(root->Find("second/leaf"), leaf);
    EXPECT_EQ(context.scene->Find("root/second/leaf"), leaf);
    EXPECT_EQ(context.engine.Scenes().FindObject("Test:root/first"), first);
    EXPECT_EQ(root->Find("second/missing"), nullptr);
}

TEST(Hierarchy, FindingComponentsInChildrenFollowsHierarchyOrderAndActivity) {
    SceneTestContext context;
    SceneObject* root = context.Create("root");
    SceneObject* a = context.Create("a", root);
    SceneObject* aChild = context.Create("aChild", a);
    SceneObject* b = context.Create("b", root);
    a->AddComponent<Marker>(1);
    aChild->AddComponent<Marker>(2);
    b->AddComponent<Marker>(3);
    // Added last but expected first: results follow the tree, not the order of creation.
    root->AddComponent<Marker>(0);
    // Also hides aChild, which is still switched on itself but has an inactive ancestor.
    a->SetActive(false);

    std::vector<Marker*> found;
    root->GetComponentsInChildren(found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->id, 0);
    EXPECT_EQ(found[1]->id, 3);

    found.clear();
    root->GetComponentsInChildren(found, Inactive::Include);
    std::vector<int> ids;
    for (Marker* marker : found) {
        ids.push_back(marker->id);
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
    // The upward search starts at the object itself, so it gives 2 and not the 1 on its parent.
    EXPECT_EQ(aChild->GetComponentInParent<Marker>()->id, 2);
    EXPECT_EQ(context.engine.Scenes().FindComponent<Marker>()->id, 0);
    // The inactive filter covers the starting object too, so not even a's own marker is returned.
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(Inactive::Include)->id, 1);
}

TEST(Hierarchy, RefsToADestroyedChildReadAsAbsent) {
    SceneTestContext context;
    SceneObject* root = context.Create("root");
    Ref<SceneObject> child(context.Create("child", root));
    Ref<Marker> marker(child->AddComponent<Marker>(7));
    // Counted while root, child and marker are all alive. Objects and components both count, hence
    // the drop of three below.
    const std::size_t live = ObjectRegistry::LiveCount();
    Destroy(root);
    context.RunFrames();
    EXPECT_FALSE(child);
    EXPECT_FALSE(marker);
    EXPECT_EQ(marker.Get(), nullptr);
    EXPECT_EQ(ObjectRegistry::LiveCount(), live - 3);
}

TEST(Hierarchy, WatchedObjectsAreListedOnceForEachChangeOfTheirPoseOrLayerUntilTaken) {
    SceneTestContext context;
    std::vector<SceneObject*> changed;
    SceneObject::TakeChangedObjects(changed);
    SceneObject* root = context.Create("root");
    SceneObject* middle = context.Create("middle", root);
    SceneObject* leaf = context.Create("leaf", middle);
    SceneObject* other = context.Create("other");
    leaf->WatchChanges();
    other->WatchChanges();

    // An ancestor's moves list the watched leaf once; unwatched objects are never listed.
    root->SetLocalPosition({1, 0, 0});
    root->SetLocalPosition({2, 0, 0});
    middle->SetLocalScale({2, 2, 2});
    SceneObject::TakeChangedObjects(changed);
    EXPECT_EQ(changed, (std::vector<SceneObject*>{leaf}));
    // Taking the list empties it, and the vector passed in loses its earlier contents.
    SceneObject::TakeChangedObjects(changed);
    EXPECT_TRUE(changed.empty());

    // A layer change lists the object, setting the same layer does not.
    other->SetLayer(3);
    leaf->SetLayer(0);
    SceneObject::TakeChangedObjects(changed);
    EXPECT_EQ(changed, (std::vector<SceneObject*>{other}));

    // Once no longer watched, or destroyed while listed, an object is not handed out.
    leaf->UnwatchChanges();
    root->SetLocalPosition({3, 0, 0});
    // Puts the object on the list before it is destroyed, so the test covers an entry whose object
    // goes before the list is taken.
    other->SetLocalPosition({1, 0, 0});
    Destroy(other);
    context.RunFrames();
    SceneObject::TakeChangedObjects(changed);
    EXPECT_TRUE(changed.empty());
}
