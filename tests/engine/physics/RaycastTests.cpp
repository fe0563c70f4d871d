/*
 * Checks what a ray cast into a PhysicsWorld finds, in three ways. A fixed room is queried with a
 * table of rays whose answers are worked out by hand; small worlds are changed step by step and
 * queried after each change; and a large random world is compared with a plain loop over its
 * boxes. Colliders are told apart by user handle, and the id returned by adding one is what later
 * changes go through. The test world's constructor names the layers, so layer names resolve from
 * the first collider on.
 */
#include "PhysicsTestWorld.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace furnish;
using namespace furnish::test;

namespace {

constexpr float TOLERANCE = 1e-4f;
const Vec3 DOWN{0.0f, -1.0f, 0.0f};
const Vec3 UP{0.0f, 1.0f, 0.0f};
const Vec3 RIGHT{1.0f, 0.0f, 0.0f};

// A small room: a floor, two floor cells side by side, a table with a cell on
// its top, an item turned by 45 degrees, a trigger and a disabled item.
enum Handle : std::uint64_t {
    // HitHandle returns 0 when nothing is hit, so no collider of the room may use this value as
    // its handle.
    NONE = 0,
    FLOOR = 1,
    CELL_A = 2,
    CELL_B = 3,
    TABLE = 4,
    TABLE_TOP_CELL = 5,
    TURNED_ITEM = 6,
    TRIGGER = 7,
    DISABLED_ITEM = 8,
};

class RaycastTest : public testing::Test {
protected:
    void SetUp() override {
        // Floor top at y = 0; cells are 0.1 thick; the table spans y in [0, 1].
        scene.Add({{0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f}, "Floor", FLOOR});
        // The two cells span x from 0 to 1 and from 1 to 2, both with z from 0 to 1, so they share
        // the plane x = 1. The rays down that edge rely on this.
        scene.Add({{0.5f, 0.05f, 0.5f}, {1.0f, 0.1f, 1.0f}, "ConnectingSurfaceFloor", CELL_A});
        scene.Add({{1.5f, 0.05f, 0.5f}, {1.0f, 0.1f, 1.0f}, "ConnectingSurfaceFloor", CELL_B});
        scene.Add({{0.5f, 0.5f, 2.5f}, {1.0f, 1.0f, 1.0f}, "InteractiveObject", TABLE});
        // The cell's underside lies exactly on the table's top at y = 1, so a downward ray meets
        // the cell at y = 1.1 first, and a ray up from inside the table meets the cell's
        // underside.
        scene.Add({{0.5f, 1.05f, 2.5f}, {1.0f, 0.1f, 1.0f}, "ConnectingSurface", TABLE_TOP_CELL});
        // Half the diagonal of a 2 by 2 square is sqrt 2, so after the turn the item reaches from
        // x = 2.586 to 5.414, while its height stays 0 to 2.
        scene.Add({{4.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, "InteractiveObject", TURNED_ITEM, 45.0f});
        // The trigger and the disabled item stand over bare floor, so a ray that passes them has
        // the floor as its answer, at distance 5 from y = 5.
        scene.Add({{-2.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, "Default", TRIGGER, 0.0f, ColliderKind::Trigger});
        scene.Add({{-2.0f, 1.0f, 3.0f},
                   {2.0f, 2.0f, 2.0f},
                   "InteractiveObject",
                   DISABLED_ITEM,
                   0.0f,
                   ColliderKind::Solid,
                   false});
    }
    PhysicsTestWorld scene;
};

// One row of the ray table: the arguments of a cast and the answer it must give. An expected
// handle of NONE means no hit, and then distance and normal are not looked at.
struct RayCase {
    const char* what;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    LayerMask mask;
    TriggerInteraction triggers;
    std::uint64_t expected;
    float distance; // checked when something is expected
    Vec3 normal;    // checked when something is expected
};

LayerMask Mask(std::initializer_list<std::string_view> names) {
    return LayerMask::GetMask(names);
}

} // namespace

// Distances follow from the heights: from y = 5 the cell top at 0.1 gives 4.9, the table's cell at
// 1.1 gives 3.9 and the turned item's top at 2 gives 3. On the edge shared by the two cells both
// are hit at 4.9, and the one added first is expected. The ray through the corner of the turned
// item's bounds must reach the floor: at (2.8, -1.2) the offsets from its centre add up to 2.4,
// more than the sqrt 2 its turned outline allows.
TEST_F(RaycastTest, FindsTheNearestHitUnderTheRulesOfTheTable) {
    const float sqrtHalf = std::sqrt(0.5f);
    const TriggerInteraction ignore = TriggerInteraction::Ignore;
    const LayerMask all = LayerMask::All();
    const LayerMask cells = Mask({"ConnectingSurfaceFloor", "ConnectingSurface"});
    // clang-format off
    const RayCase cases[] = {
        // Nearest across layers, and masks that pick one layer.
        {"cell above floor", {0.5f, 5, 0.5f}, DOWN, 20, all, ignore, CELL_A, 4.9f, UP},
        {"floor only", {0.5f, 5, 0.5f}, DOWN, 20, Mask({"Floor"}), ignore, FLOOR, 5.0f, UP},
        {"table top cell above table", {0.5f, 5, 2.5f}, DOWN, 20, all, ignore, TABLE_TOP_CELL, 3.9f, UP},
        {"table under its cell", {0.5f, 5, 2.5f}, DOWN, 20, Mask({"InteractiveObject"}), ignore, TABLE, 4.0f, UP},
        {"surface layers", {0.5f, 5, 2.5f}, DOWN, 20, cells, ignore, TABLE_TOP_CELL, 3.9f, UP},
        {"nothing on the mask", {0.5f, 5, 0.5f}, DOWN, 20, Mask({"InteractiveObject"}), ignore, NONE, 0, {}},
        {"empty mask", {0.5f, 5, 0.5f}, DOWN, 20, LayerMask{}, ignore, NONE, 0, {}},
        {"from below", {0.5f, -2, 0.5f}, UP, 20, Mask({"Floor"}), ignore, FLOOR, 1.0f, DOWN},
        {"direction is normalised", {0.5f, 5, 0.5f}, {0, -10, 0}, 20, all, ignore, CELL_A, 4.9f, UP},
        // Max distance: a hit exactly at it counts.
        {"hit at max distance", {0.5f, 5, 0.5f}, DOWN, 5.0f, Mask({"Floor"}), ignore, FLOOR, 5.0f, UP},
        {"just short of it", {0.5f, 5, 0.5f}, DOWN, 4.99f, Mask({"Floor"}), ignore, NONE, 0, {}},
        {"zero max distance", {0.5f, 5, 0.5f}, DOWN, 0.0f, all, ignore, NONE, 0, {}},
        // Rays starting inside a box, or on its surface, pass that box.
        {"inside the table", {0.5f, 0.5f, 2.5f}, DOWN, 20, Mask({"InteractiveObject", "Floor"}), ignore, FLOOR, 0.5f, UP},
        {"on the table top", {0.5f, 1.0f, 2.5f}, DOWN, 20, Mask({"InteractiveObject"}), ignore, NONE, 0, {}},
        {"on the table top, floor below", {0.5f, 1.0f, 2.5f}, DOWN, 20, Mask({"InteractiveObject", "Floor"}), ignore, FLOOR, 1.0f, UP},
        {"inside, looking out at another", {0.5f, 0.5f, 2.5f}, UP, 20, cells, ignore, TABLE_TOP_CELL, 0.5f, DOWN},
        // The item turned by 45 degrees: its bounds reach x = 4 - sqrt 2 = 2.586, its face at z = 0.5 only
        // x = 4.5 - sqrt 2 = 3.086.
        {"turned face", {0, 1, 0.5f}, RIGHT, 20, Mask({"InteractiveObject"}), ignore, TURNED_ITEM, 3.0857865f, {-sqrtHalf, 0, sqrtHalf}},
        {"turned corner of the bounds", {2.8f, 5, -1.2f}, DOWN, 20, Mask({"InteractiveObject", "Floor"}), ignore, FLOOR, 5.0f, UP},
        {"turned top", {4.9f, 5, 0.0f}, DOWN, 20, Mask({"InteractiveObject"}), ignore, TURNED_ITEM, 3.0f, UP},
        // Disabled colliders are never hit; triggers only on request.
        {"disabled item", {-2, 5, 3}, DOWN, 20, Mask({"InteractiveObject"}), ignore, NONE, 0, {}},
        {"below the disabled item", {-2, 5, 3}, DOWN, 20, all, ignore, FLOOR, 5.0f, UP},
        {"trigger ignored", {-2, 5, 0}, DOWN, 20, all, ignore, FLOOR, 5.0f, UP},
        {"trigger asked for", {-2, 5, 0}, DOWN, 20, all, TriggerInteraction::Collide, TRIGGER, 3.0f, UP},
        // Grazing: a ray in the plane of a face touches the box.
        {"along the cells' top plane", {-1, 0.1f, 0.5f}, RIGHT, 20, cells, ignore, CELL_A, 1.0f, -RIGHT},
        {"along the cells' bottom plane", {-1, 0, 0.5f}, RIGHT, 20, cells, ignore, CELL_A, 1.0f, -RIGHT},
        {"just above that plane", {-1, 0.1001f, 0.5f}, RIGHT, 20, cells, ignore, NONE, 0, {}},
        {"along the floor's top", {-6, 0, 0}, RIGHT, 20, Mask({"Floor"}), ignore, FLOOR, 1.0f, -RIGHT},
        {"down the shared edge of two cells", {1, 5, 0.5f}, DOWN, 20, cells, ignore, CELL_A, 4.9f, UP},
        {"down the outer edge of a cell", {2, 5, 0.5f}, DOWN, 20, cells, ignore, CELL_B, 4.9f, UP},
        {"just outside that edge", {2.0001f, 5, 0.5f}, DOWN, 20, cells, ignore, NONE, 0, {}},
        {"down the floor's far edge", {5, 5, 5}, DOWN, 20, all, ignore, FLOOR, 5.0f, UP},
    };
    // clang-format on
    for (const RayCase& c : cases) {
        // Names the row in a failure message, since the checks below share the same lines for all
        // rows.
        SCOPED_TRACE(c.what);
        const auto hit = scene.world.Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
        // A mismatch ends the test here, so the code below can take a present hit to be the
        // expected collider.
        ASSERT_EQ(hit ? hit->userHandle : NONE, c.expected);
        if (!hit) {
            continue;
        }
        EXPECT_NEAR(hit->distance, c.distance, TOLERANCE);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, TOLERANCE);
        // One row passes a direction of length 10. Distance is measured in world units along the
        // unit direction, so the direction is normalised before it is scaled by 4.9.
        const Vec3 expectedPoint = c.origin + glm::normalize(c.direction) * c.distance;
        EXPECT_NEAR(glm::length(hit->point - expectedPoint), 0.0f, TOLERANCE);
        // The hit carries both the collider's id and its handle; looking the handle up again by id
        // shows that both name the same collider.
        EXPECT_EQ(scene.world.UserHandle(hit->collider), hit->userHandle);
    }
}

// A zero or NaN direction, a NaN origin, and a negative or NaN distance are each refused with one
// warning. The count of exactly 5 further down depends on these five casts being the only logged
// ones before it.
TEST_F(RaycastTest, BadRaysFindNothingAndSayWhy) {
    ScopedLogCapture log;
    const float nan = std::nanf("");
    EXPECT_FALSE(scene.world.Raycast({0, 5, 0}, {0, 0, 0}, 20, LayerMask::All()));
    EXPECT_FALSE(scene.world.Raycast({0, 5, 0}, {nan, -1, 0}, 20, LayerMask::All()));
    EXPECT_FALSE(scene.world.Raycast({nan, 5, 0}, DOWN, 20, LayerMask::All()));
    EXPECT_FALSE(scene.world.Raycast({0, 5, 0}, DOWN, -1, LayerMask::All()));
    EXPECT_FALSE(scene.world.Raycast({0, 5, 0}, DOWN, nan, LayerMask::All()));
    EXPECT_EQ(log->Count(LogLevel::Warning), 5u);
    EXPECT_TRUE(log->Contains("along (0, 0, 0)"));
    // An endless ray is fine, also when it runs beside every box.
    EXPECT_EQ(scene.HitHandle({0.5f, 5, 0.5f}, DOWN, INFINITY, LayerMask::All()), CELL_A);
    // The floor ends at x = 5 and z = 5, so this ray passes outside all the boxes and must still
    // come back with no hit.
    EXPECT_EQ(scene.HitHandle({100, 5, 100}, DOWN, INFINITY, LayerMask::All()), NONE);
    // Coming from the right at z = 2.5, the ray passes the turned item, which reaches only to z =
    // 1.414, and meets the table's side at x = 1. At y = 0.5 it runs below the cell on the table.
    EXPECT_EQ(scene.HitHandle({100, 0.5f, 2.5f}, -RIGHT, INFINITY, LayerMask::All()), TABLE);
}

// The steps build on each other: the item is relayered, moved, switched off and on, turned into a
// trigger and removed. Each change is queried straight away, with no update call in between.
TEST(RaycastChanges, PoseLayerEnabledAndRemovalTakeEffectAtOnce) {
    PhysicsTestWorld scene;
    const LayerMask items = LayerMask::GetMask({"InteractiveObject"});
    const LayerMask moving = LayerMask::GetMask({"MovingObject"});
    const ColliderId item = scene.Add({{0, 0.5f, 0}, {1, 1, 1}, "InteractiveObject", 10});
    const ColliderId other = scene.Add({{3, 0.5f, 0}, {1, 1, 1}, "InteractiveObject", 11});
    EXPECT_EQ(scene.HitHandle({0, 5, 0}, DOWN, 20, items), 10u);

    // Both masks are cast, because the item has to vanish from its old layer as well as appear on
    // the new one.
    scene.world.SetLayer(item, PhysicsLayers::LayerFromName("MovingObject"));
    EXPECT_EQ(scene.HitHandle({0, 5, 0}, DOWN, 20, items), 0u);
    EXPECT_EQ(scene.HitHandle({0, 5, 0}, DOWN, 20, moving), 10u);

    // The new box is also taller: centred at y = 0.5 with height 2 it spans -0.5 to 1.5, so a ray
    // from y = 5 travels 3.5.
    scene.world.SetBox(item, MakeBox({6, 0.5f, 0}, {1, 2, 1}));
    EXPECT_EQ(scene.HitHandle({0, 5, 0}, DOWN, 20, moving), 0u);
    const auto moved = scene.world.Raycast({6, 5, 0}, DOWN, 20, moving);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->distance, 3.5f, TOLERANCE);
    EXPECT_EQ(scene.world.Bounds(item), AxisBox::FromMinMax({5.5f, -0.5f, -0.5f}, {6.5f, 1.5f, 0.5f}));

