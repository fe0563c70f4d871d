#include "engine/render/MeshLibrary.h"

#include "engine/render/MeshBuilder.h"

#include <cassert>

namespace furnish {

namespace {
// Below these sizes (pixels across the bounds) the round shapes drop to fewer
// segments. An n-sided outline of radius r strays r (1 - cos(pi / n)) from the
// circle: under a pixel for 12 sides up to 48 pixels and 8 sides up to 16. A
// chamfer in place of the rounded box's two-step bevel cuts 0.29 of the bevel
// radius deeper, about a pixel at 48 pixels.
constexpr float MEDIUM_DETAIL_BELOW_PIXELS = 48.0f;
constexpr float LOW_DETAIL_BELOW_PIXELS = 16.0f;

// The built-in shapes are convex, so a faded one needs no depth pass of its own.
MeshData Convex(MeshData mesh) {
    mesh.convex = true;
    return mesh;
}
} // namespace

MeshLibrary::MeshLibrary() {
    Add("Cube", Convex(MeshBuilder::Box()));
    const MeshHandle roundedCube = Add("RoundedCube", Convex(MeshBuilder::RoundedBox(Vec3(1.0f), 0.08f, 1)));
    const MeshHandle cylinder = Add("Cylinder", Convex(MeshBuilder::Cylinder()));
    const MeshHandle sphere = Add("Sphere", Convex(MeshBuilder::Sphere()));
    Add("Plane", Convex(MeshBuilder::Plane()));
    // Turned shapes for furniture: a lamp shade or a pot (turned over), a vase, a bowl.
    Add("Cone", Convex(MeshBuilder::Lathe({{0.5f, -0.5f}, {0.3f, 0.5f}})));
    Add("Vase", MeshBuilder::Lathe({{0.28f, -0.5f},
                                    {0.45f, -0.32f},
                                    {0.5f, -0.1f},
                                    {0.42f, 0.14f},
                                    {0.22f, 0.34f},
                                    {0.2f, 0.42f},
                                    {0.3f, 0.5f}}));
    Add("Bowl", Convex(MeshBuilder::Lathe({{0.25f, -0.5f}, {0.4f, -0.3f}, {0.48f, -0.05f}, {0.5f, 0.5f}})));
    Add("Quad", Convex(MeshBuilder::Quad()));
    const MeshHandle cylinderMedium =
        Add("Cylinder (12 sides)", Convex(MeshBuilder::Cylinder(0.5f, 1.0f, 12)));
    const MeshHandle cylinderLow = Add("Cylinder (8 sides)", Convex(MeshBuilder::Cylinder(0.5f, 1.0f, 8)));
    const MeshHandle sphereMedium = Add("Sphere (6 rings)", Convex(MeshBuilder::Sphere(0.5f, 6, 12)));
    const MeshHandle sphereLow = Add("Sphere (4 rings)", Convex(MeshBuilder::Sphere(0.5f, 4, 8)));
    // A small rounded box loses nothing to a flat chamfer: its bevel is a few pixels wide.
    const MeshHandle roundedCubeLow =
        Add("RoundedCube (chamfered)", Convex(MeshBuilder::ChamferedBox(Vec3(1.0f), 0.08f)));
    SetSimplerVersion(roundedCube, roundedCubeLow, MEDIUM_DETAIL_BELOW_PIXELS);
    SetSimplerVersion(cylinder, cylinderMedium, MEDIUM_DETAIL_BELOW_PIXELS);
    SetSimplerVersion(cylinderMedium, cylinderLow, LOW_DETAIL_BELOW_PIXELS);
    SetSimplerVersion(sphere, sphereMedium, MEDIUM_DETAIL_BELOW_PIXELS);
    SetSimplerVersion(sphereMedium, sphereLow, LOW_DETAIL_BELOW_PIXELS);
}

void MeshLibrary::SetSimplerVersion(MeshHandle mesh, MeshHandle simpler, float belowPixels) {
    assert(mesh.index < _entries.size());
    assert(!simpler.IsValid() || (simpler.index < _entries.size() && simpler != mesh));
    _entries[mesh.index].simpler = simpler;
    _entries[mesh.index].simplerBelowPixels = belowPixels;
}

MeshHandle MeshLibrary::DetailFor(MeshHandle mesh, float pixels) const {
    assert(mesh.index < _entries.size());
    // A chain is short (two links for the built-ins); the bound keeps a mistaken cycle finite.
    for (int step = 0; step < 8; ++step) {
        const Entry& entry = _entries[mesh.index];
        if (!entry.simpler.IsValid() || pixels >= entry.simplerBelowPixels) {
            break;
        }
        mesh = entry.simpler;
    }
    return mesh;
}

MeshHandle MeshLibrary::Add(std::string_view name, MeshData mesh) {
    const MeshHandle existing = Find(name);
    if (existing.IsValid()) {
        Entry& entry = _entries[existing.index];
        entry.mesh = std::move(mesh);
        ++entry.revision;
        entry.simpler = MeshHandle{};
        return existing;
    }
    _entries.push_back({std::string(name), std::move(mesh), 0, MeshHandle{}, 0.0f});
    return MeshHandle{static_cast<std::uint32_t>(_entries.size() - 1)};
}

MeshHandle MeshLibrary::Find(std::string_view name) const {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].name == name) {
            return MeshHandle{static_cast<std::uint32_t>(i)};
        }
    }
    return MeshHandle{};
}

const MeshData& MeshLibrary::Get(MeshHandle handle) const {
    assert(handle.index < _entries.size());
    return _entries[handle.index].mesh;
}

const std::string& MeshLibrary::Name(MeshHandle handle) const {
    assert(handle.index < _entries.size());
    return _entries[handle.index].name;
}

std::uint32_t MeshLibrary::Revision(MeshHandle handle) const {
    assert(handle.index < _entries.size());
    return _entries[handle.index].revision;
}

} // namespace furnish
