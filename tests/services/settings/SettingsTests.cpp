#include "services/analytics/AnalyticsSettingsSections.h"
#include "services/settings/ConsentSettings.h"
#include "services/settings/RemoteServiceSettings.h"
#include "services/settings/Settings.h"

#include <gtest/gtest.h>

namespace furnish {
namespace {

struct KeysSettings {
    static constexpr std::string_view SECTION = "keys";
    std::string host;
    std::string apiKey;
    double timeoutSeconds = 5.0;
    std::int64_t limit = 3;
    bool enabled = true;

    void Describe(SettingsFields& fields) {
        fields("host", host);
        fields("apiKey", apiKey);
        fields("timeoutSeconds", timeoutSeconds);
        fields("limit", limit);
        fields("enabled", enabled);
    }
    Result<void> Check() const {
        if (limit < 0) {
            return Failure{"limit must not be negative"};
        }
        return {};
    }
};

struct OtherSettings {
    static constexpr std::string_view SECTION = "other";
    std::string name = "default";
    void Describe(SettingsFields& fields) { fields("name", name); }
};

Settings Declared() {
    Settings settings;
    settings.Declare<KeysSettings>();
    settings.Declare<OtherSettings>();
    return settings;
}

TEST(Settings, ReadsTheFieldsGivenAndKeepsTheDefaultsOfTheRest) {
    Settings settings = Declared();
    ASSERT_TRUE(settings.LoadText(R"(// shipped defaults
        {"keys": {"host": "http://127.0.0.1:9", "limit": 7, "enabled": false,}})",
                                  "settings.json"));
    const KeysSettings& keys = settings.Get<KeysSettings>();
    EXPECT_EQ(keys.host, "http://127.0.0.1:9");
    EXPECT_EQ(keys.limit, 7);
    EXPECT_FALSE(keys.enabled);
    EXPECT_DOUBLE_EQ(keys.timeoutSeconds, 5.0);
    EXPECT_EQ(settings.Get<OtherSettings>().name, "default");
}

TEST(Settings, ABadFileNamesFileSectionAndFieldButNeverAValueAndChangesNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"keys": {"apiKey": "s3cr3t-value", "hots": "x"}})", "my.json: keys: unknown field 'hots'"},
        {R"({"keys": {"apiKey": "s3cr3t-value"}, "adds": {}})", "my.json: unknown section 'adds'"},
        {R"({"keys": {"apiKey": 42}})", "my.json: keys.apiKey: expected text, got a number"},
        {R"({"keys": {"apiKey": "s3cr3t-value", "limit": 2.5}})", "keys.limit: expected a whole number"},
        {R"({"keys": {"apiKey": "s3cr3t-value", "enabled": "yes"}})", "keys.enabled: expected true or false"},
        {R"({"keys": {"apiKey": "s3cr3t-value", "limit": -1}})", "my.json: keys: limit must not be negative"},
        {R"({"keys": ["s3cr3t-value"]})", "my.json: keys: expected an object of fields"},
        {R"({"keys": {"limit": "s3cr3t-value"}})", "keys.limit: expected a whole number, got text"},
        {R"({"keys": "s3cr3t-value"})", "my.json: keys: expected an object of fields, got text"},
        {R"(["s3cr3t-value"])", "my.json: expected an object of sections"},
        {R"({"keys": {"apiKey": "s3cr3t-value", "apiKey": "s3cr3t-value"}})", "apiKey"},
        {R"({"keys": {"apiKey": "s3cr3t-value")", "my.json"},
    };
    for (const Case& each : cases) {
        Settings settings = Declared();
        ASSERT_TRUE(settings.LoadText(R"({"keys": {"host": "kept"}})", "first.json"));
        const Result<void> loaded = settings.LoadText(each.text, "my.json");
        ASSERT_FALSE(loaded) << each.text;
        EXPECT_NE(loaded.Error().find(each.message), std::string::npos) << loaded.Error();
        EXPECT_EQ(loaded.Error().find("s3cr3t"), std::string::npos) << loaded.Error();
        EXPECT_EQ(settings.Get<KeysSettings>().host, "kept")
            << "a failed load leaves every section as it was";
    }
}

