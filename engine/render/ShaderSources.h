#pragma once

// The GLSL ES 3.00 sources of the built-in shaders. They use no extensions, so
// the same text runs on desktop GLES 3 and on WebGL 2.

#include <string_view>

namespace furnish::ShaderSources {

// Inserted after the #version line of a lit fragment shader, it turns on soft shadow lookups.
extern const std::string_view SOFT_SHADOWS_DEFINE;
// Inserted after the #version line of a lit fragment shader, it turns on single-tap shadow lookups.
extern const std::string_view HARD_SHADOWS_DEFINE;
// Lit meshes: world position, normal and the shadow-map coordinate.
extern const std::string_view LIT_VERTEX;
// "StandartGlow": wrapped diffuse, warm hemisphere ambient, soft shadow, gentle rim glow.
extern const std::string_view LIT_OPAQUE_FRAGMENT;
// "StandartGlowAlpha": the same look, faded by the material and "_ObjectAlpha".
extern const std::string_view LIT_TRANSLUCENT_FRAGMENT;
// Unlit world quads with procedural patterns.
extern const std::string_view SPRITE_VERTEX;
// Rounded fill, border and stripes of a sprite.
extern const std::string_view SPRITE_FRAGMENT;
// 2D elements in pixels.
extern const std::string_view UI_VERTEX;
// Rounded rectangles with outline by distance, and atlas pictures.
extern const std::string_view UI_FRAGMENT;
// 2D glyph quads in pixels.
extern const std::string_view TEXT_VERTEX;
// Glyph fill and outline from the signed distance atlas.
extern const std::string_view TEXT_FRAGMENT;
// Depth from the light.
extern const std::string_view SHADOW_VERTEX;
// Writes nothing but depth.
extern const std::string_view SHADOW_FRAGMENT;

} // namespace furnish::ShaderSources
