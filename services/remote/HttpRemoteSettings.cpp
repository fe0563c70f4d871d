/*
 * Fetches a JSON object of values over HTTP and answers typed lookups from it. Start fills
 * _cachedValues from the stored text and calls Send; OnAnswer then either sets _serverValues,
 * stores the raw body and raises ValuesArrived, or sets _retryAt so that Tick sends again.
 * ParseAnswer reads both the stored and the fresh text, so one set of rules covers both. The typed
 * getters go through Find and return the caller's default when the key is missing or its kind does
 * not fit.
 */
#include "services/remote/HttpRemoteSettings.h"

#include "engine/content/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/KeyValueStore.h"

#include <cmath>
#include <limits>

namespace furnish {

// _retries is built from the member _settings because the parameter has been moved from by then;
// this relies on _settings being declared before _retries.
HttpRemoteSettings::HttpRemoteSettings(RemoteSettingsServiceSettings settings, HttpSettings http,
                                       net::IHttpClient& client)
    : _settings(std::move(settings)), _http(std::move(http)), _client(client), _retries(_settings.retry) {}

Result<HttpRemoteSettings::Values> HttpRemoteSettings::ParseAnswer(const std::string& text) {
    rapidjson::Document document;
    if (Result<void> parsed = ParseJson(text, "the answer", document); !parsed) {
        return Failure{parsed.Error()};
    }
    if (!document.IsObject()) {
        return Failure{"the answer is " + DescribeJson(document) + ", not an object of key to value"};
    }
    Values values;
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        Value value;
        const rapidjson::Value& json = member->value;
        if (json.IsBool()) {
            value.kind = Value::Kind::Bool;
            value.flag = json.GetBool();
        } else if (json.IsNumber()) {
            value.kind = Value::Kind::Number;
            // Whole numbers are held as doubles too; a double represents every 32-bit integer
            // exactly, so GetInt loses nothing.
            value.number = json.GetDouble();
        } else if (json.IsString()) {
            value.kind = Value::Kind::Text;
            value.text = std::string(StringOf(json));
        } else {
            // A null value lands here as well as lists and objects, so its key is simply absent
            // for Find.
            Log::Warning("remote settings: '{}' is {}, which no lookup reads; skipped",
                         std::string(StringOf(member->name)), DescribeJson(json));
            continue;
        }
        // If a key is repeated in the document, its last readable value wins.
        values.insert_or_assign(std::string(StringOf(member->name)), std::move(value));
    }
    return values;
}

void HttpRemoteSettings::Start() {
    KeyValueStore& store = KeyValueStore::Current();
    // The stored answer is loaded before the request goes out, so lookups can already use it while
    // the request is pending.
    if (store.HasKey(CACHE_KEY)) {
        Result<Values> cached = ParseAnswer(store.GetString(CACHE_KEY, ""));
        if (cached) {
            _cachedValues = std::move(cached).Value();
        } else {
            Log::Warning("remote settings: the cached answer is unreadable ({}); using the defaults",
                         cached.Error());
        }
    }
    Send();
}

void HttpRemoteSettings::Send() {
    // Counted before sending, because OnAnswer reads _attempts as the number of attempts made, the
    // current one included.
    ++_attempts;
    net::HttpRequest request;
    request.url = _settings.host + _settings.path;
    request.connectTimeoutSeconds = _http.connectTimeoutSeconds;
    request.totalTimeoutSeconds = _http.totalTimeoutSeconds;
    request.maxBodyBytes = static_cast<std::size_t>(_http.maxBodyBytes);
    // The callback holds a plain this, so it must not run once this object is gone.
    _request =
        _client.Send(std::move(request), [this](const net::HttpResponse& response) { OnAnswer(response); });
}

void HttpRemoteSettings::Tick(double realTime) {
    _now = realTime;
    if (_retryAt && realTime >= *_retryAt) {
        // Cleared before Send, so the next tick does not send again and a retry time set by the
        // new attempt is not wiped.
        _retryAt.reset();
        Send();
    }
}

