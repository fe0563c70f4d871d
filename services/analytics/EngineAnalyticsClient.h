#pragma once

// Our client of the engine's analytics collector: events queue with their
// UUID and time fixed when the game sent them, and leave in batches as one
// "eventList"; the collector answers 204 for a batch it took.

#include "services/analytics/DeliveryContract.h"
#include "services/analytics/DeviceContext.h"
#include "services/analytics/EngineAnalytics.h"
#include "services/analytics/EventQueue.h"

#include <memory>
#include <string>

namespace furnish::analytics {

struct EngineAnalyticsSettings {
    // Scheme and host; empty means the null service.
    std::string host;
    std::string projectId;
    std::string environment = "production";
};

class EngineAnalyticsClient final : public IEngineAnalytics {
public:
    static constexpr const char* SERVICE = "collector";

    EngineAnalyticsClient(EventQueue& queue, const DeviceContext& context, std::uint64_t seed);

    void CustomEvent(std::string_view name, const EventParameters* parameters) override;

private:
    EventQueue& _queue;
    EventStamp _stamp;
    // ,"userID":...,"sessionID":... with no closing brace.
    std::string _identityFields;
};

// The collector's wire contract: POST {host}/collect/v1/projects/{project}/environments/{environment}.
std::unique_ptr<DeliveryContract> MakeEngineAnalyticsContract(EngineAnalyticsSettings settings);

} // namespace furnish::analytics
