#pragma once

// Our client of the attribution service's server-to-server events: one
// request an event, the event's values as a JSON text of texts, the install
// id in the service's published form and the event time fixed when the game
// sent it. The service has no field that would let it drop a repeat, so an
// event whose answer was lost may arrive twice, byte for byte the same.

#include "services/analytics/Attribution.h"
#include "services/analytics/DeliveryContract.h"
#include "services/analytics/DeviceContext.h"
#include "services/analytics/EventQueue.h"

#include <memory>
#include <string>

namespace furnish::analytics {

struct AttributionSettings {
    // Scheme and host; empty means the null service.
    std::string host;
    // The application's id at the service (the package name).
    std::string appId;
    // The developer key, sent as the "authentication" header and nowhere else.
    std::string devKey;
};

class AttributionClient final : public IAttribution {
public:
    static constexpr const char* SERVICE = "attribution";
    // The service takes at most this much a request.
    static constexpr std::size_t MAX_EVENT_BYTES = 1024;

    AttributionClient(EventQueue& queue, const DeviceContext& context);

    void SendEvent(std::string_view name, const EventParameters* parameters) override;
    std::string InstallId() const override { return _installId; }

private:
    EventQueue& _queue;
    std::string _installId;
    // ,"app_version_name":...,"os":... up to the closing brace.
    std::string _contextFields;
};

// The service's wire contract: POST {host}/inappevent/{app id}, one event a request.
std::unique_ptr<DeliveryContract> MakeAttributionContract(AttributionSettings settings);

} // namespace furnish::analytics
