#pragma once

// How a surface looks: a shader, a colour and named float properties. A
// material is an asset shared by every renderer that uses it and is held
// through shared_ptr, so a renderer, a library or a caller can keep it alive
// without anyone dangling. Changing a shared material changes every renderer
// that uses it; Clone makes a copy that one renderer can change alone.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class Shader;
class Material;

// The owning handle every holder of a material uses.
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    // One float property, keyed by its id from Shader::PropertyToId.
    struct FloatProperty {
        int id = 0;         // from Shader::PropertyToId
        float value = 0.0f; // the property's value
    };

    // A material with the shader, or "StandartGlow" when the shader is null.
    explicit Material(std::string name, const Shader* shader = nullptr);
    // Makes a shared material.
    static MaterialPtr Create(std::string name, const Shader* shader = nullptr);
    // A copy with its own identity, named "<name> (Instance)", that belongs to no renderer.
    MaterialPtr Clone() const;

    // The asset name.
    const std::string& Name() const { return _name; }
    // Renames the material (a library keeps the name it was added under).
    void SetName(std::string name) { _name = std::move(name); }

    // The shader; never null.
    const Shader* GetShader() const { return _shader; }
    // Changes the shader; a null shader is refused with a logged warning and the old one stays.
    void SetShader(const Shader* shader);

    // The base colour.
    Color GetColor() const { return _color; }
    // Changes the base colour.
    void SetColor(Color color) { _color = color; }

    // Sets a float property by name.
    void SetFloat(std::string_view name, float value);
    // Sets a float property by id.
    void SetFloat(int id, float value);
    // A float property by name; 0 when the material has none of that name.
    float GetFloat(std::string_view name) const;
    // A float property by id; 0 when the material has none of that id.
    float GetFloat(int id) const;
    // Whether the material carries the property.
    bool HasFloat(int id) const;
    // Every float property, in the order they were first set (for the renderer).
    std::span<const FloatProperty> Floats() const { return _floats; }

private:
    friend class RendererComponent;

    std::string _name;
    const Shader* _shader = nullptr;    // never null after construction
    Color _color;                       // white unless set
    std::vector<FloatProperty> _floats; // few entries, searched in order
    ObjectId _ownerRenderer;            // the renderer that made this copy for itself; none for assets
};

} // namespace furnish
