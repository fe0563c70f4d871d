/*
 * Turns analytics calls into JSON payloads for the event queue, and defines how batches of them
 * are sent and their answers judged. LogEvent, LogRevenue and SetUserProperty each build a JSON
 * object and pass it to Record, which adds type, time and insert id, ends the payload with the
 * prebuilt context fields and appends it to the queue. The contract later joins those payloads
 * unparsed into one request body, so a malformed payload would spoil its whole batch. It reads the
 * key from the client at that moment, so the client must outlive the contract.
 */
#include "services/analytics/ProductAnalyticsClient.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

namespace furnish::analytics {

namespace {
// Starts with a comma, so it must follow another field of the same object: "platform" and "ios"
// give ,"platform":"ios".
void AppendField(std::string& out, std::string_view name, std::string_view text) {
    out += ',';
    AppendJsonString(out, name);
    out += ':';
    AppendJsonString(out, text);
}
} // namespace

ProductAnalyticsClient::ProductAnalyticsClient(EventQueue& queue, const DeviceContext& context,
                                               std::uint64_t seed)
    : _queue(queue), _stamp(seed) {
    // The text begins with a comma and ends with the brace that closes the event, so Record must
    // append it last. The session id is written as a bare number, not a quoted string.
    AppendField(_contextFields, "device_id", context.deviceId);
    fmt::format_to(std::back_inserter(_contextFields), ",\"session_id\":{}",
                   context.sessionStartMilliseconds);
    AppendField(_contextFields, "app_version", context.appVersion);
    AppendField(_contextFields, "platform", context.platform);
    AppendField(_contextFields, "os_name", context.osName);
    AppendField(_contextFields, "os_version", context.osVersion);
    AppendField(_contextFields, "device_model", context.deviceModel);
    AppendField(_contextFields, "language", context.language);
    _contextFields += '}';
}

void ProductAnalyticsClient::Initialize(std::string_view apiKey) {
    // An empty key still marks the client as started; BuildRequest then takes the key from the
    // settings. A later call replaces the key for events already queued too, since payloads do not
    // hold it.
    _apiKey = std::string(apiKey);
    _initialized = true;
}

void ProductAnalyticsClient::Record(std::string_view eventType, std::string_view properties,
                                    std::string_view userProperties) {
    if (!_initialized) {
        return;
    }
    std::string payload;
    payload.reserve(96 + eventType.size() + properties.size() + userProperties.size() +
                    _contextFields.size());
    payload += "{\"event_type\":";
    AppendJsonString(payload, eventType);
    payload += ",\"time\":";
    AppendInteger(payload, EventStamp::NowMilliseconds());
    AppendField(payload, "insert_id", _stamp.Uuid());
    if (!properties.empty()) {
        payload += ",\"event_properties\":";
        payload += properties;
    }
    if (!userProperties.empty()) {
        payload += ",\"user_properties\":";
        payload += userProperties;
    }
    payload += _contextFields;
    if (_logging) {
        Log::Debug("product analytics: {}", payload);
    }
    // The payload is moved away here, so logging has to come before.
    _queue.Append(SERVICE, std::move(payload));
}

void ProductAnalyticsClient::LogEvent(std::string_view name, const EventParameters* properties) {
    std::string object;
    if (properties) {
        AppendJsonObject(object, *properties);
    }
    Record(name, object, {});
}

void ProductAnalyticsClient::LogRevenue(std::string_view productId, int quantity, double price) {
    // A product "sofa" with quantity 2 gives {"$productId":"sofa","$quantity":2,"$price": and then
    // the price, which is written by AppendJsonValue like the user property values.
    std::string object = "{\"$productId\":";
    AppendJsonString(object, productId);
    fmt::format_to(std::back_inserter(object), ",\"$quantity\":{},\"$price\":", quantity);
    AppendJsonValue(object, UserPropertyValue(price));
    object += '}';
    Record("revenue_amount", object, {});
}

void ProductAnalyticsClient::SetUserProperty(std::string_view key, const UserPropertyValue& value) {
    // Two objects are opened here, so two braces close them: the key "level" yields
    // {"$set":{"level":...}}. It travels as user properties, with the event properties left empty.
    std::string object = "{\"$set\":{";
    AppendJsonString(object, key);
    object += ':';
    AppendJsonValue(object, value);
    object += "}}";
    Record("$identify", {}, object);
}

namespace {
// Positions named by an object of {field: [positions]} in a 400 answer.
void CollectPositions(const rapidjson::Value& object, std::size_t batchSize,
                      std::vector<std::size_t>& positions) {
    if (!object.IsObject()) {
        return;
    }
    for (const auto& field : object.GetObject()) {
        if (!field.value.IsArray()) {
            continue;
        }
        for (const auto& position : field.value.GetArray()) {
            // With a batch of 3, the list [0, 3] keeps 0 alone. Negative or fractional numbers
            // fail IsUint. An event listed under two fields is added twice.
            if (position.IsUint() && position.GetUint() < batchSize) {
                positions.push_back(position.GetUint());
            }
        }
    }
}

class ProductAnalyticsContract final : public DeliveryContract {
public:
    ProductAnalyticsContract(ProductAnalyticsSettings settings, const ProductAnalyticsClient& client)
        : _settings(std::move(settings)), _client(client) {}