void HttpRemoteSettings::OnAnswer(const net::HttpResponse& response) {
    if (response.Succeeded()) {
        Result<Values> values = ParseAnswer(response.body);
        // An answer that succeeds but cannot be parsed ends the fetch: it is not retried, and the
        // stored text stays untouched.
        if (!values) {
            Log::Warning("remote settings: {}; keeping the cached values or the defaults", values.Error());
            return;
        }
        // Set before ValuesArrived is raised, so its handlers already see the new values in their
        // lookups.
        _serverValues = std::move(values).Value();
        KeyValueStore::Current().SetString(CACHE_KEY, response.body);
        TraceLine("remote_settings")
            .Field("arrived", true)
            .Field("keys", static_cast<int>(_serverValues->size()));
        ValuesArrived.Raise();
        return;
    }
    // With a retryLimit of 5, attempts 1 to 5 may each be followed by another, which makes six
    // requests at most.
    if (RetrySchedule::IsRetryable(response) && _retries.MayRetry(_attempts)) {
        const double delay = _retries.DelayBefore(_attempts);
        Log::Info("remote settings: answer {} ({}); retrying in {:.1f} s", response.status,
                  response.error == net::HttpError::None ? "status" : "no answer", delay);
        // _now is the time of the latest Tick, so the delay counts from that frame.
        _retryAt = _now + delay;
        return;
    }
    Log::Warning(
        "remote settings: no values from the server (status {}); keeping the cached values or the defaults",
        response.status);
}

// A key missing from the server's answer still falls through to the cached one, but a server value
// of the wrong kind hides a cached value of the right kind. The pointer leads into the maps, so it
// must be used before _serverValues is replaced.
const HttpRemoteSettings::Value* HttpRemoteSettings::Find(std::string_view key) const {
    if (_serverValues) {
        if (auto found = _serverValues->find(key); found != _serverValues->end()) {
            return &found->second;
        }
    }
    if (auto found = _cachedValues.find(key); found != _cachedValues.end()) {
        return &found->second;
    }
    return nullptr;
}

bool HttpRemoteSettings::HasKey(std::string_view key) const {
    return _serverValues && _serverValues->find(key) != _serverValues->end();
}

namespace {
void WrongKind(std::string_view key, std::string_view wanted) {
    Log::Warning("remote settings: '{}' is not {}; using the default", key, wanted);
}
} // namespace

bool HttpRemoteSettings::GetBool(std::string_view key, bool defaultValue) const {
    const Value* value = Find(key);
    if (!value) {
        return defaultValue;
    }
    if (value->kind != Value::Kind::Bool) {
        WrongKind(key, "true or false");
        return defaultValue;
    }
    return value->flag;
}

std::int32_t HttpRemoteSettings::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const Value* value = Find(key);
    if (!value) {
        return defaultValue;
    }
    // 3.0 passes and 3.5 does not; 2147483648 is refused before the cast, which would be undefined
    // for a value out of range.
    if (value->kind != Value::Kind::Number || std::trunc(value->number) != value->number ||
        value->number < std::numeric_limits<std::int32_t>::min() ||
        value->number > std::numeric_limits<std::int32_t>::max()) {
        WrongKind(key, "a whole number");
        return defaultValue;
    }
    return static_cast<std::int32_t>(value->number);
}

float HttpRemoteSettings::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key);
    if (!value) {
        return defaultValue;
    }
    if (value->kind != Value::Kind::Number) {
        WrongKind(key, "a number");
        return defaultValue;
    }
    return static_cast<float>(value->number);
}

std::string HttpRemoteSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    if (!value) {
        return std::string(defaultValue);
    }
    if (value->kind != Value::Kind::Text) {
        WrongKind(key, "text");
        return std::string(defaultValue);
    }
    return value->text;
}

} // namespace furnish
