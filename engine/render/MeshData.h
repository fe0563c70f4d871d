#pragma once

// A triangle mesh on the CPU side: what the generators produce, what the mesh
// library holds and what the renderer uploads. Triangles wind so that
// cross(b - a, c - a) points the way the face looks (outward).

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace furnish {

// One vertex: position and unit normal, in the mesh's own space.
struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
};

// Vertices, triangle indices (three per triangle) and the bounds of the vertices.
struct MeshData {
    std::vector<MeshVertex> vertices;   // shared by the triangles
    std::vector<std::uint32_t> indices; // three per triangle
    AxisBox bounds;                     // of the vertices, kept up to date by the generators
    bool convex = false;                // no two front faces overlap on screen, from any view

    // Number of triangles.
    std::size_t TriangleCount() const { return indices.size() / 3; }
    // Recomputes bounds from the vertices (an empty mesh gets an empty box at the origin).
    void UpdateBounds();
    // Appends another mesh, moved by the offset, and updates the bounds.
    void Append(const MeshData& other, Vec3 offset);
};

} // namespace furnish
