/*
 * Checks which overlaps a PhysicsWorld reports to its trigger handlers, when, and in what order.
 * The fixture subscribes to the enter and leave events and turns each contact into a short string;
 * a test changes the world, runs one update and compares the strings. Changes report nothing by
 * themselves: the update compares the overlaps it finds with those of the update before. The last
 * test asks the same kind of question through a direct query, without any trigger or update.
 */
#include "PhysicsTestWorld.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace furnish;
using namespace furnish::test;

namespace {

using Events = std::vector<std::string>;

// Records each notification as "enter 100/1" (trigger handle / other handle).
class TriggerTest : public testing::Test {
protected:
    void SetUp() override {
        scene.world.OnTriggerEnter.Add(this, &TriggerTest::OnEnter);
        scene.world.OnTriggerLeave.Add(this, &TriggerTest::OnLeave);
    }
    void OnEnter(const TriggerContact& contact) { Record("enter", contact); }
    void OnLeave(const TriggerContact& contact) { Record("leave", contact); }
    void Record(const char* what, const TriggerContact& contact) {
        // A leave can be reported after its trigger was removed, and then the world can no longer
        // look up the handle. In that case the contact's handle is compared with itself; while the
        // trigger is live, the contact must agree with the world.
        EXPECT_EQ(scene.world.IsValid(contact.trigger) ? scene.world.UserHandle(contact.trigger)
                                                       : contact.triggerHandle,
                  contact.triggerHandle);
        events.push_back(std::string(what) + " " + std::to_string(contact.triggerHandle) + "/" +
                         std::to_string(contact.otherHandle));
    }
    // Runs one trigger update and returns what it reported.
    Events Update() {
        // The handlers run inside UpdateTriggers and append to events, so the list is cleared
        // first and is complete when the call returns.
        events.clear();
        scene.world.UpdateTriggers();
        return events;
    }
    ColliderId AddTrigger(Vec3 center, Vec3 size, std::uint64_t handle, std::string_view layer = "Default") {
        return scene.Add({center, size, layer, handle, 0.0f, ColliderKind::Trigger});
    }

    PhysicsTestWorld scene;
    Events events;
};

} // namespace

// The steps form one sequence, each starting from the state the one before left behind, so they
// cannot be reordered.
TEST_F(TriggerTest, EnterAndLeaveFollowOverlapEnablingAndRemoval) {
    AddTrigger({0, 0, 0}, {1, 1, 1}, 100);
    const ColliderId item = scene.Add({{0.5f, 0, 0}, {1, 1, 1}, "Default", 1});
    // The starting pose is kept so that later steps can bring the item back to exactly the same
    // overlap.
    const OrientedBox overlapping = scene.world.Box(item);
    const OrientedBox away = MakeBox({3, 0, 0}, {1, 1, 1});

    struct Step {
        const char* what;
        std::function<void()> change;
        Events expected;
    };
    const Step steps[] = {
        {"first overlap", [] {}, {"enter 100/1"}},
        {"still overlapping", [] {}, {}},
        {"moved away", [&] { scene.world.SetBox(item, away); }, {"leave 100/1"}},
        {"stays away", [] {}, {}},
        {"back", [&] { scene.world.SetBox(item, overlapping); }, {"enter 100/1"}},
        {"disabled", [&] { scene.world.SetEnabled(item, false); }, {"leave 100/1"}},
        {"enabled", [&] { scene.world.SetEnabled(item, true); }, {"enter 100/1"}},
        {"away and back between updates",
         [&] {
             // Both moves happen before the update, which sees only the final pose. The pair is
             // still there, so neither a leave nor an enter is reported.
             scene.world.SetBox(item, away);
             scene.world.SetBox(item, overlapping);
         },
         {}},
        {"handle changed: same pair", [&] { scene.world.SetUserHandle(item, 2); }, {}},
        {"removed while overlapping", [&] { scene.world.RemoveCollider(item); }, {"leave 100/2"}},
        {"gone", [] {}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Update(), step.expected);
    }
    // Besides reporting the last leave, the world must have dropped the pair from its list of
    // current contacts.
    EXPECT_TRUE(scene.world.TriggerContacts().empty());
}

