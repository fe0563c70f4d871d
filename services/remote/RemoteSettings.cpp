/*
 * Keeps an unowned pointer to the installed service; while it is null, Current gives one shared
 * fallback.
 */
#include "services/remote/RemoteSettings.h"

namespace furnish {

namespace {
IRemoteSettings* installed = nullptr;
}

IRemoteSettings& IRemoteSettings::Current() {
    static NullRemoteSettings fallback;
    return installed ? *installed : fallback;
}

void IRemoteSettings::Install(IRemoteSettings* service) {
    installed = service;
}

} // namespace furnish
