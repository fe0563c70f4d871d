/*
 * Keeps one constant table of built-in meshes, each a name with its local box, and answers lookups
 * by scanning it. The table is built on first use and not changed afterwards, so the pointers and
 * spans handed out stay valid.
 */
#include "engine/graphics/MeshShapes.h"

#include <array>

namespace furnish {

namespace {
const std::array<Mesh, 9>& Table() {
    // Each box is a centre and half extents, so 0.5 reaches from -0.5 to 0.5, one unit; a zero
    // extent makes the shape flat along that axis.
    static const std::array<Mesh, 9> table{{
        {"Cube", AxisBox{Vec3(0.0f), Vec3(0.5f)}},
        {"RoundedCube", AxisBox{Vec3(0.0f), Vec3(0.5f)}},
        {"Sphere", AxisBox{Vec3(0.0f), Vec3(0.5f)}},
        {"Cylinder", AxisBox{Vec3(0.0f), Vec3(0.5f)}},
        {"Plane", AxisBox{Vec3(0.0f), Vec3(0.5f, 0.0f, 0.5f)}},
        {"Quad", AxisBox{Vec3(0.0f), Vec3(0.5f, 0.5f, 0.0f)}},
        {"Cone", AxisBox{Vec3(0.0f), Vec3(0.5f)}},
        {"Vase", AxisBox{Vec3(0.0f), Vec3(0.5f)}},
        {"Bowl", AxisBox{Vec3(0.0f), Vec3(0.5f)}},
    }};
    return table;
}
} // namespace

const Mesh* MeshShapes::Find(std::string_view name) {
    for (const Mesh& mesh : Table()) {
        if (mesh.name == name) {
            return &mesh;
        }
    }
    return nullptr;
}

std::span<const Mesh> MeshShapes::All() {
    return Table();
}

} // namespace furnish
