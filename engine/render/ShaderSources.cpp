/*
 * Assembles the GLSL text of the built-in shaders. Parts used more than once are character arrays
 * that Join glues behind a #version line at compile time and View exposes without the terminator;
 * the other shaders are plain literals. Variants come from preprocessor defines: translucency is
 * baked into a text of its own, while the receiver, filter and picture defines are separate
 * strings to insert after the #version line, which GLSL wants first. Attribute locations, uniform
 * names and the varyings passed between stages must agree on both sides, so a change to one needs
 * its counterpart changed too.
 */
#include "engine/render/ShaderSources.h"

#include <array>
#include <cstddef>

namespace furnish::ShaderSources {

namespace {

// Joins string literals at compile time, so shared shader parts are written once.
template <std::size_t... LENGTHS>
constexpr auto Join(const char (&... parts)[LENGTHS]) {
    // Each LENGTH counts its literal's terminating zero, so one is taken off per part and a single
    // one added back: "abc" and "de" have lengths 4 and 3, giving 4 + 3 - 2 + 1 = 6, five
    // characters and a zero. The braces zero the array, which supplies that last terminator, as
    // the loop below does not copy one.
    std::array<char, (LENGTHS + ...) - sizeof...(LENGTHS) + 1> joined{};
    // Carried from one part to the next; the comma fold runs the lambda left to right, so the
    // parts land in argument order.
    std::size_t at = 0;
    (
        [&](const auto& part) {
            for (std::size_t i = 0; part[i] != '\0'; ++i) {
                joined[at++] = part[i];
            }
        }(parts),
        ...);
    return joined;
}

template <std::size_t LENGTH>
constexpr std::string_view View(const std::array<char, LENGTH>& text) {
    // The view points into the array and copies nothing, so the array must outlive it; the joined
    // texts below have static storage. The last element is the terminator and stays out of the
    // view.
    return std::string_view(text.data(), LENGTH - 1);
}

// The lit shaders light each vertex and leave the pixels almost nothing to do:
// on software GL the per-pixel cost is the frame. The low-poly furniture is
// flat-shaded (faces of a few large triangles, or smooth meshes fine enough
// for colour to interpolate well), and a directional light and a hemisphere
// ambient are the same across a flat face, so per-vertex lighting looks the
// same as per-pixel lighting there. The vertex stage works out two display
// colours, fully lit and fully in shadow; a shadow receiver mixes them by one
// hardware-filtered shadow comparison, every other draw takes the lit one.
// The renderer defines RECEIVES_SHADOW (and SOFT_SHADOWS or PAIRED_SHADOWS) for the receiver
// variants; TRANSLUCENT makes "StandartGlowAlpha".
constexpr char LIT_VERTEX_BODY[] = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// Per instance: the world matrix, its inverse transpose for normals, and the
// colour whose alpha already holds the draw's opacity.
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aBaseColor;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform float uShadowStrength;
uniform float _AlphaGlobal;
uniform float _ObjectAlpha;

out vec4 vLitColor;
invariant gl_Position;
#ifdef RECEIVES_SHADOW
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
out vec3 vShadowedColor;
out vec3 vShadowCoord;
#endif

// Gamma 2 stands in for sRGB: close to the eye, and cheap.
vec3 ToDisplay(vec3 color) { return sqrt(color); }

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 normal = normalize(aNormalMatrix * aNormal);
    vec3 albedo = aBaseColor.rgb * aBaseColor.rgb;
    vec3 toCamera = normalize(uCameraPosition - world.xyz);

