#pragma once

// What the scene side knows of a mesh: the name the GL side draws it by and
// the box it occupies in its own space. Vertex data stays with the renderer.

#include "engine/core/Math.h"

#include <string>

namespace furnish {

struct Mesh {
    std::string name; // the name the GL side generates or loads the geometry by
    AxisBox bounds;   // the mesh's extent in its own (local) space
};

} // namespace furnish
