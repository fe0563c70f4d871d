#pragma once

// Whether the device can reach the network, as the ad mediator asks it when
// an ad was not loaded. The runtime installs the platform's answer; without
// one the network counts as reachable over the local network.

#include <functional>

namespace furnish::ads {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// The platform's answer now.
NetworkReachability CurrentReachability();
// Installs the function that answers (empty restores the default).
void SetReachabilityProvider(std::function<NetworkReachability()> provider);

} // namespace furnish::ads
