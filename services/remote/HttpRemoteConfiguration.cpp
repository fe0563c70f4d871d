/*
 * Fetches settings from a remote host and keeps the string ones for GetString. FetchConfigs builds
 * a body and calls Send; the answer comes to OnAnswer, which replaces the values, schedules a
 * retry or gives up. A retry waits in _retryAt until a Tick at or after that time sends the same
 * body again, so Tick must keep being called. Success and final failure both end in Complete,
 * which raises FetchCompleted. A failed fetch leaves the values of an earlier one in place.
 */
#include "services/remote/HttpRemoteConfiguration.h"

#include "engine/content/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/KeyValueStore.h"

#include <fmt/format.h>

#include <random>

namespace furnish {

namespace {
std::string JsonText(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

// A random id of 32 hexadecimal digits, kept for the installation.
std::string InstallationUserId() {
    KeyValueStore& store = KeyValueStore::Current();
    std::string id = store.GetString(HttpRemoteConfiguration::USER_ID_KEY, "");
    if (id.size() == 32) {
        return id;
    }
    std::random_device device;
    // random_device gives 32 bits a call, so two calls fill the 64-bit seed.
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) | device());
    // Zero padding keeps the length at 32: 255 becomes 00000000000000ff. Without it a shorter id
    // would fail the size test above and be replaced at the next fetch.
    id = fmt::format("{:016x}{:016x}", random(), random());
    store.SetString(HttpRemoteConfiguration::USER_ID_KEY, id);
    return id;
}
} // namespace

// _retries and _environmentId read the member _settings, as the parameter has been moved from;
// _settings must therefore be declared before them.
HttpRemoteConfiguration::HttpRemoteConfiguration(RemoteConfigurationSettings settings, HttpSettings http,
                                                 net::IHttpClient& client)
    : _settings(std::move(settings)), _http(std::move(http)), _client(client), _retries(_settings.retry),
      _environmentId(_settings.environmentId) {}

// Doubled braces are literal ones in fmt. The attributes are pasted unescaped and must be complete
// JSON values; an empty text would break the body. User attributes come first as a parameter but
// second in the output.
std::string HttpRemoteConfiguration::RequestBody(const std::string& projectId, const std::string& userId,
                                                 const std::string& environmentId,
                                                 const std::string& userAttributesJson,
                                                 const std::string& appAttributesJson) {
    return fmt::format(R"({{"projectId":{},"userId":{},"environmentId":{},"configType":"settings",)"
                       R"("attributes":{{"app":{},"user":{}}}}})",
                       JsonText(projectId), JsonText(userId), JsonText(environmentId), appAttributesJson,
                       userAttributesJson);
}

void HttpRemoteConfiguration::FetchConfigs(std::string userAttributesJson, std::string appAttributesJson) {
    _body = RequestBody(_settings.projectId, InstallationUserId(), _environmentId, userAttributesJson,
                        appAttributesJson);
    // A new fetch gets the full number of attempts and cancels a waiting retry, which would
    // otherwise send again.
    _attempts = 0;
    _retryAt.reset();
    Send();
}

void HttpRemoteConfiguration::Send() {
    ++_attempts;
    net::HttpRequest request;
    request.method = net::HttpMethod::Post;
    request.url = _settings.host + "/settings";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = _body;
    request.connectTimeoutSeconds = _http.connectTimeoutSeconds;
    request.totalTimeoutSeconds = _http.totalTimeoutSeconds;
    request.maxBodyBytes = static_cast<std::size_t>(_http.maxBodyBytes);
    _request =
        _client.Send(std::move(request), [this](const net::HttpResponse& response) { OnAnswer(response); });
}

void HttpRemoteConfiguration::Tick(double realTime) {
    _now = realTime;
    if (_retryAt && realTime >= *_retryAt) {
        // Cleared before Send, so that one due time sends once and a retry time set by the answer
        // is not wiped.
        _retryAt.reset();
        Send();
    }
}

void HttpRemoteConfiguration::OnAnswer(const net::HttpResponse& response) {
    if (response.Succeeded()) {
        rapidjson::Document document;
        Result<void> parsed = ParseJson(response.body, "the answer", document);
        const rapidjson::Value* settings = nullptr;
        if (parsed && document.IsObject() && document.HasMember("configs") &&
            document["configs"].IsObject() && document["configs"].HasMember("settings") &&
            document["configs"]["settings"].IsObject()) {
            settings = &document["configs"]["settings"];
        }
        if (!settings) {
            Log::Warning("remote configuration: the answer has no configs.settings object{}",
                         parsed ? "" : " (" + parsed.Error() + ")");
            Complete(false, response.status);
            return;
        }
        // Keys missing from the new answer disappear. Members that are not strings are skipped, so
        // GetString gives the default for them.
        _config.clear();
        for (auto member = settings->MemberBegin(); member != settings->MemberEnd(); ++member) {
            if (member->value.IsString()) {
                _config.insert_or_assign(std::string(StringOf(member->name)),
                                         std::string(StringOf(member->value)));
            }
        }
        Complete(true, response.status);
        return;
    }
    if (RetrySchedule::IsRetryable(response) && _retries.MayRetry(_attempts)) {
        const double delay = _retries.DelayBefore(_attempts);
        Log::Info("remote configuration: answer {}; retrying in {:.1f} s", response.status, delay);
        // _now is the time of the last Tick: with 100.0 and a delay of 8.0, the first Tick at
        // 108.0 or later sends again.
        _retryAt = _now + delay;
        return;
    }
    Log::Warning("remote configuration: no configuration (status {}, {} attempts)", response.status,
                 _attempts);
    Complete(false, response.status);
}

void HttpRemoteConfiguration::Complete(bool succeeded, int status) {
    TraceLine("remote_config_fetch")
        .Field("succeeded", succeeded)
        .Field("status", status)
        .Field("attempts", _attempts)
        .Field("keys", static_cast<int>(_config.size()));
    // Raised after _config is filled, so listeners can read the new values at once.
    FetchCompleted.Raise(ConfigResponse{succeeded, status});
}

std::string HttpRemoteConfiguration::GetString(std::string_view key, std::string_view defaultValue) const {
    // A stored empty string counts as found and is returned, not the default.
    if (auto found = _config.find(key); found != _config.end()) {
        return found->second;
    }
    return std::string(defaultValue);
}

} // namespace furnish
