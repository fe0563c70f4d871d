/*
 * Checks who owns a material at each moment: the library, several renderers together, or one
 * renderer alone. Setting a shared material puts the same pointer into a renderer's slot, and
 * SharedMaterial() reads that slot without copying. The first call to Material() or Materials()
 * replaces the slot's content with a copy of the renderer's own, which later calls return until a
 * shared material is set again. The remaining tests cover shader and float properties and the
 * static library that finds materials by name.
 */
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SpriteRenderer.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
// The shader a material gets when none is named, which is why tests expect it on fresh and default
// materials.
const Shader* Solid() {
    return Shader::Find("StandartGlow");
}
const Shader* Translucent() {
    return Shader::Find("StandartGlowAlpha");
}

// Tests that compare pointers call this once and keep the result, since identity and not equal
// content is what they check.
MaterialPtr Wood() {
    MaterialPtr wood = Material::Create("Wood");
    wood->SetColor({0.6f, 0.4f, 0.2f, 1.0f});
    wood->SetFloat("_Glow", 0.25f);
    return wood;
}

class MaterialTest : public ::testing::Test {
protected:
    // The library is static, so its entries would otherwise carry over into the next test.
    void TearDown() override { MaterialLibrary::Clear(); }

    MeshRenderer* AddRenderer(const std::string& name, MaterialPtr material) {
        auto* renderer = context.Create(name)->AddComponent<MeshRenderer>("Cube");
        renderer->SetSharedMaterial(std::move(material));
        return renderer;
    }

    SceneTestContext context;
};
} // namespace

TEST_F(MaterialTest, ARenderersOwnCopyLeavesTheSharedMaterialAndOtherRenderersAlone) {
    const MaterialPtr wood = Wood();
    MeshRenderer* sofa = AddRenderer("Sofa", wood);
    MeshRenderer* table = AddRenderer("Table", wood);

    const MaterialPtr own = sofa->Material();
    // Fatal, because if both were one material the writes below would change the shared one and
    // the later checks would mean nothing.
    ASSERT_NE(own, wood);
    EXPECT_EQ(own->Name(), "Wood (Instance)");
    EXPECT_EQ(own->GetColor(), wood->GetColor());
    EXPECT_EQ(own->GetFloat("_Glow"), 0.25f);

    // Shader, color and float are all changed on the copy, so a property still tied to the
    // original would show up in the checks on wood.
    own->SetShader(Translucent());
    own->SetColor({1, 0, 0, 0.5f});
    own->SetFloat("_Glow", 1.0f);
    EXPECT_EQ(wood->GetShader(), Solid());
    EXPECT_EQ(wood->GetColor(), (Color{0.6f, 0.4f, 0.2f, 1.0f}));
    EXPECT_EQ(wood->GetFloat("_Glow"), 0.25f);
    EXPECT_EQ(table->SharedMaterial(), wood);

    // The copy is made once: later calls and the shared view both give the renderer's own.
    EXPECT_EQ(sofa->Material(), own);
    EXPECT_EQ(sofa->SharedMaterial(), own);
    EXPECT_EQ(sofa->SharedMaterial()->GetShader(), Translucent());
}

TEST_F(MaterialTest, ChangingTheSharedMaterialReachesEveryRendererThatSharesIt) {
    const MaterialPtr wood = Wood();
    MeshRenderer* sofa = AddRenderer("Sofa", wood);
    MeshRenderer* table = AddRenderer("Table", wood);
    // SharedMaterial() hands out the material itself. Material() here would change a copy that
    // only the sofa uses, and the table would not see it.
    sofa->SharedMaterial()->SetShader(Translucent());
    EXPECT_EQ(table->SharedMaterial()->GetShader(), Translucent());
}

TEST_F(MaterialTest, SettingASharedMaterialAgainEndsTheOwnCopy) {
    const MaterialPtr wood = Wood();
    MeshRenderer* sofa = AddRenderer("Sofa", wood);
    const MaterialPtr first = sofa->Material();
    // Ends the own copy even though wood is the very material that copy was made from.
    sofa->SetSharedMaterial(wood);
    EXPECT_EQ(sofa->SharedMaterial(), wood);
    const MaterialPtr second = sofa->Material();
    EXPECT_NE(second, wood);
    // The test still holds first, so its address can't be reused and different pointers prove a
    // new copy.
    EXPECT_NE(second, first);

    // Handing the copy to another renderer shares it there; that renderer copies it for itself.
    MeshRenderer* table = AddRenderer("Table", second);
    // The material is already the sofa's copy, yet the table copies it again: being an own copy is
    // a matter between one renderer and its slot, not a mark on the material.
    const MaterialPtr tableOwn = table->Material();
    EXPECT_NE(tableOwn, second);
    EXPECT_EQ(sofa->Material(), second);
}

