/*
 * Chooses an ad network and a place for queued analytics events, installs both for the whole
 * process and lets the engine drive them every frame. DeclareSettings has to run first, because
 * Prepare reads the five sections it declares. The frame handlers and the global installs hold raw
 * pointers to objects owned here, so this object must outlive the last frame. FlushAtExit and the
 * destructor share one flag, which keeps the final flush to a single run.
 */
#include "apps/furnish/AdsAndAnalyticsSetup.h"

#include "engine/core/Log.h"

#include "engine/core/Time.h"
#include "engine/platform/Reachability.h"
#include "engine/storage/DataDirectory.h"
#include "services/ads/AdNetworkSection.h"
#include "services/ads/Reachability.h"
#include "services/analytics/AnalyticsSettingsSections.h"

#include <fmt/format.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include "services/analytics/LocalStorageEventQueueStorage.h"
#else
#include "services/analytics/SqliteEventQueueStorage.h"
#endif

namespace furnish {

void AdsAndAnalyticsSetup::DeclareSettings(Settings& settings) {
    settings.Declare<AdNetworkSection>();
    settings.Declare<ProductAnalyticsSection>();
    settings.Declare<AttributionSection>();
    settings.Declare<EngineAnalyticsSection>();
    settings.Declare<AnalyticsQueueSection>();
}

// Fails only when the data directory cannot be determined. The ad network is installed by then
// while Analytics() is still null; the destructor copes with that half-finished state.
Result<void> AdsAndAnalyticsSetup::Prepare(const Settings& settings, Engine& engine, net::IHttpClient& http,
                                           KeyValueStore& store, bool inMemory) {
    const AdNetworkSection& adNetwork = settings.Get<AdNetworkSection>();
    // Any other kind that reaches this point ends in the NullAdNetwork rather than in an error.
    if (adNetwork.kind == "simulated") {
        auto simulated = std::make_unique<ads::SimulatedAdNetwork>(adNetwork.Network());
        // Taken before the move below, which changes the owner but not the object's address, so
        // the handler can keep using it with its concrete type.
        ads::SimulatedAdNetwork* network = simulated.get();
        engine.Phase(FramePhase::Tasks).Add(HandlerKey{network, {1, 0}}, [network] {
            network->Tick(Time::RealtimeSinceStartup());
        });
        _network = std::move(simulated);
    } else {
        _network = std::make_unique<ads::NullAdNetwork>();
    }
    ads::IAdNetwork::Install(_network.get());
    // The platform tells reachable from not; which kind of network it is makes no difference to the ads.
    ads::SetReachabilityProvider([] {
        return Reachability::IsNetworkReachable() ? ads::NetworkReachability::ViaLocalAreaNetwork
                                                  : ads::NetworkReachability::NotReachable;
    });

    const AnalyticsQueueSection& queue = settings.Get<AnalyticsQueueSection>();
    // Stays null with inMemory and after a failed open; the events are then held in memory.
    std::unique_ptr<analytics::EventQueueStorage> storage;
#ifndef __EMSCRIPTEN__
    if (!inMemory) {
        Result<std::filesystem::path> directory = DataDirectory::Path();
        if (!directory) {
            return Failure{directory.Error()};
        }
        // A folder of its own: wiping the player's saves leaves folders alone, and events already
        // recorded must still leave.
        const std::filesystem::path folder =
            directory.Value() / analytics::SqliteEventQueueStorage::FOLDER_NAME;
        // A full or read-only disk must not keep the player from playing: the events of this run
        // then wait in memory, as the player's values do when the store cannot be written.
        std::error_code error;
        // A folder that already exists is no error here, and the error code overload reports a
        // failing disk instead of throwing.
        std::filesystem::create_directories(folder, error);
        if (error) {
            Log::Warning("cannot create the analytics queue's folder {}: {}; this run's events are kept in "
                         "memory only",
                         folder.string(), error.message());
        } else {
            const std::filesystem::path file = folder / analytics::SqliteEventQueueStorage::FILE_NAME;
            std::error_code missing;
            // Must be asked before Open, which may leave a new file behind even when it fails.
            const bool existed = std::filesystem::exists(file, missing);
            if (auto opened = analytics::SqliteEventQueueStorage::Open(file); !opened) {
                Log::Warning("{}; this run's events are kept in memory only", opened.Error());
                // A queue this run failed to create holds no events; its files would only take the
                // room the player's store needs on a full disk.
                if (!existed) {
                    // SQLite keeps its write-ahead log, shared memory and rollback journal beside
                    // the database under these suffixes. Files that were never made are passed
                    // over without an error.
                    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
                        std::filesystem::remove(file.string() + suffix, missing);
                    }
                }
            } else {
                storage = std::move(opened).Value();
            }
        }
    }
#endif
    analytics::AnalyticsSettings analyticsSettings =
        AnalyticsSettingsFrom(settings.Get<ProductAnalyticsSection>(), settings.Get<AttributionSection>(),
                              settings.Get<EngineAnalyticsSection>(), queue);
#ifdef __EMSCRIPTEN__
    if (!inMemory) {
        storage = analytics::LocalStorageEventQueueStorage::Open();
    }
    // Only ever lowers the cap: a smaller configured one stays as it is. It applies with inMemory
    // too.
    analyticsSettings.queueByteCap =
        std::min(analyticsSettings.queueByteCap, analytics::LocalStorageEventQueueStorage::MAX_QUEUE_BYTES);
#endif
    _analytics = std::make_unique<analytics::AnalyticsServices>(analyticsSettings, http, std::move(storage),
                                                                store, FURNISH_VERSION_TEXT);
    // Kept because FlushAtExit has no access to the settings.
    _exitFlushSeconds = queue.exitFlushSeconds;
    analytics::AnalyticsServices::Install(_analytics.get());
    analytics::AnalyticsServices* services = _analytics.get();
    engine.Phase(FramePhase::Tasks).Add(HandlerKey{services, {1, 0}}, [services] {
        services->Tick(Time::RealtimeSinceStartup());
    });
    engine.Phase(FramePhase::Commit).Add(HandlerKey{services, {2, 0}}, [services] { services->Commit(); });
    return {};
}

void AdsAndAnalyticsSetup::FlushAtExit() {
    // The flag is set before the flush starts, so a later call, such as the destructor's, does
    // nothing.
    if (_analytics && !_flushedAtExit) {
        _flushedAtExit = true;
        _analytics->FlushAtExit(_exitFlushSeconds);
    }
}

AdsAndAnalyticsSetup::~AdsAndAnalyticsSetup() {
    // Comes first, while the services are still installed. The members themselves are destroyed
    // after this body, so the global pointers are cleared before their targets go.
    FlushAtExit();
    if (_analytics) {
        analytics::AnalyticsServices::Install(nullptr);
    }
    // The reachability provider was set together with the network, so this one test covers both.
    if (_network) {
        ads::IAdNetwork::Install(nullptr);
        ads::SetReachabilityProvider({});
    }
}

} // namespace furnish
