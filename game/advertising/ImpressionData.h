#pragma once

// One paid ad impression as a mediator reports it; nobody changes it after it
// was made.

#include <optional>
#include <string>

namespace furnish::Advertising {

struct ImpressionData {
    // The impression's revenue as the network reports it.
    std::optional<double> PublisherRevenue;
    // The ad network that served it.
    std::string NetworkName;
    // The network's name for the ad unit (format) shown.
    std::string AdUnitFormat;
};

} // namespace furnish::Advertising
