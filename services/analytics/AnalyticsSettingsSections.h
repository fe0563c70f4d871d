/*
 * Maps four named settings sections to the one AnalyticsSettings value that AnalyticsServices is
 * built from. In each section Describe ties the key names to the fields and Check tests the values
 * they ended up with. AnalyticsSettingsFrom then copies the sections over without testing
 * anything, so Check has to pass first.
 */
#pragma once

// The settings sections of the analytics services (docs/settings.md). A
// service whose host is empty is its null service. Keys are read here and
// go nowhere but their service's requests.

#include "engine/core/Result.h"
#include "services/analytics/AnalyticsServices.h"
#include "services/settings/AddressFields.h"
#include "services/settings/SettingsFields.h"

#include <string_view>

namespace furnish {

// Check looks at the host alone; an empty apiKey is not reported here.
struct ProductAnalyticsSection {
    static constexpr std::string_view SECTION = "productAnalytics";
    std::string host;
    std::string apiKey;

    // The strings are the key names in the settings, so renaming one orphans values already
    // written under the old name.
    void Describe(SettingsFields& fields) {
        fields("host", host);
        fields("apiKey", apiKey);
    }
    Result<void> Check() const { return CheckHostField("host", host); }
};

// As with the product section, Check covers the host only, so appId and devKey reach the request
// as given.
struct AttributionSection {
    static constexpr std::string_view SECTION = "attribution";
    std::string host;
    std::string appId = "com.furnish.game";
    std::string devKey;

    void Describe(SettingsFields& fields) {
        fields("host", host);
        fields("appId", appId);
        fields("devKey", devKey);
    }
    Result<void> Check() const { return CheckHostField("host", host); }
};

// The projectId and environment become parts of the collector's request path.
struct EngineAnalyticsSection {
    static constexpr std::string_view SECTION = "engineAnalytics";
    std::string host;
    std::string projectId;
    std::string environment = "production";

    void Describe(SettingsFields& fields) {
        fields("host", host);
        fields("projectId", projectId);
        fields("environment", environment);
    }
    Result<void> Check() const { return CheckHostField("host", host); }
};

// Counts are signed here although the services take std::size_t, so a negative setting stays
// negative until Check can refuse it.
struct AnalyticsQueueSection {
    static constexpr std::string_view SECTION = "analyticsQueue";
    std::int64_t byteCap = analytics::EventQueue::DEFAULT_BYTE_CAP;
    std::int64_t flushEvents = 30;
    double flushSeconds = 30.0;
    double exitFlushSeconds = 3.0;
    double requestTimeoutSeconds = 30.0;

    void Describe(SettingsFields& fields) {
        fields("byteCap", byteCap);
        fields("flushEvents", flushEvents);
        fields("flushSeconds", flushSeconds);
        fields("exitFlushSeconds", exitFlushSeconds);
        fields("requestTimeoutSeconds", requestTimeoutSeconds);
    }
    Result<void> Check() const {
        // Zero is allowed for exitFlushSeconds alone: the flush at exit then makes a single pass.
        // The other durations must be above zero, and a byteCap of 1024 just passes while 1023
        // fails.
        if (byteCap < 1024 || flushEvents < 1 || flushSeconds <= 0.0 || exitFlushSeconds < 0.0 ||
            requestTimeoutSeconds <= 0.0) {
            return Failure{"byteCap must be at least 1024, flushEvents at least 1, flushSeconds and "
                           "requestTimeoutSeconds positive and exitFlushSeconds not negative"};
        }
        return {};
    }
};

// The analytics settings the services take, from the four sections.
inline analytics::AnalyticsSettings AnalyticsSettingsFrom(const ProductAnalyticsSection& product,
                                                          const AttributionSection& attribution,
                                                          const EngineAnalyticsSection& collector,
                                                          const AnalyticsQueueSection& queue) {
    analytics::AnalyticsSettings settings;
    // These lists fill the structs by position. The members are strings, so reordering them in a
    // settings struct would still compile and send a value, such as a key, in the wrong place.
    settings.product = {product.host, product.apiKey};
    settings.attribution = {attribution.host, attribution.appId, attribution.devKey};
    settings.collector = {collector.host, collector.projectId, collector.environment};
    // The casts rely on Check having refused values below the minimum; a byteCap of -1 would turn
    // into the largest std::size_t, which is no cap at all.
    settings.queueByteCap = static_cast<std::size_t>(queue.byteCap);
    // Timings not named here keep the defaults of UploadTimings.
    settings.timings.flushEvents = static_cast<std::size_t>(queue.flushEvents);
    settings.timings.flushSeconds = queue.flushSeconds;
    settings.timings.requestTimeoutSeconds = queue.requestTimeoutSeconds;
    settings.exitFlushSeconds = queue.exitFlushSeconds;
    return settings;
}

} // namespace furnish
