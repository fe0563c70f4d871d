/*
 * Keeps the shader table and the lookups over it. A ShaderId is a position in that table: Find
 * scans the names for one, Get indexes with it and All exposes the entries in the same order, so
 * an array built by walking All can be indexed by id. The data is constant and the functions hold
 * no state, so no call has to come before another.
 */
#include "engine/render/ShaderLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/ShaderSources.h"

#include <array>
#include <cassert>

namespace furnish {

namespace {

// The order is part of the contract: Solid and Translucent return the fixed positions 0 and 1, and
// a default ShaderId is 0, so the first two entries must keep their places.
const std::array<ShaderDefinition, 6> SHADERS{{
    {"StandartGlow", ShaderKind::LitOpaque, ShaderSources::LIT_OPAQUE_VERTEX, ShaderSources::LIT_FRAGMENT},
    {"StandartGlowAlpha", ShaderKind::LitTranslucent, ShaderSources::LIT_TRANSLUCENT_VERTEX,
     ShaderSources::LIT_FRAGMENT},
    {"Sprite", ShaderKind::Sprite, ShaderSources::SPRITE_VERTEX, ShaderSources::SPRITE_FRAGMENT},
    {"UI", ShaderKind::UserInterface, ShaderSources::UI_VERTEX, ShaderSources::UI_FRAGMENT},
    {"Text", ShaderKind::Text, ShaderSources::TEXT_VERTEX, ShaderSources::TEXT_FRAGMENT},
    {"ShadowDepth", ShaderKind::ShadowDepth, ShaderSources::SHADOW_VERTEX, ShaderSources::SHADOW_FRAGMENT},
}};

// Before the game sets them, translucent meshes are fully opaque and carry no extra glow.
const std::array<GlobalShaderDefault, 2> GLOBAL_DEFAULTS{{
    {"_AlphaGlobal", 0.0f},
    {"_ObjectAlpha", 1.0f},
}};

} // namespace

bool ShaderLibrary::Find(std::string_view name, ShaderId& found) {
    for (std::size_t i = 0; i < SHADERS.size(); ++i) {
        if (SHADERS[i].name == name) {
            found = ShaderId{static_cast<std::uint8_t>(i)};
            return true;
        }
    }
    // A miss leaves found as the caller passed it.
    return false;
}

ShaderId ShaderLibrary::FindOrDefault(std::string_view name) {
    ShaderId found;
    if (!Find(name, found)) {
        Log::Warning("shader \"{}\" does not exist; using \"StandartGlow\"", name);
        return Solid();
    }
    return found;
}

const ShaderDefinition& ShaderLibrary::Get(ShaderId id) {
    assert(id.index < SHADERS.size());
    return SHADERS[id.index];
}

std::span<const ShaderDefinition> ShaderLibrary::All() {
    return SHADERS;
}

ShaderId ShaderLibrary::Solid() {
    return ShaderId{0};
}

ShaderId ShaderLibrary::Translucent() {
    return ShaderId{1};
}

std::span<const GlobalShaderDefault> ShaderLibrary::GlobalDefaults() {
    return GLOBAL_DEFAULTS;
}

} // namespace furnish
