/*
 * Writes a finished request to the debug log and, while a trace is open, to the trace with the
 * same values, using the fixed method and error names defined here.
 */
#include "engine/net/HttpTrace.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/HttpUrl.h"

#include <optional>

namespace furnish::net {

const char* HttpMethodName(HttpMethod method) {
    return method == HttpMethod::Post ? "POST" : "GET";
}

const char* HttpErrorName(HttpError error) {
    switch (error) {
    case HttpError::None:
        return "none";
    case HttpError::InvalidUrl:
        return "invalid-url";
    case HttpError::Network:
        return "network";
    case HttpError::Timeout:
        return "timeout";
    case HttpError::BodyTooLarge:
        return "body-too-large";
    case HttpError::BadRedirect:
        return "bad-redirect";
    case HttpError::Unavailable:
        return "unavailable";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "unknown";
}

void ReportHttpRequest(const HttpRequest& request, const HttpResponse& response) {
    // An address that does not parse, as with an InvalidUrl request, leaves host and path empty,
    // so none of its raw text reaches the log or the trace.
    const std::optional<HttpUrl> url = ParseHttpUrl(request.url);
    const std::string host = url ? url->host : std::string();
    const std::string path = url ? url->path : std::string();
    Log::Debug("http: {} {}{} -> {} {} ({:.1f} ms)", HttpMethodName(request.method), host, path,
               response.status, HttpErrorName(response.error), response.milliseconds);
    if (Trace::IsOpen()) {
        TraceLine("http")
            .Field("method", HttpMethodName(request.method))
            .Field("host", host)
            .Field("path", path)
            .Field("status", response.status)
            .Field("error", HttpErrorName(response.error))
            .Field("ms", response.milliseconds);
    }
}

} // namespace furnish::net
