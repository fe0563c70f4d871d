/*
 * Keeps a CPU mesh's bounds in step with its vertices, and merges one mesh into another by copying
 * shifted vertices and renumbering indices.
 */
#include "engine/render/MeshData.h"

namespace furnish {

void MeshData::UpdateBounds() {
    if (vertices.empty()) {
        bounds = AxisBox{};
        return;
    }
    Vec3 minimum = vertices.front().position;
    Vec3 maximum = minimum;
    for (const MeshVertex& vertex : vertices) {
        minimum = glm::min(minimum, vertex.position);
        maximum = glm::max(maximum, vertex.position);
    }
    bounds = AxisBox::FromMinMax(minimum, maximum);
}

void MeshData::Append(const MeshData& other, Vec3 offset) {
    // Taken before the loop grows the array: with 24 vertices already here, the other mesh's index
    // 0 becomes 24.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (MeshVertex vertex : other.vertices) {
        vertex.position += offset;
        vertices.push_back(vertex);
    }
    for (std::uint32_t index : other.indices) {
        indices.push_back(base + index);
    }
    // Two shapes side by side may hide each other.
    convex = false;
    UpdateBounds();
}

} // namespace furnish
