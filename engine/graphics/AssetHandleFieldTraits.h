#pragma once

// Lets a component hold an asset's handle itself (a Mesh, a MaterialPtr)
// rather than an AssetRef: content writes the field as an asset name of the
// kind, the loader resolves it as it resolves AssetRef fields, and the handle
// lands in the field. A kind opts in with
//
//     template <> struct FieldTraits<Mesh> : AssetHandleFieldTraits<MeshAsset> {};

#include "engine/content/FieldTraits.h"

namespace furnish {

template <typename AssetKind>
struct AssetHandleFieldTraits {
    // The field kind of an AssetRef of the kind.
    static FieldKind Kind(const ComponentRegistry& registry) {
        return FieldTraits<AssetRef<AssetKind>>::Kind(registry);
    }
    // Writes the resolved handle, or a default handle for null.
    static void Assign(typename AssetKind::Handle& out, const ContentValue& value,
                       const InstanceLinks& links) {
        AssetRef<AssetKind> reference;
        FieldTraits<AssetRef<AssetKind>>::Assign(reference, value, links);
        out = reference.Get();
    }
};

} // namespace furnish
