/*
 * Turns attribution events into finished JSON payloads on the shared queue, and tells the uploader
 * how to post them and read the answers. SendEvent does the formatting once, so a retry later,
 * even in another run, posts the stored bytes unchanged. The contract half never parses a payload;
 * it sends one as the whole body and maps the status and text of the answer to a verdict.
 */
#include "services/analytics/AttributionClient.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <fmt/format.h>

namespace furnish::analytics {

AttributionClient::AttributionClient(EventQueue& queue, const DeviceContext& context)
    : _queue(queue), _installId(context.installId) {
    // The context does not change during a run, so its JSON is built once. The text starts with a
    // comma and ends with the object's closing brace, for example
    // ,"app_version_name":"1.2","os":"Linux"}, and therefore must come last in a payload.
    _contextFields = ",\"app_version_name\":";
    AppendJsonString(_contextFields, context.appVersion);
    _contextFields += ",\"os\":";
    AppendJsonString(_contextFields, context.osName);
    _contextFields += '}';
}

void AttributionClient::SendEvent(std::string_view name, const EventParameters* parameters) {
    // Stays empty for null parameters, so eventValue is then sent as an empty string.
    std::string values;
    if (parameters) {
        // 24 bytes a parameter is an estimate to save reallocations, not a limit.
        values.reserve(24 * parameters->size() + 2);
        AppendJsonTextObject(values, *parameters);
    }
    std::string payload;
    // The map travels as a string, so its quotes come back escaped: room for one escape each.
    payload.reserve(112 + name.size() + _installId.size() + values.size() * 3 / 2 + _contextFields.size());
    payload += "{\"appsflyer_id\":";
    AppendJsonString(payload, _installId);
    payload += ",\"eventName\":";
    AppendJsonString(payload, name);
    payload += ",\"eventValue\":";
    // The map is encoded twice: {"level":"3"} goes out as the string "{\"level\":\"3\"}".
    AppendJsonString(payload, values);
    payload += ",\"eventTime\":";
    // The time is taken when the game sends the event, not when it is delivered, which may be a
    // run later.
    AppendJsonString(payload, EventStamp::UtcText(EventStamp::NowMilliseconds()));
    payload += _contextFields;
    // Measured on the finished payload, escapes included: 1024 bytes pass and 1025 do not.
    // MaxBatchBytes uses the same constant, so what is queued here fits a request.
    if (payload.size() > MAX_EVENT_BYTES) {
        // The service refuses it whatever we do; better said now than at every retry.
        Log::Error("attribution: event '{}' is {} bytes, over the service's {}; not sent", name,
                   payload.size(), MAX_EVENT_BYTES);
        return;
    }
    _queue.Append(SERVICE, std::move(payload));
}

namespace {
class AttributionContract final : public DeliveryContract {
public:
    explicit AttributionContract(AttributionSettings settings) : _settings(std::move(settings)) {}

    std::string_view Service() const override { return AttributionClient::SERVICE; }
    std::size_t MaxBatchEvents() const override { return 1; }
    std::size_t MaxBatchBytes() const override { return AttributionClient::MAX_EVENT_BYTES; }

    net::HttpRequest BuildRequest(std::span<const QueuedEvent> batch) const override {
        net::HttpRequest request;
        request.method = net::HttpMethod::Post;
        request.url = fmt::format("{}/inappevent/{}", _settings.host, _settings.appId);
        request.headers = {{"Content-Type", "application/json"}, {"authentication", _settings.devKey}};
        // MaxBatchEvents is 1, so the front event is the whole batch. Raising that limit without
        // changing this line would mark events as delivered that were never sent.
        request.body = batch.empty() ? std::string() : batch.front().payload;
        return request;
    }

    DeliveryVerdict JudgeAnswer(const net::HttpResponse& response, std::size_t batchSize) const override {
        if (response.status == 200) {
            std::string_view body = response.body;
            // Line ends and spaces after the text are ignored, so "OK\r\n" counts as a receipt,
            // while "ok" or a page from a proxy leads to a retry.
            while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || body.back() == ' ')) {
                body.remove_suffix(1);
            }
            if (body == "OK") {
                return {DeliveryOutcome::Delivered, {}, {}};
            }
            return {DeliveryOutcome::Retry, {}, "200 without the service's OK"};
        }
        // 408, 413 and 429 do not get here, because JudgeCommonAnswer settles them first.
        if (response.status >= 400 && response.status < 500) {
            // The service's refusals are final: sending the same event again gets the same answer.
            std::string reason = response.body.substr(0, 120);
            return {DeliveryOutcome::DropEvents, AllPositions(batchSize),
                    fmt::format("status {} {}", response.status, reason)};
        }
        return {DeliveryOutcome::Retry, {}, fmt::format("unexpected status {}", response.status)};
    }

private:
    AttributionSettings _settings;
};
} // namespace

std::unique_ptr<DeliveryContract> MakeAttributionContract(AttributionSettings settings) {
    return std::make_unique<AttributionContract>(std::move(settings));
}

} // namespace furnish::analytics
