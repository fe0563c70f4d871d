#pragma once

// A stretch of the frame's instance buffer drawn with one instanced call.

#include "engine/render/MeshLibrary.h"

#include <cstdint>

namespace furnish {

// Consecutive instances of one mesh drawn with one call.
struct InstanceRun {
    MeshHandle mesh;
    bool mirrored;
    bool receives;
    std::uint32_t first;
    std::uint32_t count;
    std::uint32_t band; // of its keys; for shadow casters, 0 for the static layer and 1 for the moving one
};

} // namespace furnish
