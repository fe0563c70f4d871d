#pragma once

// Whether some network is reachable. Natively: whether any interface other
// than loopback is up and running with an address. A run can decide instead
// (the settings' "network.reachability", tests).

#include <optional>

namespace furnish {

class Reachability {
public:
    // The override when one is set, else what the system says.
    static bool IsNetworkReachable();
    // Decides for the system; nullopt asks the system again.
    static void SetOverride(std::optional<bool> reachable);
    // What the system says, ignoring the override.
    static bool SystemSaysReachable();
};

} // namespace furnish