    std::string_view Service() const override { return ProductAnalyticsClient::SERVICE; }
    // The service takes fewer than 2,000 events and less than 1 MB a request.
    std::size_t MaxBatchEvents() const override { return 1000; }
    // 900 << 10 is 921,600 bytes, which leaves 78,400 below 1,000,000 for the key, the options and
    // the commas.
    std::size_t MaxBatchBytes() const override { return 900u << 10; }

    net::HttpRequest BuildRequest(std::span<const QueuedEvent> batch) const override {
        net::HttpRequest request;
        request.method = net::HttpMethod::Post;
        request.url = _settings.host + "/2/httpapi";
        request.headers = {{"Content-Type", "application/json"}, {"Accept", "*/*"}};
        std::string& body = request.body;
        body = "{\"api_key\":";
        AppendJsonString(body,
                         _client.InitializedKey().empty() ? _settings.apiKey : _client.InitializedKey());
        body += ",\"events\":[";
        for (std::size_t index = 0; index < batch.size(); ++index) {
            if (index > 0) {
                body += ',';
            }
            body += batch[index].payload;
        }
        body += "],\"options\":{\"min_id_length\":5},\"client_upload_time\":";
        const std::string now = EventStamp::UtcText(EventStamp::NowMilliseconds());
        // Keeps characters 0 to 9 as the date and those from 11 on as the time, putting T in place
        // of the separator at 10 and Z at the end.
        AppendJsonString(body, fmt::format("{}T{}Z", now.substr(0, 10), now.substr(11)));
        body += '}';
        return request;
    }

    // The order of the checks matters: a 400 is read first for a fault of the request as a whole,
    // then for named events, and counts against the entire batch when neither is found.
    DeliveryVerdict JudgeAnswer(const net::HttpResponse& response, std::size_t batchSize) const override {
        rapidjson::Document answer;
        answer.Parse(response.body.data(), response.body.size());
        const bool isObject = !answer.HasParseError() && answer.IsObject();
        if (response.status == 200) {
            // Anything else with a 200 (a captive portal's page, a proxy's) is not the service's
            // receipt, so the events stay.
            if (isObject && (answer.HasMember("events_ingested") || answer.HasMember("code"))) {
                return {DeliveryOutcome::Delivered, {}, {}};
            }
            return {DeliveryOutcome::Retry, {}, "200 without the service's receipt"};
        }
        if (response.status == 400 && isObject) {
            const std::string error =
                answer.HasMember("error") && answer["error"].IsString() ? answer["error"].GetString() : "";
            // A bad key or a missing request field is no fault of the events, so this is settled
            // before any positions are read.
            if (error.find("Invalid API key") != std::string::npos ||
                (answer.HasMember("missing_field") && answer["missing_field"].IsString())) {
                return {DeliveryOutcome::Refused, {}, error.empty() ? "a request field is missing" : error};
            }
            std::vector<std::size_t> positions;
            for (const char* name : {"events_with_invalid_fields", "events_with_missing_fields"}) {
                if (answer.HasMember(name)) {
                    CollectPositions(answer[name], batchSize, positions);
                }
            }
            if (answer.HasMember("silenced_events") && answer["silenced_events"].IsArray()) {
                for (const auto& position : answer["silenced_events"].GetArray()) {
                    if (position.IsUint() && position.GetUint() < batchSize) {
                        positions.push_back(position.GetUint());
                    }
                }
            }
            // Positions out of range were left out above, so a batch of 3 with silenced_events [5]
            // has none here and falls through to the answer for the whole batch.
            if (!positions.empty()) {
                return {DeliveryOutcome::DropEvents, std::move(positions), "400 invalid events"};
            }
        }
        if (response.status == 400) {
            // A refusal that names no event cannot be mended by sending the batch again.
            return {DeliveryOutcome::DropEvents, AllPositions(batchSize), "400 without the invalid events"};
        }
        if (response.status == 401 || response.status == 403) {
            return {DeliveryOutcome::Refused, {}, fmt::format("status {}", response.status)};
        }
        // Any other answer (a redirect loop's end, a 404 from a wrong host) keeps the events for later.
        return {DeliveryOutcome::Retry, {}, fmt::format("unexpected status {}", response.status)};
    }

private:
    ProductAnalyticsSettings _settings;
    const ProductAnalyticsClient& _client;
};
} // namespace

std::unique_ptr<DeliveryContract> MakeProductAnalyticsContract(ProductAnalyticsSettings settings,
                                                               const ProductAnalyticsClient& client) {
    return std::make_unique<ProductAnalyticsContract>(std::move(settings), client);
}

} // namespace furnish::analytics
