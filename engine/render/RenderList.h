#pragma once

// The renderer's whole input for one frame, as plain data with no GL in it.
// The scene layer clears it and fills it every frame; the renderer only reads
// it. Clearing keeps the capacity of every list, so a running level fills it
// without allocating.

#include "engine/core/Math.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/UiLayer.h"

#include <cstdint>
#include <vector>

namespace furnish {

// The one sun of a frame.
struct DirectionalLight {
    Vec3 direction = glm::normalize(Vec3(0.6f, -1.0f, 0.4f)); // the way the light travels
    Color color{1.0f, 0.96f, 0.9f, 1.0f};                     // warm white, sRGB
    float intensity = 0.9f;                                   // multiplies color
    bool castsShadows = true;                                 // run the shadow pass
    float shadowStrength = 0.75f;                             // 0 no darkening, 1 full darkening
};

// How a mesh draw looks.
struct RenderMaterial {
    Color baseColor{0.85f, 0.8f, 0.72f, 1.0f}; // sRGB colour; its alpha counts in translucent shaders
    ShaderId shader = ShaderLibrary::Solid();  // "StandartGlow" or "StandartGlowAlpha"
    float alpha = 1.0f;                        // per-draw opacity for translucent shaders
};

// One mesh placed in the world.
struct MeshDraw {
    MeshHandle mesh;            // entry of the renderer's mesh library
    Mat4 world{1.0f};           // mesh space to world space
    RenderMaterial material;    // colour, shader, opacity
    bool castsShadow = true;    // drawn into the shadow map
    bool receivesShadow = true; // darkened where the shadow map says a caster hides the light
};

// How a sprite quad is placed.
enum class SpriteOrientation : std::uint8_t {
    Flat,      // in the world matrix's local XY plane
    Billboard, // centred on the world matrix's origin, turned to face the camera
};

// The fill of a sprite; patterns let states differ by more than hue.
enum class SpritePattern : std::uint8_t {
    Solid,    // plain rounded fill
    Outlined, // faint fill with a strong rounded border and a light ring inside it (a valid spot)
    Hatched,  // dark and light diagonal stripes with the same border and ring (an invalid spot)
};

// One unlit quad in the world.
struct SpriteDraw {
    Mat4 world{1.0f};                             // sprite space to world space
    Vec2 size{1.0f};                              // width and height in sprite units
    Color color{1.0f, 1.0f, 1.0f, 1.0f};          // sRGB colour with opacity
    SpritePattern pattern = SpritePattern::Solid; // fill
    SpriteOrientation orientation = SpriteOrientation::Flat;
    // Opacity of the parts that the scene hides, drawn over what hides them; 0 leaves them
    // hidden. A footprint under the item held over it shows through the item this way.
    float hiddenOpacity = 0.0f;
};

struct RenderList {
    RenderCamera camera;                                 // the view
    DirectionalLight light;                              // the sun
    Color ambientColor{0.62f, 0.58f, 0.55f, 1.0f};       // ambient light from above, sRGB
    Color groundAmbientColor{0.42f, 0.36f, 0.32f, 1.0f}; // ambient light from below, sRGB
    Color clearColor{0.96f, 0.90f, 0.82f, 1.0f};         // background, sRGB
    std::vector<MeshDraw> meshes;                        // opaque and translucent meshes, any order
    std::vector<SpriteDraw> sprites;                     // drawn in order after opaque meshes
    UiLayer ui;                                          // drawn last, in pixels

    // Empties every list and keeps their capacity; camera, light and colours stay.
    void Clear();
};

} // namespace furnish
