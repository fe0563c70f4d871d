/*
 * Asks the installed function afresh on each call and keeps no answer, so a change in connection
 * shows at once.
 */
#include "services/ads/Reachability.h"

namespace furnish::ads {

namespace {
// A static inside a function is built on first use, so a provider can be installed even during
// static initialisation.
std::function<NetworkReachability()>& Provider() {
    static std::function<NetworkReachability()> provider;
    return provider;
}
} // namespace

NetworkReachability CurrentReachability() {
    return Provider() ? Provider()() : NetworkReachability::ViaLocalAreaNetwork;
}

void SetReachabilityProvider(std::function<NetworkReachability()> provider) {
    Provider() = std::move(provider);
}

} // namespace furnish::ads
