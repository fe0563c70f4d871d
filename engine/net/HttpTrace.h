#pragma once

// One debug-log and trace line for every request a client finishes: method,
// host (never credentials), path (never the query, which may carry keys),
// status, error and milliseconds. Every client that puts requests on the wire
// calls it (the null client sends nothing, so it reports nothing).

#include "engine/net/HttpClient.h"

namespace furnish::net {

const char* HttpMethodName(HttpMethod method);
const char* HttpErrorName(HttpError error);

void ReportHttpRequest(const HttpRequest& request, const HttpResponse& response);

} // namespace furnish::net
