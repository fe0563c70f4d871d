#pragma once

// What the ad network reports about one paid impression. Networks leave out
// whatever they do not know, so every field may be missing.

#include <optional>
#include <string>

namespace furnish::ads {

struct ImpressionRecord {
    std::optional<std::string> adUnit;
    std::optional<std::string> adNetwork;
    std::optional<double> revenue;
    std::optional<std::string> placement;
    std::optional<std::string> country;
    std::optional<std::string> ab;
    std::optional<std::string> auctionId;
};

} // namespace furnish::ads
