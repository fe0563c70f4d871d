#pragma once

// The run's HTTP client, as the game and the services reach it. The runtime
// installs its client (libcurl natively, fetch on the web) and pumps it once a
// frame; with none installed, a null client answers every request with
// Unavailable on its next pump.

#include "engine/net/HttpClient.h"

namespace furnish::net {

// The installed client, else the fallback null client.
IHttpClient& CurrentHttpClient();
// Installs a client (not owned; null restores the fallback).
void InstallHttpClient(IHttpClient* client);

} // namespace furnish::net