TEST(Settings, AMissingFileIsNamedAndUndeclaredSectionsReadAsDefaults) {
    Settings settings = Declared();
    const Result<void> loaded = settings.LoadFile("/nonexistent/settings.json");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().find("/nonexistent/settings.json"), std::string::npos) << loaded.Error();

    Settings empty;
    EXPECT_EQ(empty.Get<OtherSettings>().name, "default");
    EXPECT_EQ(Settings::Current().Get<OtherSettings>().name, "default");
}

TEST(Settings, ServiceSectionsRefuseHostsAddressesAndIdsTheClientsCouldNotUse) {
    struct Case {
        const char* text;
        const char* message; // empty: the text is accepted
    };
    const Case cases[] = {
        {R"({"consent": {"host": "https://consent.test:8443"}})", ""},
        {R"({"consent": {"host": "http://user:pass-s3cr3t@127.0.0.1:9"}})", ""},
        {R"({"consent": {"host": "consent.test"}})", "consent: host must be"},
        {R"({"consent": {"host": "ftp://s3cr3t.test"}})", "consent: host must be"},
        {R"({"consent": {"host": "https://consent.test/"}})", "nothing after the port"},
        {R"({"consent": {"host": "https://consent.test?key=s3cr3t"}})", "nothing after the port"},
        {R"({"consent": {"privacyPolicyUrl": "https://policy.test/p?lang=en"}})", ""},
        {R"({"consent": {"privacyPolicyUrl": "javascript:s3cr3t"}})", "privacyPolicyUrl must be"},
        {R"({"consent": {"privacyPolicyUrl": "https://policy.test/a s3cr3t"}})", "without spaces"},
        {R"({"remoteSettings": {"host": "http://127.0.0.1:9", "path": "/values"}})", ""},
        {R"({"remoteSettings": {"host": "127.0.0.1:9"}})", "remoteSettings: host must be"},
        {R"({"remoteSettings": {"path": "values"}})", "path must begin with '/'"},
        {R"({"remoteSettings": {"retryBaseSeconds": 0}})", "retryBaseSeconds"},
        {R"({"remoteConfig": {"host": "https://config.test/settings"}})", "remoteConfig: host must be"},
        {R"({"productAnalytics": {"host": "https://api.test"}})", ""},
        {R"({"productAnalytics": {"host": "https://api.test/2/httpapi"}})", "productAnalytics: host must be"},
        {R"({"attribution": {"host": "attribution.test"}})", "attribution: host must be"},
        {R"({"engineAnalytics": {"host": "file:///s3cr3t"}})", "engineAnalytics: host must be"},
        {R"({"remoteConfig": {"environmentId": "6f1c2a7e-94b0-4d3b-a1e2-0c9d8e7f6a5b"}})", ""},
        {R"({"remoteConfig": {"environmentId": ""}})", "environmentId must be a 36-character GUID"},
        {R"({"remoteConfig": {"environmentId": "not-a-guid"}})", "GUID"},
        {R"({"remoteConfig": {"environmentId": "00000000-0000-0000-0000-00000000000"}})", "GUID"},
        {R"({"remoteConfig": {"environmentId": "0000000000000-0000-0000-000000000000"}})", "GUID"},
        {R"({"remoteConfig": {"environmentId": "g0000000-0000-0000-0000-000000000000"}})", "GUID"},
    };
    for (const Case& each : cases) {
        Settings settings;
        settings.Declare<ConsentSettings>();
        settings.Declare<RemoteSettingsServiceSettings>();
        settings.Declare<RemoteConfigurationSettings>();
        settings.Declare<ProductAnalyticsSection>();
        settings.Declare<AttributionSection>();
        settings.Declare<EngineAnalyticsSection>();
        const Result<void> loaded = settings.LoadText(each.text, "s.json");
        if (*each.message == '\0') {
            EXPECT_TRUE(loaded) << each.text << ": " << loaded.Error();
            continue;
        }
        ASSERT_FALSE(loaded) << each.text;
        EXPECT_NE(loaded.Error().find(each.message), std::string::npos) << loaded.Error();
        EXPECT_EQ(loaded.Error().find("s3cr3t"), std::string::npos) << loaded.Error();
    }
}

} // namespace
} // namespace furnish
