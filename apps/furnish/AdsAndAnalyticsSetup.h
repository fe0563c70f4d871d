#pragma once

// The run's ad network and analytics services, made from the settings and
// joined to the frame loop: the network and the uploaders move along in the
// Tasks phase, the event queue commits with the store. At the end of the run
// the queue gets a last, bounded flush; what is left leaves on the next run.

#include "engine/core/Result.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "services/ads/AdNetwork.h"
#include "services/analytics/AnalyticsServices.h"
#include "services/settings/Settings.h"

#include <memory>

namespace furnish {

class AdsAndAnalyticsSetup {
public:
    // Declares the settings sections of the ad network and the analytics services.
    static void DeclareSettings(Settings& settings);

    // Makes and installs the services; the queue lives in the data directory unless `inMemory`.
    Result<void> Prepare(const Settings& settings, Engine& engine, net::IHttpClient& http,
                         KeyValueStore& store, bool inMemory);
    // The last, bounded flush of the queue; once a run, at the latest from the destructor. Called
    // while the trace is still open, so the deliveries at exit are traced like any other.
    void FlushAtExit();
    // Flushes the queue if that has not happened yet and uninstalls the services.
    ~AdsAndAnalyticsSetup();

    analytics::AnalyticsServices* Analytics() { return _analytics.get(); }

private:
    std::unique_ptr<ads::IAdNetwork> _network;
    std::unique_ptr<analytics::AnalyticsServices> _analytics;
    double _exitFlushSeconds = 0.0;
    bool _flushedAtExit = false;
};

} // namespace furnish
