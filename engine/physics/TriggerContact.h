#pragma once

// One trigger volume and one collider that overlaps it, as reported when the
// overlap begins and when it ends.

#include "engine/physics/ColliderId.h"

#include <cstdint>

namespace furnish {

struct TriggerContact {
    ColliderId trigger;              // the trigger volume
    ColliderId other;                // the collider overlapping it (may itself be a trigger)
    std::uint64_t triggerHandle = 0; // user handle of the trigger
    std::uint64_t otherHandle = 0;   // user handle of the other collider

    // Contacts are reported in this order: by trigger, then by the other collider.
    friend bool operator<(const TriggerContact& a, const TriggerContact& b) {
        return a.trigger != b.trigger ? a.trigger < b.trigger : a.other < b.other;
    }
    // Same pair of colliders.
    friend bool operator==(const TriggerContact& a, const TriggerContact& b) {
        return a.trigger == b.trigger && a.other == b.other;
    }
};

} // namespace furnish
