/*
 * Takes a collider from JSON text to a live scene object and proves it by casting rays. The
 * template is written to a temporary folder, loaded through the registered physics components,
 * placed in a scene, and then found or missed by downward rays.
 */
#include "PhysicsSceneContext.h"

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/physics/PhysicsComponents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace furnish;
using namespace furnish::test;

TEST(BoxCollider, LoadsFromContent) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("furnish-physics-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "templates");
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // LoadTemplate reads it.
    std::ofstream(root / "templates/Cell.json") << R"({
        "name": "Cell", "layer": "ConnectingSurfaceFloor", "position": [3, 0, 0],
        "components": [{"type": "BoxCollider", "center": [0, -0.01, 0], "size": [0.5, 0.02, 0.5], "isTrigger": false}]
    })";
    {
        PhysicsSceneContext context;
        Resources resources(root.string());
        RegisterPhysicsComponents(resources.Components());
        // The template gives its layer as text; this function turns it into an index, using the
        // names the context's constructor registered.
        resources.SetLayerLookup(&PhysicsLayers::LayerFromName);
        Result<TemplateRef> cell = resources.LoadTemplate("Cell");
        ASSERT_TRUE(cell.IsOk()) << cell.Error();
        SceneObject* instance = cell.Value()->Instantiate(*context.scene);
        // The box spans x from 2.75 to 3.25 with its top at -0.01 + 0.01 = 0, so x = 3.2 hits it
        // and x = 3.3 misses.
        const RayHit hit = Physics::Raycast({{3.2f, 5, 0.2f}, DOWN}, 20, Mask("ConnectingSurfaceFloor"));
        ASSERT_EQ(hit.collider.Get(), instance->GetComponent<BoxCollider>());
        EXPECT_NEAR(hit.point.y, 0.0f, TOLERANCE);
        EXPECT_EQ(context.Below({3.3f, 0, 0}, "ConnectingSurfaceFloor"), nullptr);
    }
    std::filesystem::remove_all(root);
}
