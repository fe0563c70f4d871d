#pragma once

// A handle to a collider of a PhysicsWorld: a slot index and the slot's
// generation. Removing a collider moves its slot's generation on, so an old
// id never names the collider that later reuses the slot.

#include <compare>
#include <cstdint>

namespace furnish {

struct ColliderId {
    std::uint32_t index = 0;      // slot in the world's collider table
    std::uint32_t generation = 0; // 0 never names a live collider

    // Whether the id was ever handed out (it may still be stale).
    bool IsSet() const { return generation != 0; }
    friend bool operator==(ColliderId, ColliderId) = default;
    // Orders by slot first, the order in which the world reports contacts.
    friend auto operator<=>(ColliderId, ColliderId) = default;
};

} // namespace furnish
