/*
 * Builds the JSON objects that template files are put together from. Component is the base that
 * Collider and MeshPart extend with their own members, and positions, sizes and rotations go
 * through Vector, so they are all rounded alike. The ordered JSON type keeps members in the order
 * they are assigned, so moving an assignment changes the written output.
 */
#include "apps/furnish-content/TemplateJson.h"

#include "apps/furnish-content/JsonWriter.h"

#include <fmt/format.h>

namespace furnish {

nlohmann::ordered_json TemplateJson::Vector(const Triple& value) {
    return nlohmann::ordered_json::array(
        {JsonWriter::Round(value[0]), JsonWriter::Round(value[1]), JsonWriter::Round(value[2])});
}

nlohmann::ordered_json TemplateJson::Component(const std::string& type) {
    nlohmann::ordered_json component = nlohmann::ordered_json::object();
    component["type"] = type;
    return component;
}

nlohmann::ordered_json TemplateJson::Collider(const Triple& center, const Triple& size, bool isTrigger) {
    nlohmann::ordered_json collider = Component("BoxCollider");
    collider["center"] = Vector(center);
    collider["size"] = Vector(size);
    // Written only for triggers; a solid collider simply has no such member.
    if (isTrigger) {
        collider["isTrigger"] = true;
    }
    return collider;
}

nlohmann::ordered_json TemplateJson::MeshPart(const std::string& name, const std::string& mesh,
                                              const std::string& material, const Triple& position,
                                              const Triple& size, const Triple& rotation) {
    nlohmann::ordered_json part = nlohmann::ordered_json::object();
    part["name"] = name;
    part["position"] = Vector(position);
    // A rotation of exactly zero on all three axes is left out, which keeps unrotated parts
    // shorter.
    if (rotation != Triple{0, 0, 0}) {
        part["rotation"] = Vector(rotation);
    }
    part["scale"] = Vector(size);
    nlohmann::ordered_json renderer = Component("MeshRenderer");
    renderer["mesh"] = mesh;
    renderer["materials"] = nlohmann::ordered_json::array({material});
    part["components"] = nlohmann::ordered_json::array({renderer});
    return part;
}

nlohmann::ordered_json TemplateJson::Instance(const std::string& templateName, const std::string& name,
                                              const Triple& position) {
    nlohmann::ordered_json instance = nlohmann::ordered_json::object();
    instance["template"] = templateName;
    instance["name"] = name;
    instance["position"] = Vector(position);
    return instance;
}

// Two digits are a minimum width, not a limit: column 3 gives "03", while column 100 would give
// "100".
std::string TemplateJson::CellName(int column, int row) {
    return fmt::format("Cell_{:02}_{:02}", column, row);
}

} // namespace furnish
