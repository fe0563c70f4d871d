#pragma once

// Our client of the product-analytics service's HTTP API: each call becomes
// one event in the queue, written the way the service reads it, with the
// device id, this run's session id, a fresh insert id (the service drops
// repeats of it, which makes resending safe) and the context fields. User
// properties travel as "$identify" events and revenues as "revenue_amount"
// events.

#include "services/analytics/DeliveryContract.h"
#include "services/analytics/DeviceContext.h"
#include "services/analytics/EventQueue.h"
#include "services/analytics/ProductAnalytics.h"

#include <memory>
#include <string>

namespace furnish::analytics {

struct ProductAnalyticsSettings {
    // Scheme and host, e.g. https://api2.example.com; empty means the null service.
    std::string host;
    std::string apiKey;
};

class ProductAnalyticsClient final : public IProductAnalytics {
public:
    // The queue's name for the service.
    static constexpr const char* SERVICE = "product";

    ProductAnalyticsClient(EventQueue& queue, const DeviceContext& context, std::uint64_t seed);

    void Initialize(std::string_view apiKey) override;
    void EnableLogging(bool enabled) override { _logging = enabled; }
    void LogEvent(std::string_view name, const EventParameters* properties) override;
    void LogRevenue(std::string_view productId, int quantity, double price) override;
    void SetUserProperty(std::string_view key, const UserPropertyValue& value) override;

    // True once Initialize ran; events before that are ignored.
    bool IsInitialized() const { return _initialized; }
    // The key Initialize settled on, for the contract (empty: the settings' key).
    const std::string& InitializedKey() const { return _apiKey; }

private:
    // Queues one event; `properties` and `userProperties` are JSON objects or empty.
    void Record(std::string_view eventType, std::string_view properties, std::string_view userProperties);

    EventQueue& _queue;
    EventStamp _stamp;
    // The context fields, written once: ,"device_id":...,"app_version":... up to the closing brace.
    std::string _contextFields;
    std::string _apiKey;
    bool _initialized = false;
    bool _logging = false;
};

// The service's wire contract: POST {host}/2/httpapi with the events of a batch.
std::unique_ptr<DeliveryContract> MakeProductAnalyticsContract(ProductAnalyticsSettings settings,
                                                               const ProductAnalyticsClient& client);

} // namespace furnish::analytics