    scene.world.SetEnabled(item, false);
    // The layer is changed while the item is off, and the change must show once it is on again:
    // the next query uses the items mask, not the moving one.
    EXPECT_EQ(scene.HitHandle({6, 5, 0}, DOWN, 20, moving), 0u);
    scene.world.SetLayer(item, PhysicsLayers::LayerFromName("InteractiveObject")); // kept while disabled
    scene.world.SetEnabled(item, true);
    EXPECT_EQ(scene.HitHandle({6, 5, 0}, DOWN, 20, items), 10u);

    // A change of kind alone hides the item from a default query, since HitHandle ignores triggers
    // unless told otherwise.
    scene.world.SetKind(item, ColliderKind::Trigger);
    EXPECT_EQ(scene.HitHandle({6, 5, 0}, DOWN, 20, items), 0u);
    EXPECT_EQ(scene.HitHandle({6, 5, 0}, DOWN, 20, items, TriggerInteraction::Collide), 10u);

    scene.world.RemoveCollider(item);
    // Triggers are included here, so the miss comes from the removal and not from the kind set
    // above.
    EXPECT_EQ(scene.HitHandle({6, 5, 0}, DOWN, 20, items, TriggerInteraction::Collide), 0u);
    EXPECT_EQ(scene.HitHandle({3, 5, 0}, DOWN, 20, items), 11u); // the bucket's other box survived the move
    EXPECT_EQ(scene.world.ColliderCount(), 1u);
    EXPECT_TRUE(scene.world.IsValid(other));
}

