/*
 * Answers from a process-wide override if one is set, otherwise by scanning the system's network
 * interfaces until one qualifies.
 */
#include "engine/platform/Reachability.h"

#ifndef __EMSCRIPTEN__
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

namespace furnish {

namespace {
std::optional<bool> overridden;
}

bool Reachability::IsNetworkReachable() {
    return overridden ? *overridden : SystemSaysReachable();
}

void Reachability::SetOverride(std::optional<bool> reachable) {
    overridden = reachable;
}

bool Reachability::SystemSaysReachable() {
#ifdef __EMSCRIPTEN__
    // The browser's own offline state is the web front end's to report.
    return true;
#else
    ifaddrs* interfaces = nullptr;
    // A failed query counts as unreachable, and there is no list to free.
    if (getifaddrs(&interfaces) != 0) {
        return false;
    }
    bool reachable = false;
    for (const ifaddrs* each = interfaces; each && !reachable; each = each->ifa_next) {
        // An interface without an address has a null pointer here, so it must be skipped before
        // the family is read.
        if (!each->ifa_addr) {
            continue;
        }
        const int family = each->ifa_addr->sa_family;
        const unsigned flags = each->ifa_flags;
        reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
                    !(flags & IFF_LOOPBACK);
    }
    // The loop walks its own cursor, so the head is still here to free the whole list.
    freeifaddrs(interfaces);
    return reachable;
#endif
}

} // namespace furnish
