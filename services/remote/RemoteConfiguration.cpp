/*
 * Keeps a plain pointer to the installed service, which must outlive its use; Current gives a
 * shared null service otherwise.
 */
#include "services/remote/RemoteConfiguration.h"

namespace furnish {

namespace {
IRemoteConfiguration* installed = nullptr;
}

IRemoteConfiguration& IRemoteConfiguration::Current() {
    static NullRemoteConfiguration fallback;
    return installed ? *installed : fallback;
}

void IRemoteConfiguration::Install(IRemoteConfiguration* service) {
    installed = service;
}

} // namespace furnish
