/*
 * Keeps one process-wide client pointer and, while it is null, hands out a null client built on
 * first use.
 */
#include "engine/net/CurrentHttpClient.h"

#include "engine/net/NullHttpClient.h"

namespace furnish::net {

namespace {
IHttpClient* installed = nullptr;

IHttpClient& Fallback() {
    static NullHttpClient fallback;
    return fallback;
}
} // namespace

IHttpClient& CurrentHttpClient() {
    return installed ? *installed : Fallback();
}

void InstallHttpClient(IHttpClient* client) {
    installed = client;
}

} // namespace furnish::net
