// Filling the render list of a running scene must not allocate once warmed
// up: this binary counts every operator new while a scene with meshes,
// sprites and a canvas of images, text and a toggle is filled again.

#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/present/SceneRenderListBuilder.h"
#include "engine/render/BuiltinPictures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "tests/support/SceneTestContext.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace furnish {
namespace {

// Adds the RectTransform before any widget and leaves its size at the default, since this test
// counts elements and never checks their layout.
SceneObject* Element(test::SceneTestContext& context, const char* name, SceneObject* parent, Vec2 position) {
    SceneObject* object = context.Create(name, parent);
    auto* element = object->AddComponent<RectTransform>();
    element->SetAnchoredPosition(position);
    return object;
}

// The scene is filled twice into the same list and only the second pass is counted. The size
// checks afterwards prove that the counted pass did the full work, as an empty fill would not
// allocate either.
TEST(PresentAllocation, WarmedUpFillDoesNotAllocate) {
#ifndef FURNISH_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#endif
    test::SceneTestContext context;
    // Without a camera the builder emits no meshes, and the measurement would miss most of the
    // scene.
    context.Create("Camera")->AddComponent<Camera>();
    MaterialPtr wood = Material::Create("Wood", Shader::Find("StandartGlow"));
    MaterialPtr glass = Material::Create("Glass", Shader::Find("StandartGlowAlpha"));
    for (int i = 0; i < 30; ++i) {
        auto* renderer = context.Create("Item")->AddComponent<MeshRenderer>();
        renderer->SetMesh(i % 2 ? "Cube" : "RoundedCube");
        // Each item fills its first slot, and every third one also its second: 30 wood draws plus
        // 10 glass draws make the 40 expected below. The null slots draw nothing.
        renderer->SetSharedMaterials({wood, i % 3 ? nullptr : glass});
        renderer->Owner().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
    }
    context.Create("Footprint")->AddComponent<SpriteRenderer>()->SetSpriteName("Outlined");
    SceneObject* canvas = context.Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* button = Element(context, "Button", canvas, {100.0f, 100.0f});
    button->AddComponent<UiImage>();
    button->AddComponent<Button>();
    Element(context, "Label", button, {0.0f, 0.0f})->AddComponent<Text>()->SetText("Ready, set, go");
    SceneObject* toggleObject = Element(context, "Toggle", canvas, {300.0f, 100.0f});
    auto* toggle = toggleObject->AddComponent<Toggle>();
    // The toggle object has no image of its own, so it contributes just the checkmark to the
    // element count.
    toggle->SetCheckmark(Element(context, "Check", toggleObject, {0.0f, 0.0f})->AddComponent<UiImage>());
    toggle->SetIsOn(true);
    Shader::SetGlobalFloat("_ObjectAlpha", 0.5f);

    MeshLibrary meshes;
    PictureAtlas pictures;
    BuiltinPictures::AddTo(pictures);
    SceneRenderListBuilder builder(meshes, pictures);
    RenderList list;
    GlobalShaderValues globals;
    // This pass does the one-time work, so it must use the same builder, list and globals as the
    // counted one.
    builder.Fill(context.engine.Scenes(), list);
    builder.CopyShaderGlobals(globals);
    const std::size_t meshCount = list.meshes.size();

    // Nothing but the two builder calls may stand between Start and Stop, or its allocations would
    // be counted too.
    test::AllocationCounter::Start();
    builder.Fill(context.engine.Scenes(), list);
    builder.CopyShaderGlobals(globals);
    EXPECT_EQ(test::AllocationCounter::Stop(), 0);
    EXPECT_EQ(list.meshes.size(), meshCount);
    EXPECT_EQ(meshCount, 40u);
    EXPECT_EQ(list.ui.Elements().size(), 4u); // the button's shadow and fill, its label, the checkmark
    // Global floats are static and would otherwise carry over into later tests of this binary.
    Shader::ResetGlobalFloats();
}

} // namespace
} // namespace furnish
