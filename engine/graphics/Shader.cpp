/*
 * Looks up shader handles in a fixed table and keeps the global floats in three parallel vectors
 * indexed by property id. PropertyToId is the one place where those vectors grow, and it extends
 * all three together. The overloads that take a name turn it into an id first and then call the id
 * overloads, which need no string search.
 */
#include "engine/graphics/Shader.h"

#include <array>
#include <cassert>
#include <vector>

namespace furnish {

// The known shaders; a friend so it can build entries with the private constructor.
struct ShaderTable {
    static const std::array<Shader, 4>& Entries() {
        // Shader cannot be copied, so the entries are constructed directly in the array; they stay
        // there, which keeps handle addresses valid.
        static const std::array<Shader, 4> entries{Shader("StandartGlow"), Shader("StandartGlowAlpha"),
                                                   Shader("Sprite"), Shader("UI")};
        return entries;
    }
};

namespace {
struct GlobalFloats {
    std::vector<std::string> names;
    std::vector<float> values;
    std::vector<bool> isSet;
};
GlobalFloats& Globals() {
    static GlobalFloats globals;
    return globals;
}
std::size_t CheckedIndex(int id) {
    assert(id >= 0 && id < Shader::PropertyCount() && "not an id from Shader::PropertyToId");
    return static_cast<std::size_t>(id);
}
} // namespace

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& shader : ShaderTable::Entries()) {
        if (shader._name == name) {
            return &shader;
        }
    }
    return nullptr;
}

std::span<const Shader> Shader::All() {
    return ShaderTable::Entries();
}

int Shader::PropertyToId(std::string_view name) {
    GlobalFloats& globals = Globals();
    // This is a linear scan, so per-frame callers do better to keep the id. An id is the name's
    // index, and names are never removed or reordered.
    for (std::size_t i = 0; i < globals.names.size(); ++i) {
        if (globals.names[i] == name) {
            return static_cast<int>(i);
        }
    }
    globals.names.emplace_back(name);
    globals.values.push_back(0.0f);
    globals.isSet.push_back(false);
    return static_cast<int>(globals.names.size() - 1);
}

// The reference points into the names vector; a later PropertyToId that adds a name can reallocate
// it.
const std::string& Shader::PropertyName(int id) {
    return Globals().names[CheckedIndex(id)];
}

int Shader::PropertyCount() {
    return static_cast<int>(Globals().names.size());
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
    SetGlobalFloat(PropertyToId(name), value);
}

void Shader::SetGlobalFloat(int id, float value) {
    const std::size_t index = CheckedIndex(id);
    Globals().values[index] = value;
    Globals().isSet[index] = true;
}

float Shader::GetGlobalFloat(std::string_view name) {
    // Reading an unknown name registers it too: it receives an id and the value 0, while
    // HasGlobalFloat stays false for it.
    return GetGlobalFloat(PropertyToId(name));
}

float Shader::GetGlobalFloat(int id) {
    return Globals().values[CheckedIndex(id)];
}

bool Shader::HasGlobalFloat(int id) {
    return Globals().isSet[CheckedIndex(id)];
}

void Shader::ResetGlobalFloats() {
    GlobalFloats& globals = Globals();
    // Assigning the same number of elements clears the values but keeps the sizes, so ids held by
    // callers still index correctly.
    globals.values.assign(globals.values.size(), 0.0f);
    globals.isSet.assign(globals.isSet.size(), false);
}

} // namespace furnish
