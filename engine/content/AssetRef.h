#pragma once

// A component field naming an asset of some kind (a mesh, a material, a
// sprite) that another subsystem registered in the AssetDatabase. The kind is
// a small descriptor type:
//
//     struct MeshAsset {
//         static constexpr std::string_view KIND_NAME = "mesh";
//         using Handle = MeshHandle;
//     };
//
// and the field holds the asset's name and the handle its lookup gave at load.

#include <string>
#include <utility>

namespace furnish {

template <typename Kind>
class AssetRef {
public:
    // What the kind's lookup returns for a name.
    using Handle = typename Kind::Handle;

    // An empty reference.
    AssetRef() = default;
    // A reference to a found asset.
    AssetRef(std::string name, Handle handle) : _name(std::move(name)), _handle(std::move(handle)) {}

    // The asset's name, empty for an empty reference.
    const std::string& Name() const { return _name; }
    // The handle of the asset; a default handle for an empty reference.
    const Handle& Get() const { return _handle; }
    // True when the reference names an asset.
    bool IsSet() const { return !_name.empty(); }

private:
    std::string _name;
    Handle _handle{};
};

} // namespace furnish
