#pragma once

// The remote-settings client: GET {host}{path} once at start-up for a JSON
// object of key to value (true/false, numbers, text). A good answer is kept
// in the key-value store and answers lookups from then on, in this run and,
// until the server answers again, in the next. 429, 5xx and network failures
// are retried with jittered exponential back-off; nothing ever waits.

#include "engine/net/HttpClient.h"
#include "services/remote/RemoteSettings.h"
#include "services/remote/RetrySchedule.h"
#include "services/settings/PlatformSettings.h"
#include "services/settings/RemoteServiceSettings.h"

#include <map>
#include <optional>

namespace furnish {

class HttpRemoteSettings final : public IRemoteSettings {
public:
    // The key-value store entry that keeps the last good answer.
    static constexpr const char* CACHE_KEY = "REMOTE_SETTINGS_CACHE";

    HttpRemoteSettings(RemoteSettingsServiceSettings settings, HttpSettings http, net::IHttpClient& client);

    void Start() override;
    void Tick(double realTime) override;
    bool HasKey(std::string_view key) const override;
    bool HasServerValues() const override { return _serverValues.has_value(); }
    bool GetBool(std::string_view key, bool defaultValue) const override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;

    // One value of an answer.
    struct Value {
        enum class Kind { Bool, Number, Text } kind = Kind::Text;
        bool flag = false;
        double number = 0.0;
        std::string text;
    };
    using Values = std::map<std::string, Value, std::less<>>;
    // The values of an answer's text, or a message saying why it is not a JSON object of
    // plain values (values that are lists or objects are skipped, not fatal).
    static Result<Values> ParseAnswer(const std::string& text);

private:
    void Send();
    void OnAnswer(const net::HttpResponse& response);
    const Value* Find(std::string_view key) const;

    RemoteSettingsServiceSettings _settings;
    HttpSettings _http;
    net::IHttpClient& _client;
    RetrySchedule _retries;
    net::HttpRequestHandle _request;
    int _attempts = 0;
    std::optional<double> _retryAt;
    double _now = 0.0;
    std::optional<Values> _serverValues;
    Values _cachedValues;
};

} // namespace furnish
