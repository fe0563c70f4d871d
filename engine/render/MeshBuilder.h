#pragma once

// Generators for the engine's built-in shapes. Every shape is centred on the
// origin and fits a unit size unless told otherwise, so a world matrix scales
// it to the furniture it stands for.

#include "engine/render/MeshData.h"

#include <vector>

namespace furnish {

class MeshBuilder {
public:
    // An axis-aligned box of the given size with flat faces (24 vertices, 12 triangles).
    static MeshData Box(Vec3 size = Vec3(1.0f));
    // A box whose edges and corners are rounded with the given radius; each face's
    // share of an edge's quarter circle is cut into bevelSegments steps, so 1 gives a
    // chamfer-like low-poly bevel. The radius is clamped to half the smallest side.
    static MeshData RoundedBox(Vec3 size = Vec3(1.0f), float radius = 0.1f, int bevelSegments = 2);
    // A box with its edges cut by a flat chamfer of the given width (24 vertices, 44 triangles):
    // six faces, twelve edge bands and eight corner triangles. Its vertices carry the face
    // normals, so light turns smoothly across each band; it reads like a one-step rounded box
    // for under half its triangles. The width is clamped to half the smallest side.
    static MeshData ChamferedBox(Vec3 size = Vec3(1.0f), float chamfer = 0.1f);
    // A cylinder along Y with smooth sides and flat caps.
    static MeshData Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
    // A solid of revolution about Y: the profile's (radius, y) points from the bottom up, turned
    // through a full circle, with smooth normals along the profile and flat caps where its ends
    // have a radius. A vase, a lamp shade or a bowl from a handful of points.
    static MeshData Lathe(const std::vector<Vec2>& profile, int segments = 24);
    // A sphere of latitude rings and longitude segments with smooth normals.
    static MeshData Sphere(float radius = 0.5f, int rings = 8, int segments = 16);
    // A flat square in the XZ plane facing +Y, divided into subdivisions x subdivisions cells.
    static MeshData Plane(Vec2 size = Vec2(1.0f), int subdivisions = 1);
    // A flat square in the XY plane facing -Z (towards a camera that looks along +Z).
    static MeshData Quad(Vec2 size = Vec2(1.0f));
};

} // namespace furnish
