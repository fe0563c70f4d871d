#pragma once

// The remote-configuration client: POST {host}/settings with the project,
// user and environment ids and the attributes; the answer's
// configs.settings object is the app configuration. 429, 5xx and network
// failures are retried with jittered exponential back-off; the completion
// event comes once, after the last attempt.

#include "engine/net/HttpClient.h"
#include "services/remote/RemoteConfiguration.h"
#include "services/remote/RetrySchedule.h"
#include "services/settings/PlatformSettings.h"
#include "services/settings/RemoteServiceSettings.h"

#include <map>
#include <optional>

namespace furnish {

class HttpRemoteConfiguration final : public IRemoteConfiguration {
public:
    // The key-value store entry of this installation's user id, made on first use.
    static constexpr const char* USER_ID_KEY = "REMOTE_CONFIG_USER_ID";

    HttpRemoteConfiguration(RemoteConfigurationSettings settings, HttpSettings http,
                            net::IHttpClient& client);

    void SetEnvironmentId(std::string environmentId) override { _environmentId = std::move(environmentId); }
    void FetchConfigs(std::string userAttributesJson, std::string appAttributesJson) override;
    void Tick(double realTime) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;

    // The request body for these ids and attributes (JSON objects, inserted as they are).
    static std::string RequestBody(const std::string& projectId, const std::string& userId,
                                   const std::string& environmentId, const std::string& userAttributesJson,
                                   const std::string& appAttributesJson);

private:
    void Send();
    void OnAnswer(const net::HttpResponse& response);
    void Complete(bool succeeded, int status);

    RemoteConfigurationSettings _settings;
    HttpSettings _http;
    net::IHttpClient& _client;
    RetrySchedule _retries;
    std::string _environmentId;
    std::string _body;
    net::HttpRequestHandle _request;
    int _attempts = 0;
    std::optional<double> _retryAt;
    double _now = 0.0;
    std::map<std::string, std::string, std::less<>> _config;
};

} // namespace furnish
