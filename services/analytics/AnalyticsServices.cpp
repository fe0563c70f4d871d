/*
 * Builds the delivery pipeline of a run and drives it from start-up to exit. A client turns game
 * calls into queued payloads, and an uploader with that service's contract takes them from the
 * same queue to the HTTP client. Tick moves the uploaders during play, and FlushAtExit keeps them
 * moving once frames have ended, going on from the time of the last Tick. Game code reaches the
 * services through a process-wide pointer, which falls back to null services while nothing is
 * installed.
 */
#include "services/analytics/AnalyticsServices.h"

#include "engine/core/Log.h"

#include <chrono>
#include <random>
#include <thread>

namespace furnish::analytics {

namespace {
// Not owned: Install sets it and the destructor of the installed object clears it.
AnalyticsServices* current = nullptr;

// The first 32-bit draw fills the upper half and the second the lower half, so the seed varies
// over 64 bits. Clients and uploaders each get a seed of their own.
std::uint64_t Seed() {
    std::random_device entropy;
    return (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
}
} // namespace

AnalyticsServices::AnalyticsServices(const AnalyticsSettings& settings, net::IHttpClient& http,
                                     std::unique_ptr<EventQueueStorage> storage, KeyValueStore& store,
                                     std::string appVersion)
    : _http(http), _queue(std::move(storage), settings.queueByteCap),
      _context(DeviceContext::ForThisRun(store, std::move(appVersion))) {
    if (settings.product.host.empty()) {
        _product = std::make_unique<NullProductAnalytics>();
    } else {
        // The contract below is made from the client itself, so the client comes first and moves
        // into _product last. Moving the pointer leaves the object at the same address.
        auto client = std::make_unique<ProductAnalyticsClient>(_queue, _context, Seed());
        _uploaders.push_back(std::make_unique<EventUploader>(
            _queue, http, MakeProductAnalyticsContract(settings.product, *client), settings.timings, Seed()));
        _product = std::move(client);
    }
    if (settings.attribution.host.empty()) {
        // Even without a host the game can ask for the install id, so the null service gets the
        // real one.
        _attribution = std::make_unique<NullAttribution>(_context.installId);
    } else {
        _attribution = std::make_unique<AttributionClient>(_queue, _context);
        _uploaders.push_back(std::make_unique<EventUploader>(
            _queue, http, MakeAttributionContract(settings.attribution), settings.timings, Seed()));
    }
    if (settings.collector.host.empty()) {
        _engineAnalytics = std::make_unique<NullEngineAnalytics>();
    } else {
        _engineAnalytics = std::make_unique<EngineAnalyticsClient>(_queue, _context, Seed());
        _uploaders.push_back(std::make_unique<EventUploader>(
            _queue, http, MakeEngineAnalyticsContract(settings.collector), settings.timings, Seed()));
    }
    // Events an earlier run could not deliver are overdue already.
    for (auto& uploader : _uploaders) {
        if (const std::size_t left = _queue.Count(uploader->Contract().Service()); left > 0) {
            Log::Info("analytics {}: {} events from an earlier run wait for delivery",
                      uploader->Contract().Service(), left);
            uploader->RequestFlush();
        }
    }
}

AnalyticsServices::~AnalyticsServices() {
    // Destroying an instance that is not installed must leave the installed one in place.
    if (current == this) {
        current = nullptr;
    }
    // Uploaders go before the queue they remove from; their requests are cancelled with them.
    _uploaders.clear();
    _queue.Commit();
}

void AnalyticsServices::Tick(double now) {
    // FlushAtExit needs this as the starting point of its clock.
    _lastTick = now;
    for (auto& uploader : _uploaders) {
        uploader->Tick(now);
    }
}

// Each pass ticks the uploaders, pumps the answers in, commits, and then tests for the end.
// Because the test comes last, a timeout of 0 still gets one full pass.
void AnalyticsServices::FlushAtExit(double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (auto& uploader : _uploaders) {
        uploader->RequestFlush();
    }
    for (;;) {
        // The run's clock stopped with its last frame; the wait goes on from there in real time.
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // With a last tick at 120.0 and 0.5 s spent here, the uploaders see 120.5. Starting again
        // from zero would put their clock behind the times they were given during play.
        const double now = _lastTick + elapsed;
        for (auto& uploader : _uploaders) {
            uploader->Tick(now);
        }
        _http.Pump();
        _queue.Commit();
        bool idle = true;
        for (auto& uploader : _uploaders) {
            idle = idle && uploader->IsIdle(now);
        }
        if (idle || elapsed >= timeoutSeconds) {
            break;
        }
        // A short pause keeps the wait from spinning on a core; it can carry the flush slightly
        // past its timeout.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (const std::size_t left = _queue.Count(); left > 0) {
        Log::Info("analytics: {} events stay queued for the next run", left);
    }
}

void AnalyticsServices::Install(AnalyticsServices* services) {
    current = services;
}

AnalyticsServices* AnalyticsServices::Current() {
    return current;
}

IProductAnalytics& AnalyticsServices::CurrentProduct() {
    // Callers get a usable reference with nothing installed. Fetch it again for each use, since a
    // reference to an installed service ends with its AnalyticsServices.
    static NullProductAnalytics none;
    return current ? current->Product() : none;
}

IAttribution& AnalyticsServices::CurrentAttribution() {
    // This one has an empty install id, unlike the null service the constructor makes for an empty
    // host.
    static NullAttribution none;
    return current ? current->Attribution() : none;
}

IEngineAnalytics& AnalyticsServices::CurrentEngineAnalytics() {
    static NullEngineAnalytics none;
    return current ? current->EngineAnalytics() : none;
}

} // namespace furnish::analytics
