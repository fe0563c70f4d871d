#pragma once

// Global float values that every shader can read by name ("_AlphaGlobal",
// "_ObjectAlpha"). Names map to small integer ids once per process, like a
// property id, so the per-frame writes of the game and the per-frame reads of
// the renderer are array lookups. A value that was never set reads as the
// shader table's default for that name, or 0.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class GlobalShaderValues {
public:
    // The process-wide id of a global's name; the same name always gives the same id.
    static int PropertyToId(std::string_view name);
    // The name behind an id from PropertyToId.
    static const std::string& NameOf(int id);

    // Sets a global by name.
    void SetGlobalFloat(std::string_view name, float value);
    // Sets a global by id.
    void SetGlobalFloat(int id, float value);
    // Reads a global by name.
    float GetGlobalFloat(std::string_view name) const;
    // Reads a global by id.
    float GetGlobalFloat(int id) const;

private:
    static float DefaultOf(int id);
    std::vector<float> _values;
    std::vector<bool> _isSet;
};

} // namespace furnish
