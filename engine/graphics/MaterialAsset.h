#pragma once

// The asset kind content names shared materials by: a renderer's field
// "materials": ["Wood", null] is looked up in the MaterialLibrary through the
// asset database (see RegisterGraphicsAssets), and an unknown name fails the
// load. A field of type MaterialPtr takes the shared material itself.

#include "engine/graphics/AssetHandleFieldTraits.h"
#include "engine/graphics/Material.h"

#include <string_view>

namespace furnish {

struct MaterialAsset {
    static constexpr std::string_view KIND_NAME = "material"; // the kind in load messages
    using Handle = MaterialPtr;                               // what a name resolves to
};

// Lets a component hold plain MaterialPtr fields; content writes each as a material name or null.
template <>
struct FieldTraits<MaterialPtr> : AssetHandleFieldTraits<MaterialAsset> {};

} // namespace furnish
