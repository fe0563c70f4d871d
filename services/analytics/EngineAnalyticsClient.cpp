/*
 * Writes custom events as complete JSON objects into the shared queue and defines how the
 * collector receives them in batches. Identity, UUID and time are fixed when the event is
 * recorded, so the contract only has to join stored payloads into one list. Its reading of the
 * answer decides whether a batch is forgotten, dropped, retried or ends sending for the run.
 */
#include "services/analytics/EngineAnalyticsClient.h"

#include "engine/core/Trace.h"

#include <fmt/format.h>

namespace furnish::analytics {

EngineAnalyticsClient::EngineAnalyticsClient(EventQueue& queue, const DeviceContext& context,
                                             std::uint64_t seed)
    : _queue(queue), _stamp(seed) {
    // Built once, as the identity is the same for the whole run. It starts with a comma and leaves
    // the object open, so it must follow a first field and further fields can come after it.
    _identityFields = ",\"userID\":";
    AppendJsonString(_identityFields, context.deviceId);
    _identityFields += ",\"sessionID\":";
    AppendJsonString(_identityFields, context.sessionUuid);
}

void EngineAnalyticsClient::CustomEvent(std::string_view name, const EventParameters* parameters) {
    std::string payload;
    payload.reserve(192);
    payload = "{\"eventName\":";
    AppendJsonString(payload, name);
    payload += _identityFields;
    payload += ",\"eventUUID\":";
    // The UUID is stored with the payload, so an event sent again after a lost answer carries the
    // same one.
    AppendJsonString(payload, _stamp.Uuid());
    payload += ",\"eventTimestamp\":";
    AppendJsonString(payload, EventStamp::UtcText(EventStamp::NowMilliseconds()));
    // Null leaves the eventParams key out, while an empty map still writes it.
    if (parameters) {
        payload += ",\"eventParams\":";
        AppendJsonObject(payload, *parameters);
    }
    payload += '}';
    _queue.Append(SERVICE, std::move(payload));
}

namespace {
class EngineAnalyticsContract final : public DeliveryContract {
public:
    explicit EngineAnalyticsContract(EngineAnalyticsSettings settings) : _settings(std::move(settings)) {}

    std::string_view Service() const override { return EngineAnalyticsClient::SERVICE; }
    std::size_t MaxBatchEvents() const override { return 1000; }
    // This is 921600 bytes and counts payloads only. The wrapper and commas come on top: 1000
    // events add 14 + 999 + 2 = 1015 bytes.
    std::size_t MaxBatchBytes() const override { return 900u << 10; }

    net::HttpRequest BuildRequest(std::span<const QueuedEvent> batch) const override {
        net::HttpRequest request;
        request.method = net::HttpMethod::Post;
        request.url = fmt::format("{}/collect/v1/projects/{}/environments/{}", _settings.host,
                                  _settings.projectId, _settings.environment);
        request.headers = {{"Content-Type", "application/json"}};
        // Payloads are JSON objects already, so they are joined as they are; escaping them again
        // would turn them into strings. Two events A and B give {"eventList":[A,B]}.
        request.body = "{\"eventList\":[";
        for (std::size_t index = 0; index < batch.size(); ++index) {
            if (index > 0) {
                request.body += ',';
            }
            request.body += batch[index].payload;
        }
        request.body += "]}";
        return request;
    }

    DeliveryVerdict JudgeAnswer(const net::HttpResponse& response, std::size_t batchSize) const override {
        if (response.status == 204) {
            return {DeliveryOutcome::Delivered, {}, {}};
        }
        // The body is not examined for which event was at fault, so the whole batch is dropped;
        // retrying it unchanged could block the events behind it.
        if (response.status == 400) {
            return {DeliveryOutcome::DropEvents, AllPositions(batchSize), "400 refused the batch"};
        }
        // These statuses concern the client's access rather than the events, so sending stops for
        // the run instead of retrying.
        if (response.status == 401 || response.status == 403) {
            return {DeliveryOutcome::Refused, {}, fmt::format("status {}", response.status)};
        }
        // The collector takes a batch with 204 and nothing else; a 200 may come from whatever stands
        // between us (a captive portal), so the events stay until the collector itself has them.
        return {DeliveryOutcome::Retry,
                {},
                fmt::format("status {} is not the collector's receipt", response.status)};
    }

private:
    EngineAnalyticsSettings _settings;
};
} // namespace

// The contract takes over its own copy of the settings, so the caller's need not outlive it.
std::unique_ptr<DeliveryContract> MakeEngineAnalyticsContract(EngineAnalyticsSettings settings) {
    return std::make_unique<EngineAnalyticsContract>(std::move(settings));
}

} // namespace furnish::analytics