// A refused collider must not end the search: the ray goes on to the nearest collider the filter
// accepts.
TEST(RaycastChanges, AFilterPassesOverTheCollidersItRefuses) {
    PhysicsTestWorld scene;
    for (std::uint64_t handle = 1; handle <= 3; ++handle) { // stacked: 3 on top
        scene.Add({{0, static_cast<float>(handle), 0}, {1, 1, 1}, "Default", handle});
    }
    // The lambda captures nothing, so the handle to refuse reaches it through the context pointer.
    // Returning true accepts a collider, false passes over it.
    const auto refuse = [](const void* context, std::uint64_t handle) {
        return handle != *static_cast<const std::uint64_t*>(context);
    };
    // The ray comes from above, so refusing 1 or 2 changes nothing and 3 is hit. Refusing 3
    // uncovers the box under it, handle 2.
    for (std::uint64_t refused = 1; refused <= 3; ++refused) {
        const auto hit = scene.world.Raycast({0, 10, 0}, DOWN, 20, LayerMask::All(),
                                             TriggerInteraction::Ignore, {refuse, &refused});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->userHandle, refused == 3 ? 2u : 3u);
    }
}

// An id is a slot index plus a generation. Removing a collider frees the slot, and the next one
// added takes the same index with another generation, which is how an old id is told from the new
// one.
TEST(RaycastChanges, StaleIdsAreRefusedAndNeverReachTheSlotsNextCollider) {
    ScopedLogCapture log;
    PhysicsTestWorld scene;
    const ColliderId first = scene.Add({{0, 0.5f, 0}, {1, 1, 1}, "Default", 1});
    scene.world.RemoveCollider(first);
    const ColliderId second = scene.Add({{0, 0.5f, 0}, {1, 1, 1}, "Default", 2});
    EXPECT_EQ(second.index, first.index); // the slot is reused under a new generation
    EXPECT_NE(second, first);
    EXPECT_FALSE(scene.world.IsValid(first));
    // A default-constructed id names no collider either.
    EXPECT_FALSE(scene.world.IsValid(ColliderId{}));

    // Each of these would hit the second collider if only the index were compared: it would be
    // switched off, moved to layer 3 or removed. Instead each is ignored with one warning, and the
    // ray below still finds handle 2.
    scene.world.SetEnabled(first, false);
    scene.world.SetLayer(first, 3);
    scene.world.RemoveCollider(first);
    EXPECT_EQ(log->Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log->Contains("SetEnabled ignored: collider id (slot 0, generation 1) names no collider"));
    EXPECT_EQ(scene.HitHandle({0, 5, 0}, DOWN, 20, LayerMask::All()), 2u);
    // Queries on a stale id answer with values that mean none: layer -1 and handle 0.
    EXPECT_EQ(scene.world.Layer(first), -1);
    EXPECT_EQ(scene.world.UserHandle(first), 0u);

    // The id is valid here but the layer is out of range, so the collider keeps the layer it had,
    // 0.
    scene.world.SetLayer(second, 40);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "layer 40 is not in [0, 32)"));
    EXPECT_EQ(scene.world.Layer(second), 0);
}

