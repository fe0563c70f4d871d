/*
 * Keeps the installed network as a bare pointer, so it must outlive its use here; installing null
 * brings back the null network.
 */
#include "services/ads/AdNetwork.h"

namespace furnish::ads {

namespace {
IAdNetwork* current = nullptr;
}

IAdNetwork& IAdNetwork::Current() {
    static NullAdNetwork none;
    return current ? *current : none;
}

void IAdNetwork::Install(IAdNetwork* network) {
    current = network;
}

} // namespace furnish::ads
