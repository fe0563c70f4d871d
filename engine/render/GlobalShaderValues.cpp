/*
 * Keeps float values in arrays indexed by small ids, with one name table shared by the whole
 * process and separate values per object. Access by name first turns the name into an id, then
 * takes the id path.
 */
#include "engine/render/GlobalShaderValues.h"

#include "engine/render/ShaderLibrary.h"

#include <cassert>

namespace furnish {

namespace {
std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}
} // namespace

// Searches linearly and registers an unknown name at the end, so even a read by name can add an
// entry. Entries are never removed, which keeps ids stable.
int GlobalShaderValues::PropertyToId(std::string_view name) {
    std::vector<std::string>& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    names.emplace_back(name);
    return static_cast<int>(names.size() - 1);
}

const std::string& GlobalShaderValues::NameOf(int id) {
    assert(id >= 0 && static_cast<std::size_t>(id) < Names().size());
    // The reference points into the table, and registering a new name may invalidate it.
    return Names()[static_cast<std::size_t>(id)];
}

void GlobalShaderValues::SetGlobalFloat(std::string_view name, float value) {
    SetGlobalFloat(PropertyToId(name), value);
}

void GlobalShaderValues::SetGlobalFloat(int id, float value) {
    assert(id >= 0);
    const auto index = static_cast<std::size_t>(id);
    // Setting id 5 on an empty object grows both arrays to 6; ids 0 to 4 stay marked unset and
    // still read as their defaults.
    if (index >= _values.size()) {
        _values.resize(index + 1, 0.0f);
        _isSet.resize(index + 1, false);
    }
    _values[index] = value;
    _isSet[index] = true;
}

float GlobalShaderValues::GetGlobalFloat(std::string_view name) const {
    return GetGlobalFloat(PropertyToId(name));
}

float GlobalShaderValues::GetGlobalFloat(int id) const {
    assert(id >= 0);
    const auto index = static_cast<std::size_t>(id);
    if (index < _values.size() && _isSet[index]) {
        return _values[index];
    }
    return DefaultOf(id);
}

float GlobalShaderValues::DefaultOf(int id) {
    const std::string& name = NameOf(id);
    for (const GlobalShaderDefault& entry : ShaderLibrary::GlobalDefaults()) {
        if (entry.name == name) {
            return entry.value;
        }
    }
    return 0.0f;
}

} // namespace furnish
