/*
 * Splits an http or https address into scheme, host and path, leaving out credentials, query and
 * fragment. DescribeUrl builds its printable form from those parts, so it shows none of what the
 * parser dropped.
 */
#include "engine/net/HttpUrl.h"

#include <algorithm>
#include <cctype>

namespace furnish::net {

namespace {
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}
} // namespace

std::optional<HttpUrl> ParseHttpUrl(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        return std::nullopt;
    }
    HttpUrl parts;
    parts.scheme = Lower(url.substr(0, schemeEnd));
    if (parts.scheme != "http" && parts.scheme != "https") {
        return std::nullopt;
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    // The authority ends at the first of these characters, or at the end of the text, where substr
    // takes all that remains.
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    // Credentials end at the last '@' of the authority.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    // Nothing left, as after "user@", or a port without a host, as in ":80", is refused.
    if (authority.empty() || authority.front() == ':') {
        return std::nullopt;
    }
    for (const char c : authority) {
        if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    // The port stays part of the host: "user@Host:8080" gives "host:8080".
    parts.host = Lower(authority);
    std::string_view tail =
        authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    // Cuts query and fragment: "/A?k=1" gives "/A", with its case kept, and "?k=1" gives an empty
    // path, which becomes "/".
    const std::size_t pathEnd = tail.find_first_of("?#");
    parts.path = std::string(tail.substr(0, pathEnd));
    if (parts.path.empty()) {
        parts.path = "/";
    }
    return parts;
}

std::string DescribeUrl(std::string_view url) {
    const std::optional<HttpUrl> parts = ParseHttpUrl(url);
    if (!parts) {
        // Not an address we would send to; its text may hold anything, so none of it is shown.
        return "(not an http or https address)";
    }
    return parts->scheme + "://" + parts->host + parts->path;
}

} // namespace furnish::net
