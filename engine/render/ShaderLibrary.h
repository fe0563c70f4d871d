#pragma once

// The engine's shaders, found by name the way content and game code refer to
// them ("StandartGlow", "StandartGlowAlpha", ...). This table is plain data:
// names, which pass a shader belongs to and its GLSL ES 3.00 sources. The
// renderer compiles every entry when it starts.

#include <cstdint>
#include <span>
#include <string_view>

namespace furnish {

// What a shader draws, which decides the pass and the vertex layout it expects.
enum class ShaderKind : std::uint8_t {
    LitOpaque,      // lit meshes in the opaque pass
    LitTranslucent, // lit meshes in the translucent pass, sorted back to front
    Sprite,         // unlit world quads
    UserInterface,  // 2D rounded rectangles and pictures
    Text,           // 2D glyphs from the signed distance atlas
    ShadowDepth,    // depth only, from the light
};

// Names an entry of the shader table; the default names "StandartGlow".
struct ShaderId {
    std::uint8_t index = 0;
    friend bool operator==(const ShaderId&, const ShaderId&) = default;
};

// One entry of the table.
struct ShaderDefinition {
    std::string_view name;           // the name content uses
    ShaderKind kind;                 // the pass and vertex layout
    std::string_view vertexSource;   // GLSL ES 3.00
    std::string_view fragmentSource; // GLSL ES 3.00
};

// A global float that shaders read, with the value used until the game sets one.
struct GlobalShaderDefault {
    std::string_view name;
    float value;
};

class ShaderLibrary {
public:
    // The shader of that name; false when there is none.
    static bool Find(std::string_view name, ShaderId& found);
    // The shader of that name, or "StandartGlow" with a logged warning when there is none.
    static ShaderId FindOrDefault(std::string_view name);
    // The entry behind an id.
    static const ShaderDefinition& Get(ShaderId id);
    // Every entry, in id order.
    static std::span<const ShaderDefinition> All();
    // The solid lit shader, "StandartGlow".
    static ShaderId Solid();
    // The translucent lit shader, "StandartGlowAlpha".
    static ShaderId Translucent();
    // The global floats the shaders declare, with their values before the game sets them.
    static std::span<const GlobalShaderDefault> GlobalDefaults();
};

} // namespace furnish
