/*
 * Checks the world-space boxes of mesh and sprite renderers and the registry that lists renderers
 * to draw. A box is derived from the mesh bounds or sprite size and the object's whole chain of
 * transforms, and must follow later changes to the object, its parents or its mesh. The registry
 * is static: renderers enter and leave it as they are enabled, activated, attached or destroyed,
 * so the last test also checks that it is empty once its scene context has gone.
 */
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/MeshShapes.h"
#include "engine/graphics/RendererRegistry.h"
#include "engine/graphics/SpriteRenderer.h"
#include "tests/support/Near.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace furnish;
using namespace furnish::test;

namespace {
// Width of a unit square turned by 45 degrees: each half is 0.5 * (cos 45 + sin 45), about 0.707,
// so the whole is about 1.414.
const float ROOT_TWO = std::sqrt(2.0f);

// A mesh, the pose it is given and the world box that must result. The expected size is the full
// width, while the mesh bounds hold half extents.
struct BoundsCase {
    const char* label;
    Mesh mesh;
    Vec3 position;
    Vec3 eulerDegrees;
    Vec3 scale;
    Vec3 expectedCenter;
    Vec3 expectedSize;
};

// Center and half extents, so 0.5 makes a cube one unit wide.
const Mesh CUBE = {"Cube", {Vec3(0.0f), Vec3(0.5f)}};
// A mesh whose pivot sits at the middle of its bottom face, as furniture models often have.
const Mesh STANDING = {"Standing", {Vec3(0, 0.5f, 0), Vec3(0.5f)}};
} // namespace

