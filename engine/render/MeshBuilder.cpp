#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>

namespace furnish {

namespace {

// A face's frame: its outward normal and two in-plane axes with cross(u, v) == normal.
struct FaceFrame {
    Vec3 normal;
    Vec3 u;
    Vec3 v;
};

constexpr std::array<FaceFrame, 6> BOX_FACES{{
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
}};

// Appends the two triangles of the quad a, b, c, d (given counter-clockwise as seen from the front).
void AddQuad(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// Appends a flat grid centred on `center`, spanning halfU along u and halfV along v.
void AddFlatGrid(MeshData& mesh, const FaceFrame& frame, Vec3 center, float halfU, float halfV, int cellsU,
                 int cellsV) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int j = 0; j <= cellsV; ++j) {
        for (int i = 0; i <= cellsU; ++i) {
            const float s = -halfU + 2.0f * halfU * static_cast<float>(i) / static_cast<float>(cellsU);
            const float t = -halfV + 2.0f * halfV * static_cast<float>(j) / static_cast<float>(cellsV);
            mesh.vertices.push_back({center + frame.u * s + frame.v * t, frame.normal});
        }
    }
    const auto rowLength = static_cast<std::uint32_t>(cellsU + 1);
    for (int j = 0; j < cellsV; ++j) {
        for (int i = 0; i < cellsU; ++i) {
            const std::uint32_t corner =
                base + static_cast<std::uint32_t>(j) * rowLength + static_cast<std::uint32_t>(i);
            AddQuad(mesh, corner, corner + 1, corner + 1 + rowLength, corner + rowLength);
        }
    }
}

// Grid coordinates along one axis of a rounded box face: the bevel band on each
// side is sampled so that the projected points step evenly in angle.
std::vector<float> BevelCoordinates(float half, float radius, int segments) {
    std::vector<float> coordinates;
    const float inner = half - radius;
    for (int k = 0; k <= segments; ++k) {
        const float angle =
            std::numbers::pi_v<float> * 0.25f * (1.0f - static_cast<float>(k) / static_cast<float>(segments));
        coordinates.push_back(-inner - radius * std::tan(angle));
    }
    for (int k = segments; k >= 0; --k) {
        const float angle =
            std::numbers::pi_v<float> * 0.25f * (1.0f - static_cast<float>(k) / static_cast<float>(segments));
        const float value = inner + radius * std::tan(angle);
        // When the radius fills the side the two inner samples meet; keep one.
        if (value - coordinates.back() > 1e-6f) {
            coordinates.push_back(value);
        }
    }
    return coordinates;
}

float Component(Vec3 vector, Vec3 axis) {
    return std::abs(glm::dot(vector, axis));
}

} // namespace

MeshData MeshBuilder::Box(Vec3 size) {
    MeshData mesh;
    mesh.vertices.reserve(24);
    mesh.indices.reserve(36);
    const Vec3 half = size * 0.5f;
    for (const FaceFrame& frame : BOX_FACES) {
        AddFlatGrid(mesh, frame, frame.normal * Component(half, frame.normal), Component(half, frame.u),
                    Component(half, frame.v), 1, 1);
    }
    mesh.UpdateBounds();
    return mesh;
}

MeshData MeshBuilder::RoundedBox(Vec3 size, float radius, int bevelSegments) {
    assert(bevelSegments >= 1);
    const Vec3 half = size * 0.5f;
    radius = std::min(radius, std::min(half.x, std::min(half.y, half.z)));
    if (radius <= 1e-5f) {
        return Box(size);
    }
    const Vec3 inner = half - Vec3(radius);
    MeshData mesh;
    for (const FaceFrame& frame : BOX_FACES) {
        const std::vector<float> coordinatesU =
            BevelCoordinates(Component(half, frame.u), radius, bevelSegments);
        const std::vector<float> coordinatesV =
            BevelCoordinates(Component(half, frame.v), radius, bevelSegments);
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        const Vec3 faceCenter = frame.normal * Component(half, frame.normal);
        for (float t : coordinatesV) {
            for (float s : coordinatesU) {
                // Project the flat face point onto the rounded surface: the nearest
                // point of the inner box plus the radius along the way out.
                const Vec3 flat = faceCenter + frame.u * s + frame.v * t;
                const Vec3 core = glm::clamp(flat, -inner, inner);
                const Vec3 normal = glm::normalize(flat - core);
                mesh.vertices.push_back({core + normal * radius, normal});
            }
        }
        const auto rowLength = static_cast<std::uint32_t>(coordinatesU.size());
        for (std::uint32_t j = 0; j + 1 < coordinatesV.size(); ++j) {
            for (std::uint32_t i = 0; i + 1 < rowLength; ++i) {
                const std::uint32_t corner = base + j * rowLength + i;
                AddQuad(mesh, corner, corner + 1, corner + 1 + rowLength, corner + rowLength);
            }
        }
    }
    mesh.UpdateBounds();
    return mesh;
}