    // Wrapped diffuse lets light reach a little past the terminator, which keeps
    // low-poly facets from turning hard and dark.
    float facing = dot(normal, uLightDirection);
    float diffuse = clamp((facing + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, normal.y * 0.5 + 0.5);

    // A soft rim of warm ambient light along the silhouette, the glow of the look.
    float edge = 1.0 - clamp(dot(normal, toCamera), 0.0, 1.0);
    float rim = edge * edge * edge;
    float rimStrength = 0.22;
    float alpha = 1.0;
#ifdef TRANSLUCENT
    // A faded item keeps a brighter outline while the fade runs, so its shape stays readable.
    rimStrength += 0.6 * clamp(_AlphaGlobal, 0.0, 1.0);
    alpha = aBaseColor.a * clamp(_ObjectAlpha, 0.0, 1.0);
#endif
    vec3 glow = rim * rimStrength * uAmbientSky * mix(vec3(1.0), albedo, 0.4);
    vec3 sunlight = albedo * uLightColor * diffuse;
    vec3 unlit = albedo * ambient + glow;
    vLitColor = vec4(ToDisplay(unlit + sunlight), alpha);
#ifdef RECEIVES_SHADOW
    vShadowedColor = ToDisplay(unlit + sunlight * (1.0 - uShadowStrength));
    // Look the shadow up a little off the surface, further where the light grazes
    // it, so surfaces do not shadow themselves.
    float grazing = 1.0 - clamp(facing, 0.0, 1.0);
    vec4 lightClip = uLightViewProjection * vec4(world.xyz + normal * uShadowNormalOffset * (0.5 + grazing), 1.0);
    vShadowCoord = lightClip.xyz / lightClip.w * 0.5 + 0.5;
#endif
    gl_Position = uViewProjection * world;
}
)";

// The pixel side of the lit shaders. The shadow map's texels outside the
// casters stay at the far depth and the comparison clamps the reference to
// it, so points off the map or beyond it come out lit without a test here.
constexpr char LIT_FRAGMENT_BODY[] = R"(precision highp float;
precision highp sampler2DShadow;

in vec4 vLitColor;
#ifdef RECEIVES_SHADOW
in vec3 vShadowedColor;
in vec3 vShadowCoord;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowStep;
#endif

out vec4 fragColor;

void main() {
#ifdef RECEIVES_SHADOW
#ifdef SOFT_SHADOWS
    // Four filtered comparisons on a rotated square blur the edge over a few texels.
    float lit = texture(uShadowMap, vec3(vShadowCoord.xy + vec2(-0.4, -1.2) * uShadowStep, vShadowCoord.z));
    lit += texture(uShadowMap, vec3(vShadowCoord.xy + vec2(1.2, -0.4) * uShadowStep, vShadowCoord.z));
    lit += texture(uShadowMap, vec3(vShadowCoord.xy + vec2(0.4, 1.2) * uShadowStep, vShadowCoord.z));
    lit += texture(uShadowMap, vec3(vShadowCoord.xy + vec2(-1.2, 0.4) * uShadowStep, vShadowCoord.z));
    lit *= 0.25;
#elif defined(PAIRED_SHADOWS)
    // Two filtered comparisons half the filter spacing either side along a diagonal: a shadow
    // thinner than a texel that runs along it (an edge casting onto the top just below it)
    // joins into a line instead of dots, and edges step less, for one more lookup.
    float lit = 0.5 * (texture(uShadowMap, vec3(vShadowCoord.xy - 0.5 * uShadowStep, vShadowCoord.z)) +
                       texture(uShadowMap, vec3(vShadowCoord.xy + 0.5 * uShadowStep, vShadowCoord.z)));
#else
    // One lookup: linear filtering compares the four nearest texels and blends them.
    float lit = texture(uShadowMap, vShadowCoord);
#endif
    fragColor = vec4(mix(vShadowedColor, vLitColor.rgb, lit), vLitColor.a);
#else
    fragColor = vLitColor;
#endif
}
)";

// Taking abs folds the four corners onto one. With half size (2, 1) and radius 0.5, the point (2,
// 0) gives q = (0.5, -0.5) and a distance of 0.5 + 0 - 0.5 = 0, on the edge; the centre gives q =
// (-1.5, -0.5) and -0.5 - 0.5 = -1; the square corner (2, 1) gives about 0.71 - 0.5 = 0.21,
// outside, because the corner is rounded off.
constexpr char ROUNDED_BOX_DISTANCE[] = R"(
// Signed distance to a rounded rectangle centred on the origin (negative inside).
float RoundedBoxDistance(vec2 point, vec2 halfSize, float radius) {
    vec2 q = abs(point) - halfSize + vec2(radius);
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
}
)";

} // namespace