// Many boxes, several groups per bucket, and rays that are often parallel to
// an axis and start on grid planes: the swept result must equal the exact test
// applied to every box, before and after the world is churned (removals, slot
// reuse, layer and kind changes, switching off, moves that spoil the order).
TEST(RaycastSweep, MatchesTheExactTestOnEveryBox) {
    // The fixed seed makes a failing ray number repeatable. Adding or reordering draws changes all
    // the boxes and rays that follow.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> grid(-8, 8);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> layerPick(0, 3);
    std::uniform_int_distribution<int> yawPick(0, 3);
    const float yaws[] = {0.0f, 90.0f, 45.0f, 30.0f};
    const auto randomBox = [&] {
        // Centres and sizes sit on a coarse grid, so many boxes share face planes and ray origins
        // often lie exactly on them. That provokes ties and grazing rays, which free random values
        // would hardly produce.
        const Vec3 center(static_cast<float>(grid(random)) * 0.5f, static_cast<float>(grid(random)) * 0.25f,
                          static_cast<float>(grid(random)) * 0.5f);
        const Vec3 size(0.5f + static_cast<float>(yawPick(random)) * 0.5f, 0.5f,
                        0.5f + static_cast<float>(yawPick(random)) * 0.25f);
        return MakeBox(center, size, yaws[yawPick(random)]);
    };

    PhysicsTestWorld scene;
    std::vector<ColliderId> ids;
    const auto addColliders = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ColliderDesc desc;
            desc.box = randomBox();
            desc.layer = layerPick(random);
            desc.kind = i % 7 == 0 ? ColliderKind::Trigger : ColliderKind::Solid;
            desc.enabled = i % 11 != 0;
            // The handle is the position in ids, and the list is not shortened when colliders are
            // removed, so later additions still get new handles.
            desc.userHandle = static_cast<std::uint64_t>(ids.size());
            ids.push_back(scene.world.AddCollider(desc));
        }
    };
    const auto checkRays = [&](int count) {
        const Vec3 axisDirections[] = {DOWN, UP, RIGHT, -RIGHT, {0, 0, 1}, {0, 0, -1}};
        int hits = 0;
        for (int r = 0; r < count; ++r) {
            const Vec3 origin(static_cast<float>(grid(random)) * 0.25f,
                              3.0f + static_cast<float>(grid(random)) * 0.25f,
                              static_cast<float>(grid(random)) * 0.25f);
            const Vec3 direction = r % 2 == 0
                                       ? axisDirections[r % 6]
                                       : glm::normalize(Vec3(unit(random), unit(random), unit(random)));
            // The lowest four bits run through all subsets of layers 0 to 3, the layers the boxes
            // use, including the empty mask that must hit nothing.
            const LayerMask mask{static_cast<std::uint32_t>(r % 16)};
            const auto triggers = r % 3 == 0 ? TriggerInteraction::Collide : TriggerInteraction::Ignore;
            const float maxDistance = r % 5 == 0 ? 2.0f : 20.0f;

            std::optional<float> expected;
            ColliderId expectedId;
            for (const ColliderId id : ids) {
                // The rules a cast has to apply, written out one by one: the id is live, the
                // collider is enabled, its layer is in the mask, and it is solid or triggers were
                // asked for.
                const bool visible =
                    scene.world.IsValid(id) && scene.world.IsEnabled(id) &&
                    mask.Contains(scene.world.Layer(id)) &&
                    (scene.world.Kind(id) == ColliderKind::Solid || triggers == TriggerInteraction::Collide);
                // This also runs for ids already removed, but the answer counts only when visible
                // is true.
                const auto entry = scene.world.Box(id).IntersectRay(origin, direction, maxDistance);
                // The nearest entry wins, and at equal distance the lower slot index wins. Without
                // that second rule the expected collider would depend on the order of the loop,
                // and the ids could not be compared below.
                if (visible && entry &&
                    (!expected || entry->distance < *expected ||
                     (entry->distance == *expected && id.index < expectedId.index))) {
                    expected = entry->distance;
                    expectedId = id;
                }
            }
            const auto hit = scene.world.Raycast(origin, direction, maxDistance, mask, triggers);
            ASSERT_EQ(hit.has_value(), expected.has_value()) << "ray " << r;
            if (hit) {
                ++hits;
                EXPECT_NEAR(hit->distance, *expected, 1e-5f) << "ray " << r;
                EXPECT_EQ(hit->collider, expectedId) << "ray " << r;
            }
        }
        // Guards against a test that passes because nothing was ever hit: of 3000 rays, more than
        // 500 must hit.
        EXPECT_GT(hits, count / 6); // the rays do meet boxes
    };

    addColliders(400);
    checkRays(3000);
    // Each fifth of the colliders gets a different change. Indices 0, 5, 10 and so on are removed,
    // 80 of the 400, and their old ids stay in the list for the second round of rays.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const ColliderId id = ids[i];
        if (i % 5 == 0) {
            scene.world.RemoveCollider(id);
        } else if (i % 5 == 1) {
            scene.world.SetLayer(id, layerPick(random));
        } else if (i % 5 == 2) {
            scene.world.SetEnabled(id, !scene.world.IsEnabled(id));
        } else if (i % 5 == 3) {
            scene.world.SetBox(id, randomBox());
        } else {
            scene.world.SetKind(id, i % 2 == 0 ? ColliderKind::Trigger : ColliderKind::Solid);
        }
    }
    // With 80 slots freed and 60 colliders added, reused slots and slots left empty are both
    // present for the last check.
    addColliders(60); // into the freed slots first
    checkRays(3000);
}