MeshData MeshBuilder::ChamferedBox(Vec3 size, float chamfer) {
    const Vec3 half = size * 0.5f;
    chamfer = std::clamp(chamfer, 0.0f, std::min(half.x, std::min(half.y, half.z)));
    const Vec3 inner = half - Vec3(chamfer);
    MeshData mesh;
    mesh.vertices.reserve(24);
    mesh.indices.reserve(44 * 3);
    // Vertex (axis, side, first, second): on the face across `axis` at `side`, at the
    // corner of its flat part given by the signs along the two other axes, in order.
    const auto vertex = [](int axis, int side, int first, int second) {
        return static_cast<std::uint32_t>(((axis * 2 + side) * 2 + first) * 2 + second);
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            for (int first = 0; first < 2; ++first) {
                for (int second = 0; second < 2; ++second) {
                    const int other[2] = {(axis + 1) % 3, (axis + 2) % 3};
                    Vec3 position;
                    Vec3 normal(0.0f);
                    position[axis] = side != 0 ? half[axis] : -half[axis];
                    normal[axis] = side != 0 ? 1.0f : -1.0f;
                    position[other[0]] = first != 0 ? inner[other[0]] : -inner[other[0]];
                    position[other[1]] = second != 0 ? inner[other[1]] : -inner[other[1]];
                    mesh.vertices.push_back({position, normal});
                }
            }
        }
    }
    // The shape is convex around the origin, so a triangle faces outward when its
    // normal points away from the origin; a zero-width chamfer leaves flat slivers out.
    const auto triangle = [&mesh](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 pa = mesh.vertices[a].position;
        const Vec3 facing = glm::cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa);
        if (glm::dot(facing, facing) < 1e-12f) {
            return;
        }
        if (glm::dot(facing, pa + mesh.vertices[b].position + mesh.vertices[c].position) < 0.0f) {
            std::swap(b, c);
        }
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    };
    const auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            quad(vertex(axis, side, 0, 0), vertex(axis, side, 1, 0), vertex(axis, side, 1, 1),
                 vertex(axis, side, 0, 1));
        }
    }
    // The band along an edge joins the rims of the two faces that meet there. Face
    // `axis` lists (axis + 1) first, so the neighbour face across `next` sits in its
    // first sign, and that face lists `axis` as its second.
    for (int axis = 0; axis < 3; ++axis) {
        const int next = (axis + 1) % 3;
        for (int side = 0; side < 2; ++side) {
            for (int nextSide = 0; nextSide < 2; ++nextSide) {
                quad(vertex(axis, side, nextSide, 0), vertex(axis, side, nextSide, 1),
                     vertex(next, nextSide, 1, side), vertex(next, nextSide, 0, side));
            }
        }
    }
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            for (int z = 0; z < 2; ++z) {
                triangle(vertex(0, x, y, z), vertex(1, y, z, x), vertex(2, z, x, y));
            }
        }
    }
    mesh.UpdateBounds();
    return mesh;
}

MeshData MeshBuilder::Cylinder(float radius, float height, int segments) {
    assert(segments >= 3);
    MeshData mesh;
    const float halfHeight = height * 0.5f;
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    // Sides: one column of two vertices per step, the seam duplicated so normals stay smooth.
    for (std::uint32_t i = 0; i < columns; ++i) {
        const float angle =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 radial(std::cos(angle), 0.0f, std::sin(angle));
        mesh.vertices.push_back({radial * radius + Vec3(0, -halfHeight, 0), radial});
        mesh.vertices.push_back({radial * radius + Vec3(0, halfHeight, 0), radial});
    }
    for (std::uint32_t i = 0; i + 1 < columns; ++i) {
        const std::uint32_t bottom = i * 2;
        AddQuad(mesh, bottom, bottom + 1, bottom + 3, bottom + 2);
    }
    // Caps: a fan around a centre vertex, wound to face up and down.
    for (float side : {1.0f, -1.0f}) {
        const auto center = static_cast<std::uint32_t>(mesh.vertices.size());
        const Vec3 normal(0.0f, side, 0.0f);
        mesh.vertices.push_back({normal * halfHeight, normal});
        for (int i = 0; i < segments; ++i) {
            const float angle =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
            mesh.vertices.push_back(
                {Vec3(std::cos(angle) * radius, side * halfHeight, std::sin(angle) * radius), normal});
        }
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            const std::uint32_t current = center + 1 + i;
            const std::uint32_t next = center + 1 + (i + 1) % static_cast<std::uint32_t>(segments);
            if (side > 0.0f) {
                mesh.indices.insert(mesh.indices.end(), {center, next, current});
            } else {
                mesh.indices.insert(mesh.indices.end(), {center, current, next});
            }
        }
    }
    mesh.UpdateBounds();
    return mesh;
}