// The trigger is 2 wide and overlaps both boxes. Switching it off, making it solid and removing it
// must each end both pairs at the next update, and undoing the first two must report both enters
// again.
TEST_F(TriggerTest, DisablingOrRemovingTheTriggerLeavesAllItsPairs) {
    const ColliderId trigger = AddTrigger({0, 0, 0}, {2, 1, 1}, 100);
    scene.Add({{-0.5f, 0, 0}, {1, 1, 1}, "Default", 1});
    scene.Add({{0.5f, 0, 0}, {1, 1, 1}, "Default", 2});
    EXPECT_EQ(Update(), (Events{"enter 100/1", "enter 100/2"}));
    scene.world.SetEnabled(trigger, false);
    EXPECT_EQ(Update(), (Events{"leave 100/1", "leave 100/2"}));
    scene.world.SetEnabled(trigger, true);
    EXPECT_EQ(Update(), (Events{"enter 100/1", "enter 100/2"}));
    scene.world.SetKind(trigger, ColliderKind::Solid); // no longer a trigger
    EXPECT_EQ(Update(), (Events{"leave 100/1", "leave 100/2"}));
    scene.world.SetKind(trigger, ColliderKind::Trigger);
    EXPECT_EQ(Update(), (Events{"enter 100/1", "enter 100/2"}));
    scene.world.RemoveCollider(trigger);
    // The trigger no longer exists, yet its handle 100 is still reported, so the contact carries
    // the handle itself.
    EXPECT_EQ(Update(), (Events{"leave 100/1", "leave 100/2"}));
}

TEST_F(TriggerTest, ReportsLeavesBeforeEntersEachByTriggerThenOther) {
    // Two wall sensors sliding from one wall onto the next in a single step:
    // the leave of the old wall comes first, so the last word is the contact.
    const ColliderId sensorA = AddTrigger({0, 0, 0}, {1, 1, 1}, 100);
    const ColliderId sensorB = AddTrigger({0, 0, 5}, {1, 1, 1}, 200);
    scene.Add({{0, 0, 0.8f}, {1, 1, 1}, "Default", 2});
    scene.Add({{0.9f, 0, 0}, {1, 1, 1}, "Default", 1}); // added later, yet its pair sorts by id
    scene.Add({{0, 0, 5.5f}, {1, 1, 1}, "Default", 3});
    scene.Add({{5, 0, 0}, {1, 1, 1}, "Default", 4});
    scene.Add({{5, 0, 5}, {1, 1, 1}, "Default", 5});
    // Handle 2 comes before handle 1 because its collider was added first: the order follows
    // collider ids, not user handles.
    EXPECT_EQ(Update(), (Events{"enter 100/2", "enter 100/1", "enter 200/3"}));

    // Sensor A moves onto wall 4 and sensor B onto wall 5. Their z ranges, -0.1 to 0.9 and 4.1 to
    // 5.1, stay apart, so the sensors do not notice each other.
    scene.world.SetBox(sensorA, MakeBox({5, 0, 0.4f}, {1, 1, 1}));
    scene.world.SetBox(sensorB, MakeBox({5, 0, 4.6f}, {1, 1, 1}));
    EXPECT_EQ(Update(), (Events{"leave 100/2", "leave 100/1", "leave 200/3", "enter 100/4", "enter 200/5"}));
}

// Two overlapping triggers make two pairs, one seen from each side, so both handles appear once as
// the trigger and once as the other.
TEST_F(TriggerTest, OverlappingTriggersSenseEachOtherAndNeverThemselves) {
    AddTrigger({0, 0, 0}, {1, 1, 1}, 100);
    AddTrigger({0.5f, 0, 0}, {1, 1, 1}, 200);
    EXPECT_EQ(Update(), (Events{"enter 100/200", "enter 200/100"}));
}

