#pragma once

// Shaders as the scene side sees them: a fixed set of names that content and
// game code look up ("StandartGlow" for solid lit meshes, "StandartGlowAlpha"
// for translucent ones, "Sprite" for world quads, "UI" for widgets). The GL
// side compiles the program behind each name; a Shader pointer from Find is a
// handle that stays valid for the whole run and compares by identity.
//
// Global floats are values every shader can read ("_AlphaGlobal",
// "_ObjectAlpha"). Names map to small ids once per process, so the per-frame
// writes of the game and the per-frame reads of the renderer are array lookups.

#include <span>
#include <string>
#include <string_view>

namespace furnish {

class Shader {
public:
    // Handles are pointers to the table's entries, so entries are never copied.
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // The shader of that name, or null when there is none; the caller reports it, naming where the
    // name came from.
    static const Shader* Find(std::string_view name);
    // Every known shader, in a fixed order.
    static std::span<const Shader> All();
    // The name content refers to it by.
    std::string_view Name() const { return _name; }

    // The process-wide id of a property name; the same name always gives the same id.
    static int PropertyToId(std::string_view name);
    // The name behind an id from PropertyToId.
    static const std::string& PropertyName(int id);
    // Number of ids handed out so far; ids run from 0 to this count minus one.
    static int PropertyCount();

    // Sets a global float by name.
    static void SetGlobalFloat(std::string_view name, float value);
    // Sets a global float by id.
    static void SetGlobalFloat(int id, float value);
    // Reads a global float by name; 0 when it was never set.
    static float GetGlobalFloat(std::string_view name);
    // Reads a global float by id; 0 when it was never set.
    static float GetGlobalFloat(int id);
    // Whether the global float was set since start-up (or the last reset).
    static bool HasGlobalFloat(int id);
    // Forgets every global float value; ids stay (tests, engine restart).
    static void ResetGlobalFloats();

private:
    friend struct ShaderTable;
    // Only the table of known shaders makes entries.
    constexpr explicit Shader(std::string_view name) : _name(name) {}
    std::string_view _name; // points at a literal of the table
};

} // namespace furnish
