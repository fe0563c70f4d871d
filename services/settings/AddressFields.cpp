#include "services/settings/AddressFields.h"

#include "engine/net/HttpUrl.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace furnish {

Result<void> CheckHostField(std::string_view field, const std::string& host) {
    if (host.empty()) {
        return {};
    }
    const std::optional<net::HttpUrl> parts = net::ParseHttpUrl(host);
    // Nothing may follow the authority: a path, a query or even a '/' would end up in front of
    // every path the client appends.
    const bool bare = parts && host.find_first_of("/?#", host.find("://") + 3) == std::string::npos;
    if (!bare) {
        return Failure{fmt::format("{} must be \"http://name[:port]\" or \"https://name[:port]\", with "
                                   "nothing after the port (the paths are the game's own)",
                                   field)};
    }
    return {};
}

Result<void> CheckAddressField(std::string_view field, const std::string& address) {
    // The opener takes printable addresses only (no spaces), as a browser's address bar would.
    const bool printable =
        std::all_of(address.begin(), address.end(), [](unsigned char c) { return std::isgraph(c) != 0; });
    if (address.empty() || (printable && net::ParseHttpUrl(address))) {
        return {};
    }
    return Failure{fmt::format("{} must be an http or https address without spaces", field)};
}

} // namespace furnish