TEST_F(MaterialTest, MaterialsCopiesEverySlotOnceAndSharedMaterialsDoNot) {
    const MaterialPtr wood = Wood();
    const MaterialPtr fabric = Material::Create("Fabric");
    SpriteRenderer* renderer = context.Create("Rug")->AddComponent<SpriteRenderer>();
    renderer->SetSharedMaterials({wood, fabric, nullptr});
    ASSERT_EQ(renderer->SharedMaterials()[1], fabric);

    const MaterialPtr firstOwn = renderer->Material(); // slot 0 only
    EXPECT_EQ(renderer->SharedMaterials()[1], fabric);

    // Slot 0 keeps the copy made above, slot 1 is copied now, and the empty slot 2 is filled.
    const std::vector<MaterialPtr> own = renderer->Materials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[0], firstOwn);
    EXPECT_EQ(own[1]->Name(), "Fabric (Instance)");
    ASSERT_NE(own[2], nullptr); // an empty slot gets a fresh material of the renderer's own
    EXPECT_EQ(own[2]->GetShader(), Solid());
    // Compares the pointers slot by slot, so a second round of copying would fail here.
    EXPECT_EQ(renderer->Materials(), own);
}

TEST_F(MaterialTest, ARendererWithoutMaterialsGetsItsOwnDefaultOnFirstUse) {
    MeshRenderer* renderer = context.Create("Bare")->AddComponent<MeshRenderer>("Cube");
    // Reading the shared material creates nothing: the slot count stays 0 until Material() adds
    // the first slot.
    EXPECT_EQ(renderer->SharedMaterial(), nullptr);
    EXPECT_EQ(renderer->MaterialCount(), 0u);
    const MaterialPtr own = renderer->Material();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetShader(), Solid());
    EXPECT_EQ(renderer->MaterialCount(), 1u);
    EXPECT_EQ(renderer->Material(), own);
}

TEST_F(MaterialTest, ANullShaderIsRefusedAndTheOldOneStays) {
    const MaterialPtr wood = Wood();
    // Moves off the default shader first; otherwise a null that reset the material to the default
    // would look the same as a refused one.
    wood->SetShader(Translucent());
    ScopedLogCapture log;
    wood->SetShader(nullptr);
    EXPECT_EQ(wood->GetShader(), Translucent());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "'Wood'"));
}

TEST_F(MaterialTest, FloatPropertiesByNameAndIdAreOneProperty) {
    Material material("Glass", Translucent());
    const int glow = Shader::PropertyToId("_Glow");
    // An unset float reads as 0, so HasFloat is what tells unset from a stored 0.
    EXPECT_FALSE(material.HasFloat(glow));
    EXPECT_EQ(material.GetFloat(glow), 0.0f);
    material.SetFloat("_Glow", 0.5f);
    material.SetFloat(glow, 0.75f);
    EXPECT_TRUE(material.HasFloat(glow));
    EXPECT_EQ(material.GetFloat("_Glow"), 0.75f);
    // 0.5 set by name is overwritten by 0.75 set by id, leaving one entry and not two.
    EXPECT_EQ(material.Floats().size(), 1u);
}

TEST_F(MaterialTest, LibraryFindsByNameReplacesDuplicatesAndReportsUnknownNames) {
    const MaterialPtr wood = Wood();
    MaterialLibrary::Add(wood);
    MaterialLibrary::Add(Material::Create("Fabric"));
    EXPECT_EQ(MaterialLibrary::Find("Wood"), wood);
    EXPECT_EQ(MaterialLibrary::Count(), 2u);

    {
        // Each block has its own capture, so the error for "Marble" stays out of the error count
        // taken in the next block.
        ScopedLogCapture log;
        EXPECT_EQ(MaterialLibrary::Find("Marble"), nullptr);
        EXPECT_TRUE(log->Contains(LogLevel::Error, "'Marble'"));
        EXPECT_FALSE(MaterialLibrary::Contains("Marble"));
    }
    {
        ScopedLogCapture log;
        const MaterialPtr newer = Material::Create("Wood");
        MaterialLibrary::Add(newer);
        EXPECT_EQ(MaterialLibrary::Find("Wood"), newer);
        // The newer "Wood" takes the place of the old one, so the count stays at 2.
        EXPECT_EQ(MaterialLibrary::Count(), 2u);
        EXPECT_TRUE(log->Contains(LogLevel::Warning, "'Wood'"));
        MaterialLibrary::Add(nullptr);
        // The one error comes from adding null; the duplicate name was logged as a warning and
        // doesn't count here.
        EXPECT_EQ(log->Count(LogLevel::Error), 1u);
    }
}

TEST_F(MaterialTest, ARendererKeepsItsMaterialAliveAfterTheLibraryDropsIt) {
    // No local pointer is kept, so after Clear() the renderer's reference is the one that keeps
    // the material alive.
    MaterialLibrary::Add(Wood());
    MeshRenderer* sofa = AddRenderer("Sofa", MaterialLibrary::Find("Wood"));
    MaterialLibrary::Clear();
    ASSERT_NE(sofa->SharedMaterial(), nullptr);
    EXPECT_EQ(sofa->SharedMaterial()->Name(), "Wood");
}
