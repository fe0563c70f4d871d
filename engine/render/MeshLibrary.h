#pragma once

// Meshes found by name, the way content refers to them ("Cube", "RoundedCube",
// "Cylinder", ...). The library is CPU data only; the renderer uploads an entry
// the first time a draw uses it and again whenever the entry is replaced.
//
// An entry can name a simpler version of itself that the renderer draws while
// the mesh covers only a few pixels: a knob or a table leg does not need the
// triangles of a whole sofa, and on software GL every triangle costs time on
// the tiles it touches. The built-in round shapes come with such versions.

#include "engine/render/MeshData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

// Names an entry of a MeshLibrary; the default value names nothing.
struct MeshHandle {
    std::uint32_t index = UINT32_MAX;

    // True when the handle names an entry.
    bool IsValid() const { return index != UINT32_MAX; }
    friend bool operator==(const MeshHandle&, const MeshHandle&) = default;
};

class MeshLibrary {
public:
    // Registers the built-in shapes: "Cube", "RoundedCube", "Cylinder", "Sphere", "Plane", "Quad",
    // and the simpler versions of the round ones.
    MeshLibrary();

    // Adds a mesh under a name, or replaces the mesh of that name (its handle stays the same).
    MeshHandle Add(std::string_view name, MeshData mesh);
    // The handle of the named mesh, or an invalid handle when there is none.
    MeshHandle Find(std::string_view name) const;
    // The mesh behind a valid handle.
    const MeshData& Get(MeshHandle handle) const;
    // The name behind a valid handle.
    const std::string& Name(MeshHandle handle) const;
    // Counts replacements of the entry, so an uploaded copy can tell it is stale.
    std::uint32_t Revision(MeshHandle handle) const;
    // Number of entries.
    std::size_t Count() const { return _entries.size(); }
    // Lets the renderer draw `simpler` instead of `mesh` while the mesh spans fewer than
    // `belowPixels` pixels on screen; an invalid `simpler` removes the link. Replacing the
    // mesh removes it too, since the simpler version no longer matches.
    void SetSimplerVersion(MeshHandle mesh, MeshHandle simpler, float belowPixels);
    // The mesh to draw for a valid handle whose bounds span that many pixels: the handle
    // itself, or the simplest linked version meant for that size.
    MeshHandle DetailFor(MeshHandle mesh, float pixels) const;

private:
    struct Entry {
        std::string name;
        MeshData mesh;
        std::uint32_t revision = 0;
        MeshHandle simpler; // drawn instead below simplerBelowPixels
        float simplerBelowPixels = 0.0f;
    };
    std::vector<Entry> _entries;
};

} // namespace furnish
