// The builder against scenes made in code: what the renderer is handed for
// cameras, mesh and sprite renderers, canvases and the global shader values.

#include "engine/present/SceneRenderListBuilder.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/BuiltinPictures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "tests/engine/ui/UiTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
// Holds a scene context and a builder with its own mesh library and picture atlas. Tests create
// objects through the helpers, call Fill and compare the resulting list with the scene. Each test
// gets a new fixture, but the screen size and the global shader floats are static and have to be
// set or reset here.
class BuilderTest : public ::testing::Test {
protected:
    // 720 / 1080 and 1280 / 1920 are both 2/3, so the canvas scale is the same whether width or
    // height decides it. The context's own canvas takes sort order 0, which other canvases are
    // placed against.
    BuilderTest() : builder(meshes, pictures) {
        BuiltinPictures::AddTo(pictures);
        Screen::SetSize(720, 1280);
        ScaledCanvas(context.canvas, 0);
    }
    // The floats outlive the fixture, so a value set in one test would reach the next one without
    // this reset.
    ~BuilderTest() override { Shader::ResetGlobalFloats(); }

    Camera* AddCamera() {
        SceneObject* object = context.Create("Camera");
        object->SetPosition({0.0f, 8.0f, -8.0f});
        object->SetEulerAngles({45.0f, 0.0f, 0.0f});
        Camera* camera = object->AddComponent<Camera>();
        camera->SetMain(true);
        return camera;
    }
    // Each entry of the materials is one slot of the mesh. A null entry leaves its slot undrawn,
    // while an empty list still gives one draw with the default material.
    MeshRenderer* AddMesh(const std::string& name, const std::string& mesh,
                          std::vector<MaterialPtr> materials) {
        SceneObject* object = context.Create(name);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetSharedMaterials(std::move(materials));
        return renderer;
    }
    // The shader name selects the case under test: "StandartGlow" ends up solid,
    // "StandartGlowAlpha" translucent, and "UI" falls back to solid.
    static MaterialPtr MaterialOf(Color color, const char* shader) {
        MaterialPtr material = Material::Create("Test", Shader::Find(shader));
        material->SetColor(color);
        return material;
    }
    // The context's canvas, or a new root canvas, scaled from a 1080 x 1920 layout, so canvas
    // units are 2/3 of a pixel on 720 x 1280.
    Canvas* ScaledCanvas(Canvas* canvas, int sortOrder) {
        canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
        canvas->SetReferenceResolution({1080.0f, 1920.0f});
        canvas->SetSortOrder(sortOrder);
        return canvas;
    }
    Canvas* AddCanvas(const std::string& name, int sortOrder) {
        return ScaledCanvas(context.Create(name)->AddComponent<Canvas>(), sortOrder);
    }
    // Positions are relative to the parent: a child at 60,30 in a panel at 90,300 lands at 150,330
    // in canvas units. Note that the context's own helper takes the parent last.
    SceneObject* Element(const std::string& name, SceneObject* parent, Vec2 position, Vec2 size) {
        return context.Element(name, position, size, parent);
    }
    // Starts from an empty list each time, so nothing is left over from an earlier fill. The
    // builder itself is kept, so what it remembers between frames, such as a warning already
    // logged, can be tested.
    RenderList Fill() {
        RenderList list;
        builder.Fill(context.engine.Scenes(), list);
        return list;
    }

    // Members are constructed in this order, so the builder has to stay below the meshes and
    // pictures that its constructor receives.
    UiTestContext context;
    MeshLibrary meshes;
    PictureAtlas pictures;
    SceneRenderListBuilder builder;
};

// Compares channel by channel with a tolerance of a few float steps, and a failure names the
// channel that differs.
void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}
} // namespace

