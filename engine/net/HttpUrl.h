#pragma once

// The parts of an http or https address that the clients check and report.
// Credentials ("user:secret@") and the query are split off so that what is
// logged or traced names the host and path only.

#include <optional>
#include <string>
#include <string_view>

namespace furnish::net {

struct HttpUrl {
    std::string scheme; // "http" or "https", lower case
    std::string host;   // without credentials; may carry ":port"
    std::string path;   // from the first '/', without query or fragment; "/" when absent
};

// The address's parts, or nothing when it is not an http or https address with a host.
std::optional<HttpUrl> ParseHttpUrl(std::string_view url);

// "scheme://host/path" for logs and traces: never credentials, never the query.
std::string DescribeUrl(std::string_view url);

} // namespace furnish::net