// Each define ends in a newline, so several can be stacked and the text after them still starts on
// its own line.
const std::string_view RECEIVES_SHADOW_DEFINE = "#define RECEIVES_SHADOW 1\n";
// Read only inside the RECEIVES_SHADOW branch, so without the receiver define it changes nothing.
const std::string_view SOFT_SHADOWS_DEFINE = "#define SOFT_SHADOWS 1\n";
// The fragment shader tests SOFT_SHADOWS first, so if both filters are defined the soft one wins.
const std::string_view PAIRED_SHADOWS_DEFINE = "#define PAIRED_SHADOWS 1\n";
const std::string_view PICTURES_DEFINE = "#define PICTURES 1\n";

// Without TRANSLUCENT the alpha stays 1 whatever the instance colour's alpha is. The wrapped
// diffuse is 0 at a facing of -0.3, about 0.23 at 0 and 1 at 1, so a face edge-on to the sun still
// gets some light. Colours are squared on the way in and square-rooted on the way out, so light is
// added up in roughly linear space.
constexpr auto LIT_OPAQUE_VERTEX_TEXT = Join("#version 300 es\n", LIT_VERTEX_BODY);
// The initialisers of these views are constant expressions, so they are set before any dynamic
// initialisation runs. The table in ShaderLibrary.cpp copies the views while it is being
// initialised and relies on that; a view built at run time could still be empty then.
const std::string_view LIT_OPAQUE_VERTEX = View(LIT_OPAQUE_VERTEX_TEXT);

// The define has to sit between the #version line and the body that tests it. With _AlphaGlobal at
// 0.5 the rim strength rises from 0.22 to 0.52, and an instance alpha of 0.5 with _ObjectAlpha at
// 0.6 comes out as 0.3.
constexpr auto LIT_TRANSLUCENT_VERTEX_TEXT =
    Join("#version 300 es\n#define TRANSLUCENT 1\n", LIT_VERTEX_BODY);
const std::string_view LIT_TRANSLUCENT_VERTEX = View(LIT_TRANSLUCENT_VERTEX_TEXT);

// One text serves both lit shaders, since opacity arrives in vLitColor.a and a shadow changes only
// the colour. The soft filter's four offsets add up to zero, as do the paired filter's two, so
// filtering widens an edge without shifting it. The weights add up to 1: three soft lookups fully
// lit and one fully shadowed give 0.75, three quarters of the way from the shadowed to the lit
// colour.
constexpr auto LIT_FRAGMENT_TEXT = Join("#version 300 es\n", LIT_FRAGMENT_BODY);
const std::string_view LIT_FRAGMENT = View(LIT_FRAGMENT_TEXT);

// The pattern arrives as a float, and adding 0.5 before the cast rounds it, so 1.999 still becomes
// 2; integer varyings must be flat. With uHiddenPass at 0 the alpha is left alone, while at 1 an
// alpha of 0.8 and a hidden opacity of 0.25 give 0.2.
const std::string_view SPRITE_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalfSize;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aPattern;
layout(location = 5) in float aHiddenOpacity;

uniform mat4 uViewProjection;
// 1 while drawing where the scene hides the sprites: each then counts its hidden opacity.
uniform float uHiddenPass;

out vec2 vLocal;
out vec2 vHalfSize;
out vec4 vColor;
flat out int vPattern;

