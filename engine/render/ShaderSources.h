#pragma once

// The GLSL ES 3.00 sources of the built-in shaders. They use no extensions, so
// the same text runs on desktop GLES 3 and on WebGL 2.

#include <string_view>

namespace furnish::ShaderSources {

// Inserted after the #version line of both stages of a lit shader, it makes the shadow receiver variant.
extern const std::string_view RECEIVES_SHADOW_DEFINE;
// Inserted after the receiver define, it turns the single shadow lookup into four.
extern const std::string_view SOFT_SHADOWS_DEFINE;
extern const std::string_view PAIRED_SHADOWS_DEFINE;
// Inserted after the #version line of the UI fragment shader, it draws atlas pictures instead of shapes.
extern const std::string_view PICTURES_DEFINE;
// "StandartGlow" vertices: wrapped diffuse, warm hemisphere ambient and a gentle rim glow, per vertex.
extern const std::string_view LIT_OPAQUE_VERTEX;
// "StandartGlowAlpha" vertices: the same look, faded by the material and "_ObjectAlpha".
extern const std::string_view LIT_TRANSLUCENT_VERTEX;
// Both lit shaders' pixels: the vertex colour, darkened by one shadow lookup on receivers.
extern const std::string_view LIT_FRAGMENT;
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
// Depth from the light, or from the camera for faded meshes.
extern const std::string_view SHADOW_VERTEX;
// Writes nothing but depth.
extern const std::string_view SHADOW_FRAGMENT;

} // namespace furnish::ShaderSources
