#pragma once

// Joins the scene to the renderer: once a frame it fills a RenderList from
// what the loaded scenes hold now. The world comes from the main camera and
// the renderer registry (every active mesh and sprite renderer), the 2D layer
// from every root canvas in drawing order. Lists, caches and the layer keep
// their capacity, so a running level fills the list without allocating.
//
// UI conventions, in canvas units scaled by the canvas's factor: an image is a
// rounded rectangle in its colour, or its picture tinted by that colour; an
// image showing the picture "Outline" is a rounded ring (a selection frame);
// a toggle's checkmark image without a picture shows the "Check" picture; a
// pressed widget darkens and a widget that cannot be used fades.

#include "engine/present/SpritePatternTable.h"
#include "engine/render/GlobalShaderValues.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/PictureAtlas.h"
#include "engine/render/RenderList.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class Canvas;
class Graphic;
class SceneManager;
class Selectable;
class Shader;
class Text;
class Toggle;
class UiImage;
struct Rect;

// The light of the world until scenes carry light components: a warm sun from the upper
// left with soft shadows, and a warm ambient from above and below.
struct SceneLighting {
    DirectionalLight light;                              // the sun
    Color ambientColor{0.62f, 0.58f, 0.55f, 1.0f};       // ambient light from above, sRGB
    Color groundAmbientColor{0.42f, 0.36f, 0.32f, 1.0f}; // ambient light from below, sRGB
    Color clearColor{0.96f, 0.90f, 0.82f, 1.0f};         // behind everything, sRGB
};

class SceneRenderListBuilder {
public:
    // The picture an image named like this draws as a ring instead of a filled rectangle.
    static constexpr std::string_view OUTLINE_PICTURE = "Outline";
    // The picture a toggle's checkmark image shows when it names none.
    static constexpr std::string_view CHECKMARK_PICTURE = "Check";
    // Corner radius of images, canvas units.
    static constexpr float CORNER_RADIUS = 14.0f;
    // Width of an outline ring, canvas units.
    static constexpr float OUTLINE_WIDTH = 6.0f;

    // Meshes and pictures are looked up by name in these; both must outlive the builder.
    SceneRenderListBuilder(const MeshLibrary& meshes, const PictureAtlas& pictures);

    // The light every frame gets; change it freely between frames.
    SceneLighting& Lighting() { return _lighting; }
    // Sprite name (and colour) to pattern.
    SpritePatternTable& SpritePatterns() { return _spritePatterns; }

    // Clears the list and fills it with the scenes' current state.
    void Fill(const SceneManager& scenes, RenderList& list);
    // Copies the global shader floats the game has set into the renderer's values; globals the
    // game never set keep the renderer's defaults (an unset "_ObjectAlpha" stays 1, not 0).
    void CopyShaderGlobals(GlobalShaderValues& globals);

private:
    void AddCamera(RenderList& list) const;
    void AddMeshes(RenderList& list);
    void AddSprites(RenderList& list) const;
    // The sprites that show through what hides them, or the others.
    void AddSprites(RenderList& list, bool showingThrough) const;
    void AddInterface(const SceneManager& scenes, UiLayer& layer);
    void AddGraphic(const Graphic& graphic, float scale, UiLayer& layer);
    void AddImage(const UiImage& image, const Rect& rect, Color color, float scale, UiLayer& layer);
    void AddText(const Text& text, const Rect& rect, Color color, float scale, UiLayer& layer) const;
    // The shader of the renderer's table for a scene-side shader.
    ShaderId ShaderFor(const Shader* shader) const;
    // Logs a missing mesh or picture once per name.
    void WarnOnce(std::string_view what, std::string_view name);
    // Whether the graphic is the checkmark of a toggle on the canvases being drawn.
    bool IsCheckmark(const Graphic& graphic) const;

    const MeshLibrary& _meshes;
    const PictureAtlas& _pictures;
    SceneLighting _lighting;
    SpritePatternTable _spritePatterns;
    std::array<ShaderId, 8> _shaderIds{};    // by index in the scene-side shader table
    std::vector<Canvas*> _canvases;          // this frame's root canvases, in drawing order
    std::vector<Graphic*> _graphics;         // one canvas's graphics, in drawing order
    std::vector<Toggle*> _toggles;           // one canvas's toggles
    std::vector<const Graphic*> _checkmarks; // their checkmarks
    std::vector<int> _globalIds;             // scene-side global id to renderer id
    std::vector<bool> _globalWasSet;         // globals copied in an earlier frame
    std::vector<std::string> _warned;        // names already reported missing
};

} // namespace furnish
