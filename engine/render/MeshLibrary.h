#pragma once

// Meshes found by name, the way content refers to them ("Cube", "RoundedCube",
// "Cylinder", ...). The library is CPU data only; the renderer uploads an entry
// the first time a draw uses it and again whenever the entry is replaced.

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
    // Registers the built-in shapes: "Cube", "RoundedCube", "Cylinder", "Sphere", "Plane", "Quad".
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

private:
    struct Entry {
        std::string name;
        MeshData mesh;
        std::uint32_t revision = 0;
    };
    std::vector<Entry> _entries;
};

} // namespace furnish