TEST(RendererBounds, FollowTheObjectsPositionRotationAndScale) {
    // Boxes stay aligned to the world axes, so a turned mesh gets a larger one. The case with 45
    // about x and y also fixes the order of turns: x first, then y, gives half extents of 0.5 *
    // (0.707 + 0.5 + 0.5) along x and z, and the other order would put that larger extent on y.
    // Upside down, the standing mesh's center goes from 0.5 above its pivot to 0.5 below, so a
    // pivot at y = 1 gives a center at 0.5.
    const BoundsCase cases[] = {
        {"moved", CUBE, {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {1, 1, 1}},
        {"scaled", CUBE, {0, 0, 0}, {0, 0, 0}, {2, 1, 4}, {0, 0, 0}, {2, 1, 4}},
        {"turned 45 about y", CUBE, {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {ROOT_TWO, 1, ROOT_TWO}},
        {"scaled then turned 90 about y", CUBE, {0, 0, 0}, {0, 90, 0}, {2, 1, 3}, {0, 0, 0}, {3, 1, 2}},
        {"turned 45 about x and y",
         CUBE,
         {0, 0, 0},
         {45, 45, 0},
         {1, 1, 1},
         {0, 0, 0},
         {1 + ROOT_TWO / 2, ROOT_TWO, 1 + ROOT_TWO / 2}},
        {"mirrored by negative scale", CUBE, {0, 0, 0}, {0, 0, 0}, {-2, 1, 1}, {0, 0, 0}, {2, 1, 1}},
        {"off-centre mesh upside down", STANDING, {0, 1, 0}, {180, 0, 0}, {1, 1, 1}, {0, 0.5f, 0}, {1, 1, 1}},
        {"off-centre mesh scaled", STANDING, {0, 0, 0}, {0, 0, 0}, {1, 3, 1}, {0, 1.5f, 0}, {1, 3, 1}},
        {"plane stood up",
         *MeshShapes::Find("Plane"),
         {0, 0, 0},
         {90, 0, 0},
         {10, 10, 10},
         {0, 0, 0},
         {10, 10, 0}},
        {"quad laid flat", *MeshShapes::Find("Quad"), {0, 0, 5}, {90, 0, 0}, {2, 2, 2}, {0, 0, 5}, {2, 0, 2}},
    };
    for (const BoundsCase& c : cases) {
        // A new context for each case, so no object or transform carries over from the one before.
        SceneTestContext context;
        SceneObject* object = context.Create("Item");
        object->SetLocalPosition(c.position);
        object->SetLocalEulerAngles(c.eulerDegrees);
        object->SetLocalScale(c.scale);
        auto* renderer = object->AddComponent<MeshRenderer>();
        // Passes the mesh itself instead of a name, so STANDING needs no entry among the named
        // shapes.
        renderer->SetMesh(c.mesh);
        const AxisBox bounds = renderer->WorldBounds();
        EXPECT_TRUE(Near(bounds.center, c.expectedCenter)) << c.label;
        EXPECT_TRUE(Near(bounds.Size(), c.expectedSize)) << c.label;
    }
}

TEST(RendererBounds, FollowParentsAndLaterChanges) {
    SceneTestContext context;
    SceneObject* room = context.Create("Room");
    room->SetLocalPosition({10, 0, 0});
    room->SetLocalEulerAngles({0, 90, 0});
    room->SetLocalScale({2, 2, 2});
    SceneObject* shelf = context.Create("Shelf", room);
    shelf->SetLocalPosition({1, 0, 0});
    shelf->SetLocalScale({1, 1, 3});
    auto* renderer = shelf->AddComponent<MeshRenderer>("Cube");

    // +X of the room points along world -Z; the shelf's long local Z runs along world X.
    AxisBox bounds = renderer->WorldBounds();
    // The shelf's offset of 1 doubles under the room's scale and turns from +X to -Z, giving (10,
    // 0, 0) + (0, 0, -2). Its length of 3 doubles to 6.
    EXPECT_TRUE(Near(bounds.center, {10, 0, -2}));
    EXPECT_TRUE(Near(bounds.Size(), {6, 2, 2}));

    // Only the parent moves here, so a box stored with the renderer and not refreshed would fail
    // the next check.
    room->SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(Near(renderer->WorldBounds().center, {0, 0, -2}));
    // Sets the world position, so the room's turn and scale don't apply to these numbers.
    shelf->SetPosition({1, 1, 1});
    EXPECT_TRUE(Near(renderer->WorldBounds().center, {1, 1, 1}));
    renderer->SetMesh(STANDING);
    // The standing mesh's center is 0.5 above its pivot, and the room's scale of 2 makes that 1,
    // so y is 1 + 1.
    EXPECT_TRUE(Near(renderer->WorldBounds().center, {1, 2, 1}));

    // Keeping the local pose (-0.5, 0.5, 0.5) drops the room's turn and scale.
    shelf->SetParent(nullptr, KeepWorldPose::No);
    bounds = renderer->WorldBounds();
    // Without the room's scale the center is 0.5 above the pivot again: 0.5 + 0.5 gives y = 1.
    EXPECT_TRUE(Near(bounds.center, {-0.5f, 1, 0.5f}));
    EXPECT_TRUE(Near(bounds.Size(), {1, 1, 3}));
}

TEST(RendererBounds, SpriteCoversItsSizeInTheObjectsPlane) {
    SceneTestContext context;
    SceneObject* footprint = context.Create("Footprint");
    footprint->SetLocalPosition({2, 0.01f, 3});
    footprint->SetLocalEulerAngles({90, 0, 0}); // flat on the floor, its height along world Z
    auto* sprite = footprint->AddComponent<SpriteRenderer>();
    sprite->SetSize({3, 2});
    AxisBox bounds = sprite->WorldBounds();
    EXPECT_TRUE(Near(bounds.center, {2, 0.01f, 3}));
    // The turn about x carries the height of 2 from y to z; the sprite has no thickness, so y is
    // 0.
    EXPECT_TRUE(Near(bounds.Size(), {3, 0, 2}));

    sprite->SetSize({0, -1}); // an empty footprint covers nothing
    EXPECT_TRUE(Near(sprite->WorldBounds().Size(), {0, 0, 0}));
    // The height of -1 is settled to 0 and not mirrored to 1.
    EXPECT_EQ(sprite->Size(), Vec2(0.0f));
}

TEST(RendererBounds, UnknownMeshIsReportedWithTheObjectPathAndCoversNothing) {
    SceneTestContext context;
    SceneObject* object = context.Create("Vase", context.Create("Room"));
    auto* renderer = object->AddComponent<MeshRenderer>();
    ScopedLogCapture log;
    renderer->SetMesh("Teapot");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "'Room/Vase'"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "'Teapot'"));
    // The renderer keeps the name it was asked for, although no such mesh was found and its bounds
    // are empty.
    EXPECT_EQ(renderer->GetMesh().name, "Teapot");
    EXPECT_TRUE(Near(renderer->WorldBounds().Size(), {0, 0, 0}));
}

