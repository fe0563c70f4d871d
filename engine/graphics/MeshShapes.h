#pragma once

// The built-in meshes every scene can name without content of its own. Each
// is centred on its origin and fits a unit size, so an object's scale makes it
// the furniture it stands for:
//   "Cube", "RoundedCube", "Sphere", "Cylinder" (along Y): 1 x 1 x 1
//   "Plane": 1 x 1 in the XZ plane, facing +Y
//   "Quad":  1 x 1 in the XY plane, facing -Z

#include "engine/graphics/Mesh.h"

#include <span>
#include <string_view>

namespace furnish {

class MeshShapes {
public:
    // The built-in mesh of that name, or null when there is none (callers log with their context).
    static const Mesh* Find(std::string_view name);
    // Every built-in mesh, in a fixed order.
    static std::span<const Mesh> All();
};

} // namespace furnish
