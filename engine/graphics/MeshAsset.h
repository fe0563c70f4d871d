#pragma once

// The asset kind content names meshes by: a mesh renderer's field
// "mesh": "Cube" is looked up in the asset database under this kind (see
// RegisterGraphicsAssets), and an unknown name fails the load. A field of
// type Mesh takes the name and the bounds it resolved to.

#include "engine/graphics/AssetHandleFieldTraits.h"
#include "engine/graphics/Mesh.h"

#include <string_view>

namespace furnish {

struct MeshAsset {
    static constexpr std::string_view KIND_NAME = "mesh"; // the kind in load messages
    using Handle = Mesh;                                  // what a name resolves to
};

// Lets a component hold a plain Mesh field; content writes it as a mesh name.
template <>
struct FieldTraits<Mesh> : AssetHandleFieldTraits<MeshAsset> {};

} // namespace furnish