namespace {
// Looks in both lists, so it serves either kind of renderer. Each list is taken into a local
// first, so that begin and end belong to the same container.
bool Listed(const RendererComponent* renderer) {
    const auto meshes = RendererRegistry::MeshRenderers();
    const auto sprites = RendererRegistry::SpriteRenderers();
    return std::find(meshes.begin(), meshes.end(), renderer) != meshes.end() ||
           std::find(sprites.begin(), sprites.end(), renderer) != sprites.end();
}
} // namespace

TEST(RendererRegistry, ListsExactlyTheActiveEnabledRenderers) {
    {
        // The inner scope destroys the context, and its scene with it, before the last check on
        // the registry.
        SceneTestContext context;
        SceneObject* room = context.Create("Room");
        auto* floor = context.Create("Floor", room)->AddComponent<MeshRenderer>("Plane");
        auto* sofa = context.Create("Sofa", room)->AddComponent<MeshRenderer>("Cube");
        auto* table = context.Create("Table", room)->AddComponent<MeshRenderer>("Cube");
        auto* footprint = context.Create("Footprint", room)->AddComponent<SpriteRenderer>();
        EXPECT_EQ(RendererRegistry::MeshRenderers().size(), 3u);
        EXPECT_EQ(RendererRegistry::SpriteRenderers().size(), 1u);
        EXPECT_EQ(RendererRegistry::Count(), 4u);

        // Taking one out of the middle keeps the others listed.
        floor->SetEnabled(false);
        EXPECT_FALSE(Listed(floor));
        EXPECT_TRUE(Listed(sofa));
        EXPECT_TRUE(Listed(table));
        // Deactivating the owner unlists the renderer although the component itself stays enabled.
        sofa->Owner().SetActive(false);
        EXPECT_FALSE(Listed(sofa));
        EXPECT_TRUE(Listed(table));
        floor->SetEnabled(true);
        sofa->Owner().SetActive(true);
        EXPECT_TRUE(Listed(floor) && Listed(sofa) && Listed(table));

        // The room has no renderer of its own: switching it off takes out its four children, and
        // switching it on brings them all back.
        room->SetActive(false);
        EXPECT_EQ(RendererRegistry::Count(), 0u);
        room->SetActive(true);
        EXPECT_EQ(RendererRegistry::Count(), 4u);

        // One call destroys a whole object and the next just a component; either way the renderer
        // must leave the registry. The counts are read after a frame has run, and neither pointer
        // is used again.
        Destroy(&table->Owner());
        Destroy(footprint);
        context.RunFrames(1);
        EXPECT_EQ(RendererRegistry::MeshRenderers().size(), 2u);
        EXPECT_EQ(RendererRegistry::SpriteRenderers().size(), 0u);
        EXPECT_TRUE(Listed(floor) && Listed(sofa));

        // A template that belongs to no scene is not drawn until it is attached.
        std::unique_ptr<SceneObject> detached = SceneObject::CreateDetached("Template");
        auto* templateRenderer = detached->AddComponent<MeshRenderer>("Cube");
        EXPECT_FALSE(Listed(templateRenderer));
        // Ownership moves into the scene, so detached is empty afterwards. The object itself isn't
        // copied, which keeps templateRenderer valid for the next check.
        SceneObject::Attach(std::move(detached), room);
        EXPECT_TRUE(Listed(templateRenderer));
    }
    // Closing the engine unloads its scenes and empties the registry.
    EXPECT_EQ(RendererRegistry::Count(), 0u);
}
