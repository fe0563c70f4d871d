#pragma once

// A caller's last word on the colliders a ray query finds: the query asks it
// about each collider that would become the nearest hit so far and passes
// over those it refuses. A plain function and a context, so asking costs one
// indirect call and nothing is allocated.

#include <cstdint>

namespace furnish {

struct RayFilter {
    // Whether the collider with this user handle may count as a hit; null accepts all.
    bool (*accept)(const void* context, std::uint64_t userHandle) = nullptr;
    const void* context = nullptr; // handed to accept unchanged

    bool Accepts(std::uint64_t userHandle) const { return accept == nullptr || accept(context, userHandle); }
};

} // namespace furnish
