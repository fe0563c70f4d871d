#include "engine/render/MeshLibrary.h"

#include "engine/render/MeshBuilder.h"

#include <cassert>

namespace furnish {

MeshLibrary::MeshLibrary() {
    Add("Cube", MeshBuilder::Box());
    Add("RoundedCube", MeshBuilder::RoundedBox(Vec3(1.0f), 0.08f, 1));
    Add("Cylinder", MeshBuilder::Cylinder());
    Add("Sphere", MeshBuilder::Sphere());
    Add("Plane", MeshBuilder::Plane());
    Add("Quad", MeshBuilder::Quad());
}

MeshHandle MeshLibrary::Add(std::string_view name, MeshData mesh) {
    const MeshHandle existing = Find(name);
    if (existing.IsValid()) {
        Entry& entry = _entries[existing.index];
        entry.mesh = std::move(mesh);
        ++entry.revision;
        return existing;
    }
    _entries.push_back({std::string(name), std::move(mesh), 0});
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