MeshData MeshBuilder::Lathe(const std::vector<Vec2>& profile, int segments) {
    assert(profile.size() >= 2 && segments >= 3);
    MeshData mesh;
    const auto points = static_cast<std::uint32_t>(profile.size());
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    // Each profile point's normal in the (radial, y) plane: the mean of its segments' outward normals.
    std::vector<Vec2> normals(points, Vec2(0.0f));
    for (std::uint32_t p = 0; p + 1 < points; ++p) {
        const Vec2 along = profile[p + 1] - profile[p];
        const Vec2 outward = glm::normalize(Vec2(along.y, -along.x));
        normals[p] += outward;
        normals[p + 1] += outward;
    }
    for (std::uint32_t i = 0; i < columns; ++i) {
        const float angle =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 radial(std::cos(angle), 0.0f, std::sin(angle));
        for (std::uint32_t p = 0; p < points; ++p) {
            const Vec2 normal = glm::normalize(normals[p]);
            mesh.vertices.push_back({radial * profile[p].x + Vec3(0, profile[p].y, 0),
                                     glm::normalize(radial * normal.x + Vec3(0, normal.y, 0))});
        }
    }
    for (std::uint32_t i = 0; i + 1 < columns; ++i) {
        for (std::uint32_t p = 0; p + 1 < points; ++p) {
            const std::uint32_t lower = i * points + p;
            const std::uint32_t upper = lower + 1;
            // A point on the axis is shared by both columns: its quad is one triangle.
            if (profile[p + 1].x <= 0.0f) {
                mesh.indices.insert(mesh.indices.end(), {lower, upper, lower + points});
            } else if (profile[p].x <= 0.0f) {
                mesh.indices.insert(mesh.indices.end(), {lower, upper + points, lower + points});
            } else {
                AddQuad(mesh, lower, upper, upper + points, lower + points);
            }
        }
    }
    // Caps: a fan around a centre vertex at each end that has a radius, wound to face out.
    for (const bool top : {false, true}) {
        const Vec2 end = top ? profile.back() : profile.front();
        if (end.x <= 0.0f) {
            continue;
        }
        const float side = top ? 1.0f : -1.0f;
        const auto center = static_cast<std::uint32_t>(mesh.vertices.size());
        const Vec3 normal(0.0f, side, 0.0f);
        mesh.vertices.push_back({Vec3(0.0f, end.y, 0.0f), normal});
        for (int i = 0; i < segments; ++i) {
            const float angle =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
            mesh.vertices.push_back({Vec3(std::cos(angle) * end.x, end.y, std::sin(angle) * end.x), normal});
        }
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            const std::uint32_t current = center + 1 + i;
            const std::uint32_t next = center + 1 + (i + 1) % static_cast<std::uint32_t>(segments);
            if (top) {
                mesh.indices.insert(mesh.indices.end(), {center, next, current});
            } else {
                mesh.indices.insert(mesh.indices.end(), {center, current, next});
            }
        }
    }
    mesh.UpdateBounds();
    return mesh;
}

MeshData MeshBuilder::Sphere(float radius, int rings, int segments) {
    assert(rings >= 2 && segments >= 3);
    MeshData mesh;
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (int ring = 0; ring <= rings; ++ring) {
        const float polar = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
        for (std::uint32_t i = 0; i < columns; ++i) {
            const float angle =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
            // Ring 0 is the top pole; longitude runs the same way as the cylinder's.
            const Vec3 normal(std::sin(polar) * std::cos(angle), std::cos(polar),
                              std::sin(polar) * std::sin(angle));
            mesh.vertices.push_back({normal * radius, normal});
        }
    }
    for (std::uint32_t ring = 0; ring < static_cast<std::uint32_t>(rings); ++ring) {
        for (std::uint32_t i = 0; i + 1 < columns; ++i) {
            const std::uint32_t upper = ring * columns + i;
            const std::uint32_t lower = upper + columns;
            // Skip the triangles that collapse onto a pole.
            if (ring != 0) {
                mesh.indices.insert(mesh.indices.end(), {upper, upper + 1, lower + 1});
            }
            if (ring + 1 != static_cast<std::uint32_t>(rings)) {
                mesh.indices.insert(mesh.indices.end(), {upper, lower + 1, lower});
            }
        }
    }
    mesh.UpdateBounds();
    return mesh;
}

MeshData MeshBuilder::Plane(Vec2 size, int subdivisions) {
    assert(subdivisions >= 1);
    MeshData mesh;
    AddFlatGrid(mesh, BOX_FACES[2], Vec3(0.0f), size.y * 0.5f, size.x * 0.5f, subdivisions, subdivisions);
    mesh.UpdateBounds();
    return mesh;
}

MeshData MeshBuilder::Quad(Vec2 size) {
    MeshData mesh;
    AddFlatGrid(mesh, BOX_FACES[5], Vec3(0.0f), size.y * 0.5f, size.x * 0.5f, 1, 1);
    mesh.UpdateBounds();
    return mesh;
}

} // namespace furnish