// For the turned boxes, measure along the diagonal of x and z. The cube's corner reaches 0.707. At
// 1.2 the turned box's near face lies at 1.697 - 0.5 = 1.197, so there is a gap; at 0.8 it lies at
// 1.131 - 0.5 = 0.631, so they overlap.
TEST_F(TriggerTest, ExactShapesDecideAndTouchingCounts) {
    const float sqrtHalf = std::sqrt(0.5f);
    struct ShapeCase {
        const char* what;
        OrientedBox other;
        bool overlaps;
    };
    // The trigger is the unit cube at the origin.
    const ShapeCase cases[] = {
        {"face to face", MakeBox({1, 0, 0}, {1, 1, 1}), true},
        {"a hair apart", MakeBox({1.001f, 0, 0}, {1, 1, 1}), false},
        {"corner to corner", MakeBox({1, 1, 1}, {1, 1, 1}), true},
        // Turned by 45 degrees near the cube's corner: the bounds overlap, the boxes are
        // apart along the turned box's face normal.
        {"turned, near the corner", MakeBox({1.2f, 0, 1.2f}, {1, 1, 1}, 45.0f), false},
        {"turned, closer", MakeBox({0.8f, 0, 0.8f}, {1, 1, 1}, 45.0f), true},
        {"inside", MakeBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}), true},
        {"flat plate on the top face", MakeBox({0, 0.5f, 0}, {2, 0, 2}), true},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const OrientedBox cube = MakeBox({0, 0, 0}, {1, 1, 1});
        // Overlap has to be symmetric, so both orders are asked before the same pair goes through
        // a full trigger update.
        EXPECT_EQ(cube.Overlaps(c.other), c.overlaps);
        EXPECT_EQ(c.other.Overlaps(cube), c.overlaps);
        // A new world for each case keeps the contacts of earlier shapes out of the count.
        PhysicsTestWorld world;
        ColliderDesc trigger{cube, 0, true, ColliderKind::Trigger, 100};
        world.world.AddCollider(trigger);
        world.world.AddCollider(ColliderDesc{c.other, 0, true, ColliderKind::Solid, 1});
        world.world.UpdateTriggers();
        EXPECT_EQ(world.world.TriggerContacts().size(), c.overlaps ? 1u : 0u);
    }

    // Two cubes with crossed edges, one turned about z, the other about x and
    // set above it: only the cross product of those edges (the y axis) separates them.
    const OrientedBox lower =
        OrientedBox::FromRotation({0, 0, 0}, QuatFromEulerDegrees({0, 0, 45}), Vec3(0.5f));
    // Each cube reaches 0.707 towards the other with an edge, so they touch when the centres are
    // 1.414 apart. The checks sit 0.05 on either side of that height.
    const auto upper = [](float height) {
        return OrientedBox::FromRotation({0, height, 0}, QuatFromEulerDegrees({45, 0, 0}), Vec3(0.5f));
    };
    EXPECT_FALSE(lower.Overlaps(upper(2.0f * sqrtHalf + 0.05f)));
    EXPECT_FALSE(upper(2.0f * sqrtHalf + 0.05f).Overlaps(lower));
    EXPECT_TRUE(lower.Overlaps(upper(2.0f * sqrtHalf - 0.05f)));
}

// Whether two layers notice each other is set on the world, and a change applies to pairs that
// already overlap: nothing moves in this test, yet a leave and an enter are reported.
TEST_F(TriggerTest, TheLayerTableDecidesWhoATriggerNotices) {
    const int sensorLayer = PhysicsLayers::LayerFromName("MovingObject");
    const int wallLayer = PhysicsLayers::LayerFromName("Default");
    const int floorLayer = PhysicsLayers::LayerFromName("ConnectingSurfaceFloor");
    AddTrigger({0, 0, 0}, {1, 1, 1}, 100, "MovingObject");
    scene.Add({{0.5f, 0, 0}, {1, 1, 1}, "Default", 1});
    const ColliderId cell = scene.Add({{0, -0.5f, 0}, {1, 0.2f, 1}, "ConnectingSurfaceFloor", 2});
    EXPECT_EQ(Update(), (Events{"enter 100/1", "enter 100/2"}));

    // The layers are given here in one order and asked for in the other, so the setting must hold
    // both ways.
    scene.world.SetLayerCollision(floorLayer, sensorLayer, false);
    EXPECT_FALSE(scene.world.LayersCollide(sensorLayer, floorLayer));
    EXPECT_TRUE(scene.world.LayersCollide(sensorLayer, wallLayer));
    EXPECT_EQ(Update(), (Events{"leave 100/2"}));

    // The cell stays where it is but now has a layer the sensor still notices, so the pair begins
    // again.
    scene.world.SetLayer(cell, wallLayer);
    EXPECT_EQ(Update(), (Events{"enter 100/2"}));
}

