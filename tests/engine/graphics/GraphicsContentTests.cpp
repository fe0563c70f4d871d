/*
 * Loads JSON templates from a temporary folder and checks the mesh, sprite and camera components
 * built from them. A test writes a template file, loads it through the fixture's Resources and, if
 * the load succeeds, instantiates it into the fixture's scene. Bad input takes one of two paths:
 * an unknown mesh, material or projection name fails the load, while an out-of-range number is
 * logged as an error and replaced by a usable value. Material names resolve through the static
 * MaterialLibrary, so the fixture fills it before any load and clears it afterwards.
 */
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsContent.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SpriteRenderer.h"
#include "tests/support/Near.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace furnish;
using namespace furnish::test;

namespace {
// Content in a fresh temporary folder, with the graphics types and assets registered and two
// shared materials in the library.
class GraphicsContentTest : public ::testing::Test {
protected:
    // Component and asset types are registered before a test can load a template, and "Glass" gets
    // a shader other than the default so that a test can tell the two materials apart.
    GraphicsContentTest() : root(FreshFolder()), resources(root.string()) {
        RegisterGraphicsComponents(resources.Components());
        RegisterGraphicsAssets(resources.Assets());
        MaterialLibrary::Add(Material::Create("Wood"));
        MaterialLibrary::Add(Material::Create("Glass", Shader::Find("StandartGlowAlpha")));
    }
    // The library is static and outlives the fixture, so materials left in it would still be there
    // for the next test.
    ~GraphicsContentTest() override {
        MaterialLibrary::Clear();
        std::filesystem::remove_all(root);
    }
    static std::filesystem::path FreshFolder() {
        const char* base = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp needs the six trailing X characters
        // and overwrites them in place, so after the call the pattern holds the real folder path.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/furnish-graphics-XXXXXX";
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
        return pattern;
    }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(root / "templates");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // load reads it. Writing the same name again truncates the old file.
        std::ofstream(root / "templates" / (name + ".json")) << text;
    }
    // A failed load records a test failure and gives null, so callers assert on the pointer before
    // using it.
    SceneObject* Instantiate(const std::string& name) {
        Result<TemplateRef> loaded = resources.LoadTemplate(name);
        EXPECT_TRUE(loaded) << loaded.Error();
        return loaded ? loaded.Value()->Instantiate(*context.scene) : nullptr;
    }

    SceneTestContext context;
    // Must stay declared before resources: members are initialized in declaration order, and
    // resources is built from this path.
    std::filesystem::path root;
    Resources resources;
};
} // namespace

TEST_F(GraphicsContentTest, TemplatesSetMeshesMaterialsSpritesAndCameras) {
    Write("Shelf", R"({"name": "Shelf", "scale": [2, 1, 1], "components": [
        {"type": "MeshRenderer", "mesh": "Cube", "materials": ["Wood", null, "Glass"]}],
        "children": [{"name": "Footprint", "components": [
            {"type": "SpriteRenderer", "color": [0, 1, 0, 0.5], "size": [3, 2], "sprite": "Outlined"}]},
        {"name": "Eye", "components": [{"type": "Camera", "projection": "Orthographic",
            "orthographicSize": 4, "nearClipPlane": 0.5, "farClipPlane": 50, "isMain": true}]}]})");
    SceneObject* shelf = Instantiate("Shelf");
    ASSERT_NE(shelf, nullptr);

    auto* mesh = shelf->GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetMesh().name, "Cube");
    // The cube is one unit wide, so the object's scale of 2 along x gives a size of 2.
    EXPECT_TRUE(Near(mesh->WorldBounds().Size(), {2, 1, 1}));
    ASSERT_EQ(mesh->MaterialCount(), 3u);
    // The shared slots are checked before the call to Material() below, which puts the renderer's
    // own copy into slot 0.
    EXPECT_EQ(mesh->SharedMaterials()[0], MaterialLibrary::Find("Wood"));
    // A null in the list keeps its place as an empty slot; dropping it would move "Glass" from
    // slot 2 to slot 1.
    EXPECT_EQ(mesh->SharedMaterials()[1], nullptr);
    EXPECT_EQ(mesh->SharedMaterials()[2]->GetShader(), Shader::Find("StandartGlowAlpha"));
    // Loaded slots are shared: the renderer's own copies come on first use, as for code-set ones.
    EXPECT_NE(mesh->Material(), MaterialLibrary::Find("Wood"));

    auto* sprite = shelf->Find("Footprint")->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetColor(), (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(sprite->Size(), Vec2(3, 2));
    EXPECT_EQ(sprite->SpriteName(), "Outlined");

    auto* camera = shelf->Find("Eye")->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Projection(), CameraProjection::Orthographic);
    // Exact comparison works here because 4, 0.5 and 50 are all exactly representable as floats.
    EXPECT_EQ(camera->OrthographicSize(), 4.0f);
    EXPECT_EQ(camera->NearClipPlane(), 0.5f);
    EXPECT_EQ(camera->FarClipPlane(), 50.0f);
    EXPECT_EQ(Camera::Main(), camera);
}

