// What analytics costs: recording one event on the frame (the shape of
// "Interstitial_show", for each service and for all three as the router sends
// it), against committing the same event in its own SQLite transaction, which
// is what recording would cost if it wrote to disk at once; and the flush of
// 10,000 queued events to a collector on 127.0.0.1 over libcurl.

#include "engine/net/CurlHttpClient.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "services/analytics/AnalyticsServices.h"
#include "services/analytics/SqliteEventQueueStorage.h"
#include "tests/support/LocalHttpServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

using namespace furnish;

namespace {

const analytics::EventParameters SHOW_PARAMETERS{{"count", 12},
                                                 {"placement", std::string("Result_screen")},
                                                 {"no_ads_fail", 2},
                                                 {"no_inet_fail", 0},
                                                 {"latency", 0.6333f}};

// A folder under $TMPDIR (or /tmp) for the benchmark's files, removed afterwards.
class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("TMPDIR");
        _path = std::filesystem::path(base && *base ? base : "/tmp") /
                ("furnish-analytics-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(_path);
    }
    ~BenchFolder() {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

analytics::AnalyticsSettings AllHosts(const std::string& host) {
    analytics::AnalyticsSettings settings;
    settings.product = {host, "bench-key"};
    settings.attribution = {host, "com.furnish.bench", "dev-key"};
    settings.collector = {host, "proj", "bench"};
    settings.queueByteCap = 1u << 30;
    return settings;
}

// Drops what piled up, outside the timing, so the queue stays the size of a real one.
void Drain(analytics::AnalyticsServices& services, benchmark::State& state) {
    state.PauseTiming();
    for (const char* service : {"product", "attribution", "collector"}) {
        std::vector<std::int64_t> ids;
        for (const auto& event : services.Queue().Oldest(service, 100000, 1u << 30)) {
            ids.push_back(event.id);
        }
        services.Queue().Remove(ids);
    }
    services.Commit();
    state.ResumeTiming();
}

void BM_RecordEvent(benchmark::State& state) {
    net::CurlHttpClient http;
    MemoryKeyValueStore store;
    analytics::AnalyticsServices services(AllHosts("http://127.0.0.1:1"), http, nullptr, store, "1.0.0");
    services.Product().Initialize("");
    const int which = static_cast<int>(state.range(0));
    int recorded = 0;
    for (auto _ : state) {
        if (which == 0 || which == 3) {
            services.Product().LogEvent("Interstitial_show", &SHOW_PARAMETERS);
        }
        if (which == 1 || which == 3) {
            services.EngineAnalytics().CustomEvent("Interstitial_show", &SHOW_PARAMETERS);
        }
        if (which == 2 || which == 3) {
            services.Attribution().SendEvent("Interstitial_show", &SHOW_PARAMETERS);
        }
        if (++recorded == 1000) {
            recorded = 0;
            Drain(services, state);
        }
    }
    state.SetLabel(which == 0   ? "product"
                   : which == 1 ? "collector"
                   : which == 2 ? "attribution"
                                : "all three");
}
BENCHMARK(BM_RecordEvent)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// The peer: the same product event written to the SQLite queue in a transaction of its own.
void BM_RecordEventCommittedAtOnce(benchmark::State& state) {
    BenchFolder folder;
    net::CurlHttpClient http;
    MemoryKeyValueStore store;
    auto storage = analytics::SqliteEventQueueStorage::Open(folder.Path() / "queue.sqlite3");
    analytics::AnalyticsServices services(AllHosts("http://127.0.0.1:1"), http, std::move(storage).Value(),
                                          store, "1.0.0");
    services.Product().Initialize("");
    int recorded = 0;
    for (auto _ : state) {
        services.Product().LogEvent("Interstitial_show", &SHOW_PARAMETERS);
        services.Commit();
        if (++recorded == 1000) {
            recorded = 0;
            Drain(services, state);
        }
    }
}
BENCHMARK(BM_RecordEventCommittedAtOnce);

// 10,000 events of one service, queued in a SQLite file, delivered to a local collector that answers
// at once; the clock is moved on every pass so the uploader never waits for its interval.
void BM_Flush10000(benchmark::State& state) {
    const bool collector = state.range(0) == 1;
    test::LocalHttpServer server;
    server.Routes().Post("/2/httpapi", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"code":200,"events_ingested":1000})", "application/json");
    });
    server.Routes().Post("/collect/v1/projects/proj/environments/bench",
                         [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    server.Start();
    BenchFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder.Path() / "queue.sqlite3");
        net::CurlHttpClient http;
        MemoryKeyValueStore store;
        analytics::AnalyticsSettings settings = AllHosts(server.Host());
        (collector ? settings.product.host : settings.collector.host).clear();
        settings.attribution.host.clear();
        auto storage = analytics::SqliteEventQueueStorage::Open(folder.Path() / "queue.sqlite3");
        analytics::AnalyticsServices services(settings, http, std::move(storage).Value(), store, "1.0.0");
        services.Product().Initialize("");
        for (int index = 0; index < 10000; ++index) {
            if (collector) {
                services.EngineAnalytics().CustomEvent("Level_start", &SHOW_PARAMETERS);
            } else {
                services.Product().LogEvent("Level_start", &SHOW_PARAMETERS);
            }
        }
        services.Commit();
        state.ResumeTiming();
        double now = 100.0;
        while (services.Queue().Count() > 0) {
            services.Tick(now);
            http.Pump();
            services.Commit();
            now += 1.0;
        }
    }
    state.SetLabel(collector ? "collector" : "product");
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Flush10000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