void main() {
    vLocal = aLocal;
    vHalfSize = aHalfSize;
    vColor = vec4(aColor.rgb, aColor.a * mix(1.0, aHiddenOpacity, uHiddenPass));
    vPattern = int(aPattern + 0.5);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Border and ring scale with the shorter side up to a cap: a shortest half side of 0.2 gives a
// border of 0.05 and a ring of 0.03. The ring mask reaches 0.08 inwards and the border is painted
// over it, so the light tone shows only between 0.05 and 0.08; swapping the two Over calls would
// lay the light tone across the border. Dividing by fwidth keeps the blends about a pixel wide at
// any zoom, and the stripes take it before fract, whose jump at each wrap would otherwise look
// like an edge.
constexpr char SPRITE_FRAGMENT_BODY[] = R"(
in vec2 vLocal;
in vec2 vHalfSize;
in vec4 vColor;
flat in int vPattern;

out vec4 fragColor;

const int PATTERN_SOLID = 0;
const int PATTERN_OUTLINED = 1;
const int PATTERN_HATCHED = 2;
const float STRIPE_PERIOD = 0.16;
// The light tone beside the colour: the colour is dark enough to stand out on
// light floors, the light tone keeps the marks readable on dark floors and in shadow.
const vec3 LIGHT = vec3(1.0, 0.98, 0.94);

// Paints a layer of colour and opacity over what lies below it.
vec4 Over(vec4 below, vec3 color, float alpha) {
    float a = alpha + below.a * (1.0 - alpha);
    vec3 rgb = (color * alpha + below.rgb * below.a * (1.0 - alpha)) / max(a, 1e-5);
    return vec4(rgb, a);
}

void main() {
    float shortest = min(vHalfSize.x, vHalfSize.y);
    float radius = min(shortest * 0.3, 0.08);
    float borderWidth = min(shortest * 0.25, 0.09);
    float ringWidth = borderWidth * 0.6;
    float distance = RoundedBoxDistance(vLocal, vHalfSize, radius);
    float edge = max(fwidth(distance), 1e-5);
    float coverage = clamp(0.5 - distance / edge, 0.0, 1.0);
    if (vPattern == PATTERN_SOLID) {
        fragColor = vec4(vColor.rgb, vColor.a * coverage);
        return;
    }
    float border = clamp(0.5 + (distance + borderWidth) / edge, 0.0, 1.0);
    float ring = clamp(0.5 + (distance + borderWidth + ringWidth) / edge, 0.0, 1.0);

    vec4 paint = vec4(vColor.rgb, 0.28);
    if (vPattern == PATTERN_HATCHED) {
        // Stripes of the colour and of the light tone, antialiased across their edges.
        float phase = fract((vLocal.x + vLocal.y) / STRIPE_PERIOD);
        float stripeEdge = max(fwidth((vLocal.x + vLocal.y) / STRIPE_PERIOD), 1e-5);
        float stripe = clamp((abs(phase - 0.5) - 0.25) / stripeEdge + 0.5, 0.0, 1.0);
        paint = vec4(mix(LIGHT, vColor.rgb, stripe), mix(0.55, 0.95, stripe));
    }
    paint = Over(paint, LIGHT, 0.9 * ring);
    paint = Over(paint, vColor.rgb, border);
    fragColor = vec4(paint.rgb, paint.a * vColor.a * coverage);
}
)";
// The precision line comes first because GLSL ES fragment shaders have no default precision for
// floats, and the distance function must be declared before the main that calls it.
constexpr auto SPRITE_FRAGMENT_TEXT =
    Join("#version 300 es\nprecision highp float;\n", ROUNDED_BOX_DISTANCE, SPRITE_FRAGMENT_BODY);
const std::string_view SPRITE_FRAGMENT = View(SPRITE_FRAGMENT_TEXT);

// Maps pixels to clip space: on an 800 by 600 screen (0, 0) becomes (-1, -1), (400, 300) the
// centre and (800, 600) becomes (1, 1). Y is not flipped, so it grows upwards in clip space.
// uScreenSize must be set and non-zero before drawing.
const std::string_view UI_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalfSize;
layout(location = 3) in vec3 aShape;
layout(location = 4) in vec4 aFill;
layout(location = 5) in vec4 aOutline;
layout(location = 6) in vec2 aUv;

uniform vec2 uScreenSize;

out vec2 vLocal;
out vec2 vHalfSize;
out vec3 vShape;
out vec4 vFill;
out vec4 vOutline;
out vec2 vUv;

