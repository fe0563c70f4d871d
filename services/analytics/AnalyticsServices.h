#pragma once

// The three analytics services of a run, with the one queue their events wait
// in and an uploader for each service that has a host. A service without a
// host is its null service, so the game calls the same operations either
// way. The frame loop ticks the uploaders and commits the queue with the
// frame; at exit a last flush gets a few seconds, and whatever is still
// queued leaves on the next run.

#include "engine/net/HttpClient.h"
#include "engine/storage/KeyValueStore.h"
#include "services/analytics/Attribution.h"
#include "services/analytics/AttributionClient.h"
#include "services/analytics/DeviceContext.h"
#include "services/analytics/EngineAnalytics.h"
#include "services/analytics/EngineAnalyticsClient.h"
#include "services/analytics/EventQueue.h"
#include "services/analytics/EventUploader.h"
#include "services/analytics/ProductAnalytics.h"
#include "services/analytics/ProductAnalyticsClient.h"

#include <memory>
#include <string>
#include <vector>

namespace furnish::analytics {

struct AnalyticsSettings {
    ProductAnalyticsSettings product;
    AttributionSettings attribution;
    EngineAnalyticsSettings collector;
    // Payload bytes the queue holds at most before it drops its oldest events.
    std::size_t queueByteCap = EventQueue::DEFAULT_BYTE_CAP;
    UploadTimings timings;
    // How long the flush at exit may take, in seconds.
    double exitFlushSeconds = 3.0;
};

class AnalyticsServices {
public:
    // The HTTP client and the store must outlive the services; without a storage the queue lives
    // in memory only. The store keeps the installation's identifiers.
    AnalyticsServices(const AnalyticsSettings& settings, net::IHttpClient& http,
                      std::unique_ptr<EventQueueStorage> storage, KeyValueStore& store,
                      std::string appVersion);
    ~AnalyticsServices();
    AnalyticsServices(const AnalyticsServices&) = delete;
    AnalyticsServices& operator=(const AnalyticsServices&) = delete;

    IProductAnalytics& Product() { return *_product; }
    IAttribution& Attribution() { return *_attribution; }
    IEngineAnalytics& EngineAnalytics() { return *_engineAnalytics; }
    EventQueue& Queue() { return _queue; }
    const EventQueue& Queue() const { return _queue; }
    const DeviceContext& Context() const { return _context; }
    // The uploaders of the services that have a host.
    const std::vector<std::unique_ptr<EventUploader>>& Uploaders() const { return _uploaders; }

    // Sends what is due; `now` is seconds of real time since start-up. Called once a frame.
    void Tick(double now);
    // Makes the frame's events and deliveries durable. Called at the end of every frame.
    void Commit() { _queue.Commit(); }
    // Sends everything queued, pumping the HTTP client, until the queue is empty, every service waits
    // out a back-off, or the time is up; commits after every answer.
    void FlushAtExit(double timeoutSeconds);

    // The services game code uses; null services until Install. Not owned.
    static void Install(AnalyticsServices* services);
    static AnalyticsServices* Current();
    static IProductAnalytics& CurrentProduct();
    static IAttribution& CurrentAttribution();
    static IEngineAnalytics& CurrentEngineAnalytics();

private:
    net::IHttpClient& _http;
    EventQueue _queue;
    DeviceContext _context;
    std::unique_ptr<IProductAnalytics> _product;
    std::unique_ptr<IAttribution> _attribution;
    std::unique_ptr<IEngineAnalytics> _engineAnalytics;
    std::vector<std::unique_ptr<EventUploader>> _uploaders;
    double _lastTick = 0.0;
};

} // namespace furnish::analytics