TEST_F(BuilderTest, MeshRenderersBecomeDrawsPerMaterialSlot) {
    const Camera* camera = AddCamera();
    const Color wood{0.7f, 0.5f, 0.3f, 1.0f};
    const Color glass{0.8f, 0.9f, 1.0f, 0.4f};
    // Three slots with the middle one empty give two draws, which share the table's transform and
    // differ in material.
    MeshRenderer* table =
        AddMesh("Table", "RoundedCube",
                {MaterialOf(wood, "StandartGlow"), nullptr, MaterialOf(glass, "StandartGlowAlpha")});
    table->Owner().SetPosition({1.0f, 0.5f, 2.0f});
    table->Owner().SetLocalScale({2.0f, 1.0f, 1.0f});
    AddMesh("Bare", "Cube", {});
    // A valid mesh and material, so being disabled is the one reason it is left out.
    AddMesh("Hidden", "Cube", {MaterialOf(wood, "StandartGlow")})->SetEnabled(false);
    MeshRenderer* unknown = AddMesh("Unknown", "Cube", {});
    // Replaces the known mesh with a name the library does not have; the draw is skipped and a
    // warning logged.
    unknown->SetMesh(Mesh{"Teapot", AxisBox{}});
    // The UI shader on a mesh falls back to the solid lit one.
    AddMesh("Panel", "Quad", {MaterialOf(wood, "UI")});

    // Capturing has to begin before the first fill, because the warning is not repeated by later
    // ones.
    ScopedLogCapture log;
    const RenderList list = Fill();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no mesh named 'Teapot'"));

    // The table's two filled slots, the bare cube and the panel; not the disabled or unknown ones.
    ASSERT_EQ(list.meshes.size(), 4u);
    // Draws follow the order in which the objects were created: 0 and 1 are the table, 2 is the
    // bare cube and 3 the panel.
    const MeshDraw& solid = list.meshes[0];
    EXPECT_EQ(solid.mesh, meshes.Find("RoundedCube"));
    EXPECT_EQ(solid.world, table->Owner().LocalToWorld());
    ExpectColor(solid.material.baseColor, wood);
    EXPECT_EQ(solid.material.shader, ShaderLibrary::Solid());
    const MeshDraw& tint = list.meshes[1];
    EXPECT_EQ(tint.world, table->Owner().LocalToWorld());
    ExpectColor(tint.material.baseColor, glass);
    EXPECT_EQ(tint.material.shader, ShaderLibrary::Translucent());
    EXPECT_EQ(list.meshes[2].mesh, meshes.Find("Cube"));
    // With no material at all, the draw keeps the colour of a default RenderMaterial.
    ExpectColor(list.meshes[2].material.baseColor, RenderMaterial{}.baseColor);
    EXPECT_EQ(list.meshes[3].material.shader, ShaderLibrary::Solid());

    // The camera's own matrices, so the picture matches what its rays pick.
    EXPECT_TRUE(list.camera.useExplicitMatrices);
    EXPECT_EQ(list.camera.ViewMatrix(), camera->ViewMatrix());
    // The aspect ratio must be that of the screen set by the fixture, 720 x 1280, or the two
    // projections would differ.
    EXPECT_EQ(list.camera.ProjectionMatrix(720.0f / 1280.0f), camera->ProjectionMatrix());
    EXPECT_TRUE(list.light.castsShadows);

    // Logged once, not every frame.
    log.Sink().Clear();
    Fill();
    EXPECT_FALSE(log->Contains("Teapot"));
}

TEST_F(BuilderTest, ShadowRolesComeFromTheRendererAndFadedSlotsTakeNone) {
    AddCamera();
    const Color wood{0.7f, 0.5f, 0.3f, 1.0f};
    AddMesh("Chair", "Cube", {MaterialOf(wood, "StandartGlow")});
    MeshRenderer* floor = AddMesh("Floor", "Cube", {MaterialOf(wood, "StandartGlow")});
    floor->SetCastShadows(false);
    MeshRenderer* lamp = AddMesh("Lamp", "Cube", {MaterialOf(wood, "StandartGlow")});
    lamp->SetReceiveShadows(false);
    // This wood has alpha 1, so it is the translucent shader, not the colour, that takes both
    // shadow roles away.
    AddMesh("FadedChair", "Cube", {MaterialOf(wood, "StandartGlowAlpha")});

    const RenderList list = Fill();
    ASSERT_EQ(list.meshes.size(), 4u);
    // Pairs of casts and receives, in creation order: chair, floor, lamp, faded chair.
    const std::pair<bool, bool> expected[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.meshes[i].castsShadow, expected[i].first) << "draw " << i;
        EXPECT_EQ(list.meshes[i].receivesShadow, expected[i].second) << "draw " << i;
    }
}

