/*
 * Creates and copies materials and keeps their float properties in a small list searched by id.
 * The overloads that take a name convert it with Shader::PropertyToId and pass it on, so both
 * forms reach the same entry.
 */
#include "engine/graphics/Material.h"

#include "engine/core/Log.h"
#include "engine/graphics/Shader.h"

#include <algorithm>

namespace furnish {

Material::Material(std::string name, const Shader* shader)
    : _name(std::move(name)), _shader(shader ? shader : Shader::Find("StandartGlow")) {}

MaterialPtr Material::Create(std::string name, const Shader* shader) {
    return std::make_shared<Material>(std::move(name), shader);
}

MaterialPtr Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->_name = _name + " (Instance)";
    // The copy constructor copied the owner too; without this reset the clone would still carry
    // the original's renderer.
    copy->_ownerRenderer = {};
    return copy;
}

void Material::SetShader(const Shader* shader) {
    if (!shader) {
        Log::Warning("material '{}': null shader refused, it keeps '{}'", _name, _shader->Name());
        return;
    }
    _shader = shader;
}

void Material::SetFloat(std::string_view name, float value) {
    SetFloat(Shader::PropertyToId(name), value);
}

// Updating in place keeps one entry per id and preserves the order of first setting.
void Material::SetFloat(int id, float value) {
    for (FloatProperty& property : _floats) {
        if (property.id == id) {
            property.value = value;
            return;
        }
    }
    _floats.push_back({id, value});
}

float Material::GetFloat(std::string_view name) const {
    return GetFloat(Shader::PropertyToId(name));
}

float Material::GetFloat(int id) const {
    for (const FloatProperty& property : _floats) {
        if (property.id == id) {
            return property.value;
        }
    }
    // A stored 0 looks the same as a missing property; HasFloat tells them apart.
    return 0.0f;
}

bool Material::HasFloat(int id) const {
    return std::any_of(_floats.begin(), _floats.end(), [id](const FloatProperty& p) { return p.id == id; });
}

} // namespace furnish