// The handler removes a collider while its contact is being reported and then tries to start
// another update. The removal is allowed and shows up as a leave in the next update; the nested
// update is refused with an error.
TEST_F(TriggerTest, HandlersMayChangeTheWorldButNotReenterTheUpdate) {
    ScopedLogCapture log;
    AddTrigger({0, 0, 0}, {1, 1, 1}, 100);
    const ColliderId item = scene.Add({{0.5f, 0, 0}, {1, 1, 1}, "Default", 1});
    scene.Add({{-0.5f, 0, 0}, {1, 1, 1}, "Default", 2});
    struct Remover {
        PhysicsWorld* world;
        ColliderId item;
        void OnEnter(const TriggerContact&) {
            world->RemoveCollider(item); // the second enter of this update is still reported
            world->UpdateTriggers();     // refused
        }
    } remover{&scene.world, item};
    scene.world.OnTriggerEnter.Add(&remover, &Remover::OnEnter);
    EXPECT_EQ(Update(), (Events{"enter 100/1", "enter 100/2"}));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "called from inside a trigger notification"));
    // Takes the local handler off again, so that the next update reaches only the fixture's own
    // handlers.
    scene.world.OnTriggerEnter.Remove(&remover, &Remover::OnEnter);
    // Only the removed item's pair ends. Box 2 still overlaps the trigger, so it is not reported
    // again.
    EXPECT_EQ(Update(), (Events{"leave 100/1"}));
}

TEST_F(TriggerTest, ABoxOverlapsSolidsOfTheMaskAsATriggerThereWouldAtItsNextUpdate) {
    const LayerMask defaultOnly = LayerMask::GetMask({"Default"});
    const ColliderId wall = scene.Add({{1, 0, 0}, {1, 4, 4}, "Default", 1}); // face at x = 0.5
    scene.Add({{-2, 0, 0}, {1, 1, 1}, "Default", 2, 0.0f, ColliderKind::Trigger});
    scene.Add({{0, 0, 3}, {1, 1, 1}, "UI", 3});
    scene.Add({{0, 0, -3}, {1, 1, 1}, "Default", 4, 0.0f, ColliderKind::Solid, false});
    // Sixty boxes far off, so the query has groups to pass over.
    for (int k = 0; k < 60; ++k) {
        // These stand at x = 20 to 79 in steps of 1. The case at x = 45 lands exactly on one of
        // them, so the query must also find a box deep among the others.
        scene.Add({{20.0f + static_cast<float>(k), 0, 0}, {0.5f, 0.5f, 0.5f}, "Default", 10});
    }

    struct Case {
        const char* name;
        OrientedBox box;
        LayerMask mask;
        bool overlaps;
    };
    // The turned box at x = -0.2 reaches -0.2 + 0.707 = 0.507 with its corner, just past the
    // wall's face at 0.5; unturned it would end at 0.3.
    const Case cases[] = {
        {"touching the wall's face", MakeBox({0, 0, 0}, {1, 1, 1}), defaultOnly, true},
        {"a hair short of it", MakeBox({-0.001f, 0, 0}, {1, 1, 1}), defaultOnly, false},
        {"turned, its corner reaching in", MakeBox({-0.2f, 0, 0}, {1, 1, 1}, 45.0f), defaultOnly, true},
        {"over a trigger only", MakeBox({-2, 0, 0}, {1, 1, 1}), defaultOnly, false},
        {"over a box of a layer not in the mask", MakeBox({0, 0, 3}, {1, 1, 1}), defaultOnly, false},
        {"over that box with its layer in the mask", MakeBox({0, 0, 3}, {1, 1, 1}), LayerMask::All(), true},
        {"over a disabled box", MakeBox({0, 0, -3}, {1, 1, 1}), defaultOnly, false},
        {"among the far boxes", MakeBox({45, 0, 0}, {0.5f, 0.5f, 0.5f}), defaultOnly, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene.world.OverlapsSolid(c.box, c.mask), c.overlaps);
    }
    // A collider is not its own contact.
    EXPECT_FALSE(scene.world.OverlapsSolid(scene.world.Box(wall), defaultOnly, wall));
    // Without the id to skip, the same query finds the wall itself.
    EXPECT_TRUE(scene.world.OverlapsSolid(scene.world.Box(wall), defaultOnly));
}