TEST_F(BuilderTest, SpritesLieFlatWithPatternsByNameAndColour) {
    AddCamera();
    const Color valid{0.2f, 0.5f, 1.0f, 0.8f};
    const Color invalid{1.0f, 0.5f, 0.1f, 0.8f};
    builder.SpritePatterns().Set("Footprint", SpritePattern::Outlined);
    // The same sprite name with this colour overrides the entry for the name alone, so one
    // footprint can show two patterns.
    builder.SpritePatterns().SetForColor("Footprint", invalid, SpritePattern::Hatched);

    struct Case {
        const char* sprite;
        Color color;
        SpritePattern pattern;
    };
    // The cases run through the lookup: a name entry, a name with its colour, a name that is
    // itself a pattern without any entry, and finally names that match nothing and become Solid.
    const Case cases[] = {
        {"Footprint", valid, SpritePattern::Outlined}, {"Footprint", invalid, SpritePattern::Hatched},
        {"Hatched", valid, SpritePattern::Hatched},    {"", valid, SpritePattern::Solid},
        {"Unlisted", invalid, SpritePattern::Solid},
    };
    std::vector<SpriteRenderer*> sprites;
    for (const Case& c : cases) {
        SceneObject* object = context.Create(c.sprite);
        object->SetPosition({0.5f, 0.03f, -1.0f});
        object->SetEulerAngles({90.0f, 0.0f, 0.0f});
        auto* sprite = object->AddComponent<SpriteRenderer>();
        sprite->SetSpriteName(c.sprite);
        sprite->SetColor(c.color);
        sprite->SetSize({3.0f, 2.0f});
        sprites.push_back(sprite);
    }
    // A footprint of no cells has nothing to show.
    context.Create("Empty")->AddComponent<SpriteRenderer>()->SetSize({0.0f, 2.0f});

    const RenderList list = Fill();
    // Five cases, five draws: the sprite with zero width is dropped, although its height is 2.
    ASSERT_EQ(list.sprites.size(), std::size(cases));
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const SpriteDraw& draw = list.sprites[index];
        EXPECT_EQ(draw.pattern, cases[index].pattern) << index;
        ExpectColor(draw.color, cases[index].color);
        EXPECT_EQ(draw.world, sprites[index]->Owner().LocalToWorld());
        EXPECT_EQ(draw.size, Vec2(3.0f, 2.0f));
        EXPECT_EQ(draw.orientation, SpriteOrientation::Flat);
    }
}

// A mesh needs a camera to be seen, but the interface is laid out in screen pixels and does not.
// The plain image gives one element, since only widgets get a shadow.
TEST_F(BuilderTest, WithoutACameraOnlyTheInterfaceIsDrawn) {
    AddMesh("Box", "Cube", {});
    Element("Panel", context.canvasObject, {0.0f, 0.0f}, {300.0f, 300.0f})->AddComponent<UiImage>();
    const RenderList list = Fill();
    EXPECT_TRUE(list.meshes.empty());
    EXPECT_EQ(list.ui.Elements().size(), 1u);
}

