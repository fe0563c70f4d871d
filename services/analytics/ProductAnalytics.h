#pragma once

// The product-analytics service as the game uses it: started once with a
// project key, then events with properties, revenues and user properties.
// The null service ignores everything (no host set, or the web build's
// fallback).

#include "services/analytics/EventParameters.h"

#include <string_view>

namespace furnish::analytics {

class IProductAnalytics {
public:
    virtual ~IProductAnalytics() = default;
    // Starts the client; an empty key keeps the key of the settings.
    virtual void Initialize(std::string_view apiKey) = 0;
    // Writes every event recorded from now on to the debug log as well.
    virtual void EnableLogging(bool enabled) = 0;
    // An event; null properties send none (not an empty object).
    virtual void LogEvent(std::string_view name, const EventParameters* properties) = 0;
    // A revenue: product, quantity, price.
    virtual void LogRevenue(std::string_view productId, int quantity, double price) = 0;
    // Sets one property of this user.
    virtual void SetUserProperty(std::string_view key, const UserPropertyValue& value) = 0;
};

class NullProductAnalytics final : public IProductAnalytics {
public:
    void Initialize(std::string_view) override {}
    void EnableLogging(bool) override {}
    void LogEvent(std::string_view, const EventParameters*) override {}
    void LogRevenue(std::string_view, int, double) override {}
    void SetUserProperty(std::string_view, const UserPropertyValue&) override {}
};

} // namespace furnish::analytics
