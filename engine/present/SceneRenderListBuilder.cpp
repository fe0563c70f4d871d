#include "engine/present/SceneRenderListBuilder.h"

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RendererRegistry.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cassert>

namespace furnish {

namespace {
// A pressed widget darkens by this factor; one that cannot be used keeps this much opacity.
constexpr float PRESSED_SHADE = 0.82f;
constexpr float DISABLED_OPACITY = 0.5f;
// The soft shadow under widgets, canvas units and opacity.
constexpr float SHADOW_OFFSET = 5.0f;
constexpr float SHADOW_SOFTNESS = 10.0f;
constexpr float SHADOW_OPACITY = 0.22f;
const Color SHADOW_COLOR{0.30f, 0.18f, 0.10f, 1.0f};

Color Scaled(Color color, float shade) {
    return {color.r * shade, color.g * shade, color.b * shade, color.a};
}

Color Multiplied(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The widget a graphic belongs to: one on the graphic's own object.
const Selectable* WidgetOf(const Graphic& graphic) {
    return graphic.Owner().GetComponent<Selectable>();
}

void AlignmentOf(TextAlignment alignment, HorizontalAlign& horizontal, VerticalAlign& vertical) {
    const int index = static_cast<int>(alignment);
    constexpr VerticalAlign rows[] = {VerticalAlign::Top, VerticalAlign::Middle, VerticalAlign::Bottom};
    constexpr HorizontalAlign columns[] = {HorizontalAlign::Left, HorizontalAlign::Center,
                                           HorizontalAlign::Right};
    vertical = rows[index / 3];
    horizontal = columns[index % 3];
}

// Canvases of higher sort order draw later; equal ones keep scene and hierarchy order. An
// insertion sort: there are few canvases, and std::stable_sort may allocate a buffer.
void SortBySortOrder(std::vector<Canvas*>& canvases) {
    for (std::size_t i = 1; i < canvases.size(); ++i) {
        Canvas* moving = canvases[i];
        std::size_t j = i;
        while (j > 0 && canvases[j - 1]->SortOrder() > moving->SortOrder()) {
            canvases[j] = canvases[j - 1];
            --j;
        }
        canvases[j] = moving;
    }
}
} // namespace

SceneRenderListBuilder::SceneRenderListBuilder(const MeshLibrary& meshes, const PictureAtlas& pictures)
    : _meshes(meshes), _pictures(pictures) {
    const std::span<const Shader> shaders = Shader::All();
    assert(shaders.size() <= _shaderIds.size());
    for (std::size_t index = 0; index < shaders.size(); ++index) {
        ShaderId id;
        const bool found = ShaderLibrary::Find(shaders[index].Name(), id);
        const ShaderKind kind = ShaderLibrary::Get(id).kind;
        // Meshes are drawn lit; a sprite or UI shader on a mesh renderer falls back to the solid one.
        _shaderIds[index] = found && (kind == ShaderKind::LitOpaque || kind == ShaderKind::LitTranslucent)
                                ? id
                                : ShaderLibrary::Solid();
    }
}

void SceneRenderListBuilder::Fill(const SceneManager& scenes, RenderList& list) {
    list.Clear();
    list.light = _lighting.light;
    list.ambientColor = _lighting.ambientColor;
    list.groundAmbientColor = _lighting.groundAmbientColor;
    list.clearColor = _lighting.clearColor;
    // Without a camera there is no world to see; the interface is still drawn.
    if (Camera::Main()) {
        AddCamera(list);
        AddMeshes(list);
        AddSprites(list);
    }
    AddInterface(scenes, list.ui);
}

void SceneRenderListBuilder::AddCamera(RenderList& list) const {
    const Camera& camera = *Camera::Main();
    // The camera's own matrices, so what is drawn is exactly what its rays pick.
    list.camera.useExplicitMatrices = true;
    list.camera.explicitView = camera.ViewMatrix();
    list.camera.explicitProjection = camera.ProjectionMatrix();
    list.camera.position = camera.Owner().Position();
    list.camera.rotation = camera.Owner().Rotation();
    list.camera.projection = camera.Projection() == CameraProjection::Orthographic
                                 ? ProjectionKind::Orthographic
                                 : ProjectionKind::Perspective;
    list.camera.fieldOfViewDegrees = camera.FieldOfView();
    list.camera.orthographicSize = camera.OrthographicSize();
    list.camera.nearPlane = camera.NearClipPlane();
    list.camera.farPlane = camera.FarClipPlane();
}

ShaderId SceneRenderListBuilder::ShaderFor(const Shader* shader) const {
    const std::span<const Shader> shaders = Shader::All();
    const std::ptrdiff_t index = shader - shaders.data();
    if (!shader || index < 0 || static_cast<std::size_t>(index) >= shaders.size()) {
        return ShaderLibrary::Solid();
    }
    return _shaderIds[static_cast<std::size_t>(index)];
}

void SceneRenderListBuilder::AddMeshes(RenderList& list) {
    for (const MeshRenderer* renderer : RendererRegistry::MeshRenderers()) {
        const std::string& name = renderer->GetMesh().name;
        if (name.empty()) {
            continue;
        }
        const MeshHandle mesh = _meshes.Find(name);
        if (!mesh.IsValid()) {
            WarnOnce("mesh", name);
            continue;
        }
        MeshDraw draw;
        draw.mesh = mesh;
        draw.world = renderer->Owner().LocalToWorld();
        draw.castsShadow = renderer->CastShadows();
        draw.receivesShadow = renderer->ReceiveShadows();
        const std::vector<MaterialPtr>& materials = renderer->SharedMaterials();
        if (materials.empty()) {
            // A renderer without materials still shows its shape, in the renderer's neutral colour.
            list.meshes.push_back(draw);
            continue;
        }
        // The built-in meshes have one part, so every slot draws the whole mesh, as extra
        // materials do on a one-part mesh: a second, translucent slot lays a tint over the first.
        for (const MaterialPtr& material : materials) {
            if (!material) {
                continue;
            }
            MeshDraw slot = draw;
            slot.material.baseColor = material->GetColor();
            slot.material.shader = ShaderFor(material->GetShader());
            // A faded mesh is a see-through ghost of the item: it neither throws a shadow nor
            // takes one, so the fade shows what lies under it without darkening it.
            if (ShaderLibrary::Get(slot.material.shader).kind == ShaderKind::LitTranslucent) {
                slot.castsShadow = false;
                slot.receivesShadow = false;
            }
            list.meshes.push_back(slot);
        }
    }
}

void SceneRenderListBuilder::AddSprites(RenderList& list) const {
    // Sprites that show through what hides them (a footprint under the item held over it) come
    // last, over the others (the floor areas' lines): they follow the finger, and the renderer
    // can keep the still ones under them in its view cache.
    for (const bool showsThrough : {false, true}) {
        AddSprites(list, showsThrough);
    }
}

void SceneRenderListBuilder::AddSprites(RenderList& list, bool showingThrough) const {
    for (const SpriteRenderer* renderer : RendererRegistry::SpriteRenderers()) {
        const Vec2 size = renderer->Size();
        const float hiddenOpacity = _spritePatterns.HiddenOpacityFor(renderer->SpriteName());
        if (size.x <= 0.0f || size.y <= 0.0f || (hiddenOpacity > 0.0f) != showingThrough) {
            continue;
        }
        SpriteDraw draw;
        draw.world = renderer->Owner().LocalToWorld();
        draw.size = size;
        draw.color = renderer->GetColor();
        draw.pattern = _spritePatterns.PatternFor(renderer->SpriteName(), draw.color);
        draw.hiddenOpacity = hiddenOpacity;
        if (const MaterialPtr& material =
                renderer->SharedMaterials().empty() ? nullptr : renderer->SharedMaterials()[0]) {
            draw.color = Multiplied(draw.color, material->GetColor());
        }
        draw.orientation = SpriteOrientation::Flat;
        list.sprites.push_back(draw);
    }
}

void SceneRenderListBuilder::AddInterface(const SceneManager& scenes, UiLayer& layer) {
    _canvases.clear();
    scenes.FindComponents(_canvases);
    std::erase_if(_canvases, [](const Canvas* canvas) {
        return !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas();
    });
    SortBySortOrder(_canvases);
    for (const Canvas* canvas : _canvases) {
        _toggles.clear();
        _checkmarks.clear();
        canvas->Owner().GetComponentsInChildren(_toggles);
        for (const Toggle* toggle : _toggles) {
            if (const Graphic* checkmark = toggle->Checkmark()) {
                _checkmarks.push_back(checkmark);
            }
        }
        _graphics.clear();
        canvas->CollectGraphics(_graphics);
        const float scale = canvas->ScaleFactor();
        for (const Graphic* graphic : _graphics) {
            AddGraphic(*graphic, scale, layer);
        }
    }
}

bool SceneRenderListBuilder::IsCheckmark(const Graphic& graphic) const {
    return std::find(_checkmarks.begin(), _checkmarks.end(), &graphic) != _checkmarks.end();
}

void SceneRenderListBuilder::AddGraphic(const Graphic& graphic, float scale, UiLayer& layer) {
    const RectTransform* element = graphic.Element();
    if (!element) {
        return;
    }
    const Rect rect = element->ScreenRect();
    Color color = graphic.GetColor();
    if (const Selectable* widget = WidgetOf(graphic)) {
        if (!widget->Interactable()) {
            color.a *= DISABLED_OPACITY;
        } else if (widget->IsPressed()) {
            color = Scaled(color, PRESSED_SHADE);
        }
    }
    if (const auto* image = dynamic_cast<const UiImage*>(&graphic)) {
        AddImage(*image, rect, color, scale, layer);
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        AddText(*text, rect, color, scale, layer);
    }
}

void SceneRenderListBuilder::AddImage(const UiImage& image, const Rect& rect, Color color, float scale,
                                      UiLayer& layer) {
    const float radius = std::min(CORNER_RADIUS * scale, 0.5f * std::min(rect.size.x, rect.size.y));
    const std::string& shown = image.ShownPicture();
    if (shown == OUTLINE_PICTURE) {
        UiRect ring;
        ring.position = rect.min;
        ring.size = rect.size;
        ring.fill = Color{color.r, color.g, color.b, 0.0f};
        ring.outline = color;
        ring.outlineWidth = OUTLINE_WIDTH * scale;
        ring.cornerRadius = radius;
        layer.AddRect(ring);
        return;
    }
    PictureId picture;
    if (!shown.empty()) {
        picture = _pictures.Find(shown);
        if (!picture.IsValid()) {
            WarnOnce("picture", shown);
        }
    } else if (IsCheckmark(image)) {
        picture = _pictures.Find(CHECKMARK_PICTURE);
    }
    if (picture.IsValid()) {
        layer.AddPicture({rect.min, rect.size, picture, color});
        return;
    }
    // Widgets sit on a soft shadow, so buttons read as something to press.
    if (WidgetOf(image)) {
        UiRect shadow;
        shadow.position = rect.min - Vec2(0.0f, SHADOW_OFFSET * scale);
        shadow.size = rect.size;
        shadow.fill = Color{SHADOW_COLOR.r, SHADOW_COLOR.g, SHADOW_COLOR.b, SHADOW_OPACITY * color.a};
        shadow.cornerRadius = radius;
        shadow.softness = SHADOW_SOFTNESS * scale;
        layer.AddRect(shadow);
    }
    UiRect fill;
    fill.position = rect.min;
    fill.size = rect.size;
    fill.fill = color;
    fill.cornerRadius = radius;
    layer.AddRect(fill);
}

void SceneRenderListBuilder::AddText(const Text& text, const Rect& rect, Color color, float scale,
                                     UiLayer& layer) const {
    if (text.GetText().empty()) {
        return;
    }
    UiText run;
    run.position = rect.min;
    run.size = rect.size;
    run.fontSize = text.FontSize() * scale;
    run.color = color;
    AlignmentOf(text.Alignment(), run.horizontal, run.vertical);
    layer.AddText(run, text.GetText());
}

void SceneRenderListBuilder::CopyShaderGlobals(GlobalShaderValues& globals) {
    const auto count = static_cast<std::size_t>(Shader::PropertyCount());
    for (std::size_t id = _globalIds.size(); id < count; ++id) {
        _globalIds.push_back(GlobalShaderValues::PropertyToId(Shader::PropertyName(static_cast<int>(id))));
        _globalWasSet.push_back(false);
    }
    for (std::size_t id = 0; id < count; ++id) {
        const int sceneId = static_cast<int>(id);
        if (Shader::HasGlobalFloat(sceneId)) {
            globals.SetGlobalFloat(_globalIds[id], Shader::GetGlobalFloat(sceneId));
            _globalWasSet[id] = true;
        } else if (_globalWasSet[id]) {
            // The game forgot its values (a restart): back to what the shaders start with.
            float fallback = 0.0f;
            for (const GlobalShaderDefault& entry : ShaderLibrary::GlobalDefaults()) {
                if (entry.name == Shader::PropertyName(sceneId)) {
                    fallback = entry.value;
                }
            }
            globals.SetGlobalFloat(_globalIds[id], fallback);
            _globalWasSet[id] = false;
        }
    }
}

void SceneRenderListBuilder::WarnOnce(std::string_view what, std::string_view name) {
    for (const std::string& warned : _warned) {
        if (warned == name) {
            return;
        }
    }
    _warned.emplace_back(name);
    Log::Warning("the renderer has no {} named '{}'; it is not drawn", what, name);
}

} // namespace furnish
