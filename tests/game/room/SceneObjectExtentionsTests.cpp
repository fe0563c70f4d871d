/*
 * Checks the helpers that act on an item and the objects below it: setting a layer, measuring its
 * bounds and swapping its material. They differ in reach and in what they count as active. The
 * layer helper stops at direct children and looks at each child's own flag, while bounds leave out
 * a renderer hidden by an inactive parent.
 */
#include "game/room/SceneObjectExtentions.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/PhysicsLayers.h"
#include "game/app/GameLayers.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
class SceneObjectExtentionsTest : public ::testing::Test {
protected:
    SceneObjectExtentionsTest() {
        // Layer names are shared through static calls, so they are reset first and the game's
        // names added next. Only then can LayerFromName find the layer for the grandchild below.
        PhysicsLayers::ResetToDefaults();
        NameGameLayers();
        item = context.Create("item");
        activeChild = context.Create("model", item);
        inactiveChild = context.Create("hidden", item);
        inactiveChild->SetActive(false);
        grandchild = context.Create("cell", activeChild);
        cellLayer = PhysicsLayers::LayerFromName("ConnectingSurface");
        grandchild->SetLayer(cellLayer);
    }
    SceneTestContext context;
    SceneObject* item;
    SceneObject* activeChild;
    SceneObject* inactiveChild;
    SceneObject* grandchild;
    int cellLayer = 0;
};
} // namespace

TEST_F(SceneObjectExtentionsTest, SetLayerReachesOneLevelDown) {
    struct Case {
        bool isRecursively, includeInactive;
        bool activeChildMoves, inactiveChildMoves;
    };
    // Including inactive objects has no effect by itself: in the second row no child moves,
    // because the children are visited only when isRecursively is set. The item itself moves in
    // each row.
    const Case cases[] = {
        {false, false, false, false},
        {false, true, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    const int moving = PhysicsLayers::LayerFromName("MovingObject");
    for (const Case& c : cases) {
        // The grandchild is left out of this reset on purpose: it has to hold its own layer
        // through all the cases, which shows that the recursion ends at the children.
        for (SceneObject* object : {item, activeChild, inactiveChild}) {
            object->SetLayer(0);
        }
        SceneObjectExtentions::SetLayer(*item, "MovingObject", c.isRecursively, c.includeInactive);
        EXPECT_EQ(item->Layer(), moving);
        EXPECT_EQ(activeChild->Layer(), c.activeChildMoves ? moving : 0);
        EXPECT_EQ(inactiveChild->Layer(), c.inactiveChildMoves ? moving : 0);
        EXPECT_EQ(grandchild->Layer(), cellLayer); // never changes
    }
}

TEST_F(SceneObjectExtentionsTest, SetLayerChecksOwnFlagNotHierarchy) {
    // The child's own flag counts, so a child of an inactive parent still moves.
    item->SetActive(false);
    SceneObjectExtentions::SetLayer(*item, "InteractiveObject", true, false);
    EXPECT_EQ(activeChild->Layer(), PhysicsLayers::LayerFromName("InteractiveObject"));
    EXPECT_EQ(inactiveChild->Layer(), 0);
}

TEST_F(SceneObjectExtentionsTest, UnknownLayerIsReportedAndChangesNothing) {
    ScopedLogCapture log;
    SceneObjectExtentions::SetLayer(*item, "NoSuchLayer", true, true);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "NoSuchLayer"));
    EXPECT_EQ(item->Layer(), 0);
}

namespace {
// A unit cube whose mesh spans -0.5..0.5 around `meshCentre` in its object's space.
MeshRenderer* AddCube(SceneObject* object, Vec3 meshCentre = Vec3(0.0f)) {
    auto* renderer = object->AddComponent<MeshRenderer>();
    // The second value of the box is half the size, so 0.5 makes a cube with sides of 1.
    renderer->SetMesh(Mesh{"Cube", AxisBox{meshCentre, Vec3(0.5f)}});
    return renderer;
}
} // namespace

TEST(SceneObjectExtentionsBounds, CentreIsTheMeanOfThePivotsAndSizeSpansTheMeshes) {
    SceneTestContext context;
    SceneObject* item = context.Create("item");
    EXPECT_EQ(SceneObjectExtentions::GetTotalBounds(*item), AxisBox{}); // no renderers
    SceneObject* first = context.Create("first", item);
    SceneObject* second = context.Create("second", item);
    second->SetLocalPosition({4, 0, 0});
    AddCube(first);
    AddCube(second);
    AxisBox bounds = SceneObjectExtentions::GetTotalBounds(*item);
    EXPECT_EQ(bounds.center, Vec3(2, 0, 0));
    EXPECT_EQ(bounds.Size(), Vec3(5, 1, 1));

    // Pivot at the first cube's corner, mesh where it was: only the centre moves.
    first->SetLocalPosition({-0.5f, -0.5f, -0.5f});
    // The mesh centre of 0.5 cancels the pivot's shift of -0.5, so the cube still spans -0.5 to
    // 0.5 in the world. The mean pivot on x becomes (-0.5 + 4) / 2 = 1.75, and the size stays 5.
    // Callers must not take the result as a box that encloses the meshes: here it runs from -0.75
    // to 4.25 on x.
    first->GetComponent<MeshRenderer>()->SetMesh(Mesh{"Cube", AxisBox{Vec3(0.5f), Vec3(0.5f)}});
    bounds = SceneObjectExtentions::GetTotalBounds(*item);
    EXPECT_EQ(bounds.center, Vec3(1.75f, -0.25f, -0.25f));
    EXPECT_EQ(bounds.Size(), Vec3(5, 1, 1));
}

TEST(SceneObjectExtentionsBounds, RenderersOnInactiveObjectsDoNotCount) {
    SceneTestContext context;
    SceneObject* item = context.Create("item");
    SceneObject* hidden = context.Create("hidden", item);
    // The renderer's own object keeps its active flag and only the parent is switched off, so it
    // is the state of the whole chain that counts here.
    AddCube(context.Create("deep", hidden));
    hidden->SetActive(false);
    EXPECT_EQ(SceneObjectExtentions::GetTotalBounds(*item), AxisBox{});
}

TEST(SceneObjectExtentionsMaterial, SetsTheSharedMaterialOfActiveRenderersOfAnyKind) {
    SceneTestContext context;
    SceneObject* item = context.Create("item");
    MeshRenderer* mesh = AddCube(item);
    auto* sprite = context.Create("footprint", item)->AddComponent<SpriteRenderer>();
    SceneObject* hidden = context.Create("hidden", item);
    MeshRenderer* hiddenMesh = AddCube(hidden);
    hidden->SetActive(false);
    // Read before the call, so the hidden renderer is compared with what it really had rather than
    // with an assumed default.
    const MaterialPtr before = hiddenMesh->SharedMaterial();
    const MaterialPtr glow = Material::Create("Faded", Shader::Find("StandartGlowAlpha"));
    SceneObjectExtentions::SetMaterial(*item, glow);
    EXPECT_EQ(mesh->SharedMaterial(), glow);
    EXPECT_EQ(sprite->SharedMaterial(), glow);
    EXPECT_EQ(hiddenMesh->SharedMaterial(), before);
}
