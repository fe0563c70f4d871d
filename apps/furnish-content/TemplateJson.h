#pragma once

// Small builders for the pieces every generated template repeats: vectors,
// components and visible parts made of one built-in mesh.

#include <nlohmann/json.hpp>

#include <array>
#include <string>

namespace furnish {

using Triple = std::array<double, 3>;

class TemplateJson {
public:
    // [x, y, z], rounded to the written precision.
    static nlohmann::ordered_json Vector(const Triple& value);
    // {"type": type}.
    static nlohmann::ordered_json Component(const std::string& type);
    // A box collider with its centre and size in the object's local space.
    static nlohmann::ordered_json Collider(const Triple& center, const Triple& size, bool isTrigger = false);
    // An object drawn with one built-in mesh and one material, sized by its scale (the meshes are unit size).
    static nlohmann::ordered_json MeshPart(const std::string& name, const std::string& mesh,
                                           const std::string& material, const Triple& position,
                                           const Triple& size, const Triple& rotation = {0, 0, 0});
    // An instance of a template under a name at a local position.
    static nlohmann::ordered_json Instance(const std::string& templateName, const std::string& name,
                                           const Triple& position);
    // "Cell_03_07": the zero-padded column and row of a grid cell.
    static std::string CellName(int column, int row);
};

} // namespace furnish