// One panel holds a sample of each kind of element, and the checks below go by index, so adding or
// reordering anything here shifts them. Parents are drawn before their children, and siblings in
// creation order.
TEST_F(BuilderTest, CanvasesBecomeTheUiLayerInDrawingOrderAndPixels) {
    SceneObject* panel = Element("Panel", context.canvasObject, {90.0f, 300.0f}, {900.0f, 600.0f});
    auto* panelImage = panel->AddComponent<UiImage>();
    panelImage->SetColor({0.9f, 0.8f, 0.7f, 1.0f});

    SceneObject* button = Element("Ready", panel, {60.0f, 30.0f}, {300.0f, 120.0f});
    auto* buttonImage = button->AddComponent<UiImage>();
    buttonImage->SetColor({0.3f, 0.7f, 0.4f, 1.0f});
    button->AddComponent<Button>();
    auto* label = Element("Label", button, {0.0f, 0.0f}, {300.0f, 120.0f})->AddComponent<Text>();
    label->SetText("Ready");
    label->SetFontSize(48.0f);
    label->SetAlignment(TextAlignment::UpperRight);
    label->SetColor({1.0f, 1.0f, 1.0f, 1.0f});

    auto* frame = Element("Frame", panel, {0.0f, 0.0f}, {900.0f, 600.0f})->AddComponent<UiImage>();
    frame->SetPicture("Outline");
    auto* coin = Element("Coin", panel, {600.0f, 450.0f}, {90.0f, 90.0f})->AddComponent<UiImage>();
    coin->SetPicture("Coin");

    SceneObject* toggleObject = Element("CameraToggle", panel, {600.0f, 30.0f}, {120.0f, 120.0f});
    toggleObject->AddComponent<UiImage>();
    auto* toggle = toggleObject->AddComponent<Toggle>();
    // No picture is set on the checkmark; the builder must supply the check picture because a
    // toggle uses this image.
    auto* check = Element("Checkmark", toggleObject, {0.0f, 0.0f}, {120.0f, 120.0f})->AddComponent<UiImage>();
    toggle->SetCheckmark(check);
    toggle->SetIsOn(true);
    Element("Inactive", panel, {0.0f, 0.0f}, {10.0f, 10.0f})
        ->AddComponent<UiImage>()
        ->Owner()
        .SetActive(false);

    // Added after the other canvas but sorted below it.
    Canvas* backdrop = AddCanvas("Backdrop", -1);
    // Sort order -1 puts this canvas first, so its banner is element 0 and everything on the
    // context's canvas follows.
    Element("Banner", &backdrop->Owner(), {0.0f, 1800.0f}, {1080.0f, 120.0f})->AddComponent<UiImage>();

    // 2/3 of a pixel per canvas unit: the panel at 90,300 with a width of 900 is expected at
    // 60,200 with a width of 600.
    const float scale = 720.0f / 1080.0f;
    RenderList list = Fill();
    const auto& elements = list.ui.Elements();
    // Banner; panel; button shadow and fill; label; frame; coin; toggle shadow and fill; check.
    ASSERT_EQ(elements.size(), 10u);
    const UiRect& panelRect = elements[1].rect;
    EXPECT_FLOAT_EQ(panelRect.position.x, 90.0f * scale);
    EXPECT_FLOAT_EQ(panelRect.position.y, 300.0f * scale);
    EXPECT_FLOAT_EQ(panelRect.size.x, 900.0f * scale);
    EXPECT_FLOAT_EQ(panelRect.cornerRadius, SceneRenderListBuilder::CORNER_RADIUS * scale);
    ExpectColor(panelRect.fill, panelImage->GetColor());

    // A widget sits on a soft shadow below it.
    EXPECT_EQ(elements[2].kind, UiElementKind::Rect);
    // In this layout y grows upwards, so a smaller y means the shadow lies lower than the button.
    EXPECT_LT(elements[2].rect.position.y, elements[3].rect.position.y);
    EXPECT_GT(elements[2].rect.softness, 1.0f);
    // The panel's 90,300 plus the button's 60,30 is 150,330, which is 100,220 in pixels.
    EXPECT_FLOAT_EQ(elements[3].rect.position.x, 150.0f * scale);
    EXPECT_FLOAT_EQ(elements[3].rect.position.y, 330.0f * scale);
    ExpectColor(elements[3].rect.fill, buttonImage->GetColor());

    ASSERT_EQ(elements[4].kind, UiElementKind::Text);
    EXPECT_EQ(list.ui.TextOf(elements[4]), "Ready");
    EXPECT_FLOAT_EQ(elements[4].text.fontSize, 48.0f * scale);
    // UpperRight is split into its two axes, and the alignment box is the whole label, 200 x 80
    // pixels.
    EXPECT_EQ(elements[4].text.horizontal, HorizontalAlign::Right);
    EXPECT_EQ(elements[4].text.vertical, VerticalAlign::Top);
    EXPECT_EQ(elements[4].text.size, Vec2(300.0f, 120.0f) * scale);

    // The selection frame is a ring: no fill, an outline in the image's colour.
    EXPECT_EQ(elements[5].kind, UiElementKind::Rect);
    EXPECT_FLOAT_EQ(elements[5].rect.fill.a, 0.0f);
    EXPECT_FLOAT_EQ(elements[5].rect.outlineWidth, SceneRenderListBuilder::OUTLINE_WIDTH * scale);
    ASSERT_EQ(elements[6].kind, UiElementKind::Picture);
    EXPECT_EQ(elements[6].picture.picture, pictures.Find("Coin"));
    // The toggle's checkmark shows the check picture while on.
    ASSERT_EQ(elements[9].kind, UiElementKind::Picture);
    EXPECT_EQ(elements[9].picture.picture, pictures.Find("Check"));
    EXPECT_FLOAT_EQ(elements[0].rect.position.y, 1800.0f * scale);

    toggle->SetIsOn(false);
    list = Fill();
    // Switching off removes just the checkmark, element 9, and leaves the toggle's shadow and fill
    // at 7 and 8.
    ASSERT_EQ(list.ui.Elements().size(), 9u);
    EXPECT_EQ(list.ui.Elements()[8].kind, UiElementKind::Rect); // the toggle's fill, no check above it

    // The layout follows the screen: on a screen twice as wide, the width match doubles it.
    Screen::SetSize(1440, 1280);
    list = Fill();
    // The scale is now 1440 / 1080 = 4/3, so 90 units become 120 pixels, although the height has
    // not changed.
    EXPECT_FLOAT_EQ(list.ui.Elements()[1].rect.position.x, 90.0f * 2.0f * scale);
}