TEST_F(GraphicsContentTest, UnknownMeshesAndMaterialsFailTheLoadNamingThem) {
    // Pairs a broken component with the name its error must contain. "Marble" follows a valid
    // "Wood", so one bad entry is enough to fail the load, and lower-case "wood" shows that
    // material names are case-sensitive.
    const struct {
        const char* component;
        const char* unknown;
    } cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "Teapot"})", "Teapot"},
        {R"({"type": "MeshRenderer", "mesh": "Cube", "materials": ["Wood", "Marble"]})", "Marble"},
        {R"({"type": "SpriteRenderer", "materials": ["wood"]})", "wood"},
        {R"({"type": "Camera", "projection": "Fisheye"})", "Fisheye"},
    };
    for (const auto& c : cases) {
        // Every pass reuses the template name, so a load has to read the file anew after an
        // earlier failure. A remembered first error would name "Teapot" and fail the "Marble"
        // pass.
        Write("Broken", std::string(R"({"name": "Broken", "components": [)") + c.component + "]}");
        Result<TemplateRef> loaded = resources.LoadTemplate("Broken");
        ASSERT_FALSE(loaded) << c.component;
        EXPECT_NE(loaded.Error().find(c.unknown), std::string::npos) << loaded.Error();
    }
}

TEST_F(GraphicsContentTest, OutOfRangeLoadedValuesAreReportedAndSettled) {
    Write("Odd", R"({"name": "Odd", "components": [
        {"type": "Camera", "fieldOfView": 0, "orthographicSize": -1, "nearClipPlane": 5, "farClipPlane": 1},
        {"type": "SpriteRenderer", "size": [-2, 1]}]})");
    // Capture starts before the load, so messages from both loading and instantiating are seen.
    ScopedLogCapture log;
    SceneObject* odd = Instantiate("Odd");
    ASSERT_NE(odd, nullptr);
    const auto* camera = odd->GetComponent<Camera>();
    EXPECT_EQ(camera->FieldOfView(), Camera::DEFAULT_FIELD_OF_VIEW);
    EXPECT_EQ(camera->OrthographicSize(), Camera::DEFAULT_ORTHOGRAPHIC_SIZE);
    // Near 5 and far 1 are each positive but in the wrong order, so the pair is rejected together
    // and both planes return to their defaults.
    EXPECT_EQ(camera->NearClipPlane(), Camera::DEFAULT_NEAR_CLIP_PLANE);
    EXPECT_EQ(camera->FarClipPlane(), Camera::DEFAULT_FAR_CLIP_PLANE);
    for (const char* field : {"'fieldOfView'", "'orthographicSize'", "'nearClipPlane'", "'size'"}) {
        EXPECT_TRUE(log->Contains(LogLevel::Error, field)) << field;
    }
    EXPECT_TRUE(log->Contains(LogLevel::Error, "'Odd'"));
    // The size is settled per component: the width of -2 becomes 0 and the valid height of 1
    // stays.
    EXPECT_EQ(odd->GetComponent<SpriteRenderer>()->Size(), Vec2(0, 1));
}