void main() {
    vLocal = aLocal;
    vHalfSize = aHalfSize;
    vShape = aShape;
    vFill = aFill;
    vOutline = aOutline;
    vUv = aUv;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Coverage falls from 1 to 0 over a band as wide as the softness, centred on the edge: with
// softness 4 it is 1 at distance -2, 0.5 at 0 and 0 at 2. The floor of 0.5 keeps the division
// valid for a softness of zero. The outline lies inside the shape, and its width is tested because
// a width of zero would otherwise still give a half-strength outline at the edge.
constexpr char UI_FRAGMENT_BODY[] = R"(
in vec2 vLocal;
in vec2 vHalfSize;
in vec3 vShape; // corner radius, outline width, edge softness (pixels)
in vec4 vFill;
in vec4 vOutline;
in vec2 vUv;

uniform sampler2D uPictures;

out vec4 fragColor;

// The renderer compiles this twice: for rounded shapes, and with PICTURES for atlas pictures.
void main() {
#ifdef PICTURES
    fragColor = texture(uPictures, vUv) * vFill;
#else
    float softness = max(vShape.z, 0.5);
    float distance = RoundedBoxDistance(vLocal, vHalfSize, vShape.x);
    float coverage = clamp(0.5 - distance / softness, 0.0, 1.0);
    float outline = vShape.y > 0.0 ? clamp(0.5 + (distance + vShape.y) / softness, 0.0, 1.0) : 0.0;
    vec4 color = mix(vFill, vOutline, outline);
    fragColor = vec4(color.rgb, color.a * coverage);
#endif
}
)";
constexpr auto UI_FRAGMENT_TEXT =
    Join("#version 300 es\nprecision highp float;\n", ROUNDED_BOX_DISTANCE, UI_FRAGMENT_BODY);
const std::string_view UI_FRAGMENT = View(UI_FRAGMENT_TEXT);

// Uses the same pixel mapping as UI_VERTEX, so text lines up with the shapes when both get the
// same screen size; change the two together.
const std::string_view TEXT_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in float aOutlineEdge;

uniform vec2 uScreenSize;

out vec2 vUv;
out vec4 vColor;
out vec4 vOutlineColor;
out float vOutlineEdge;

void main() {
    vUv = aUv;
    vColor = aColor;
    vOutlineColor = aOutlineColor;
    vOutlineEdge = aOutlineEdge;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The stored distance grows towards the inside of a glyph, with its edge at 0.5. For an outline
// edge of 0.3 and a width of 0.05, a sample of 0.4 has fill 0 and outer 1, so it shows the outline
// colour, and 0.6 shows the text colour; a lower edge value means a thicker outline. The floor on
// width matters where the distance is flat, since smoothstep is undefined when its two edges are
// equal.
const std::string_view TEXT_FRAGMENT = R"(#version 300 es
precision highp float;

in vec2 vUv;
in vec4 vColor;
in vec4 vOutlineColor;
in float vOutlineEdge; // distance value of the outline's outer edge; 0.5 when there is none

uniform sampler2D uFontAtlas;

out vec4 fragColor;

void main() {
    float distance = texture(uFontAtlas, vUv).r;
    float width = max(fwidth(distance) * 0.5, 1e-4);
    float fill = smoothstep(0.5 - width, 0.5 + width, distance);
    float outer = smoothstep(vOutlineEdge - width, vOutlineEdge + width, distance);
    vec4 color = mix(vOutlineColor, vColor, fill);
    fragColor = vec4(color.rgb, color.a * outer);
}
)";

// Depth from the light for the shadow map, and from the camera for the depth
// that faded meshes lay down before their colour. The position is worked out
// exactly as the lit shaders do and declared invariant, so both passes of a
// faded mesh land on the same depth.
const std::string_view SHADOW_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;

uniform mat4 uViewProjection;

invariant gl_Position;

void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// A GLES 3.0 program does not link without a fragment stage, so an empty main is supplied; depth
// comes from the rasterised position.
const std::string_view SHADOW_FRAGMENT = R"(#version 300 es
precision mediump float;
void main() {}
)";

} // namespace furnish::ShaderSources