// Element 0 is the button's shadow, so the checks read element 1, its fill. Pressing lowers the
// colour and leaves alpha alone; switching off interaction does the reverse.
TEST_F(BuilderTest, PressedWidgetsDarkenAndUnusableOnesFade) {
    SceneObject* object = Element("Button", context.canvasObject, {0.0f, 0.0f}, {300.0f, 120.0f});
    object->AddComponent<UiImage>()->SetColor({1.0f, 0.5f, 0.5f, 1.0f});
    auto* button = object->AddComponent<Button>();

    // The handlers are called directly, so the button's state changes without a pointer or a frame
    // being run.
    button->OnPointerDown(PointerEventData{});
    RenderList list = Fill();
    EXPECT_LT(list.ui.Elements()[1].rect.fill.r, 1.0f);
    EXPECT_FLOAT_EQ(list.ui.Elements()[1].rect.fill.a, 1.0f);

    // The press has to end first, or its darkening could mix with the fade and red would not be
    // back at 1.
    button->OnPointerUp(PointerEventData{});
    button->SetInteractable(false);
    list = Fill();
    EXPECT_FLOAT_EQ(list.ui.Elements()[1].rect.fill.r, 1.0f);
    EXPECT_LT(list.ui.Elements()[1].rect.fill.a, 1.0f);
}

TEST_F(BuilderTest, OnlyGlobalsTheGameSetReachTheRenderer) {
    // The same object is used for all three copies, so the last one shows that values from an
    // earlier copy are removed, not just left unwritten.
    GlobalShaderValues globals;
    builder.CopyShaderGlobals(globals);
    // Never set by the game: the renderer keeps its own defaults, not the scene side's 0.
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat("_ObjectAlpha"), 1.0f);
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat("_AlphaGlobal"), 0.0f);

    Shader::SetGlobalFloat("_ObjectAlpha", 0.5f);
    Shader::SetGlobalFloat("_AlphaGlobal", 1.0f);
    // A name without a renderer default is passed on as well, and reads 0 again once it has been
    // reset.
    Shader::SetGlobalFloat("_SomethingNew", 3.0f);
    builder.CopyShaderGlobals(globals);
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat("_ObjectAlpha"), 0.5f);
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat("_AlphaGlobal"), 1.0f);
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat("_SomethingNew"), 3.0f);

    // A restart forgets the game's values; the renderer goes back to its defaults.
    Shader::ResetGlobalFloats();
    builder.CopyShaderGlobals(globals);
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat("_ObjectAlpha"), 1.0f);
    EXPECT_FLOAT_EQ(globals.GetGlobalFloat("_SomethingNew"), 0.0f);
}
