#pragma once

// The host engine's analytics service as the game uses it: custom events by
// name, with or without parameters. The null service ignores them.

#include "services/analytics/EventParameters.h"

#include <string_view>

namespace furnish::analytics {

class IEngineAnalytics {
public:
    virtual ~IEngineAnalytics() = default;
    // A custom event; null parameters send none (not an empty map).
    virtual void CustomEvent(std::string_view name, const EventParameters* parameters) = 0;
};

class NullEngineAnalytics final : public IEngineAnalytics {
public:
    void CustomEvent(std::string_view, const EventParameters*) override {}
};

} // namespace furnish::analytics
