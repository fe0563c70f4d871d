// What pumping the libcurl client costs a frame: with nothing in flight (the
// usual frame), and with ten requests held open by the server.

#include "bench/net/BenchServer.h"
#include "engine/net/CurlHttpClient.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace furnish::bench {
namespace {

void BM_HttpPumpIdle(benchmark::State& state) {
    net::CurlHttpClient client;
    for (auto _ : state) {
        client.Pump();
    }
}
BENCHMARK(BM_HttpPumpIdle);

void BM_HttpPumpTenInFlight(benchmark::State& state) {
    BenchServer server(60.0);
    net::CurlHttpClient client;
    std::vector<net::HttpRequestHandle> handles;
    for (int index = 0; index < 10; ++index) {
        net::HttpRequest request;
        request.url = server.Host() + "/hold";
        handles.push_back(client.Send(request, [](const net::HttpResponse&) {}));
    }
    // Connected and waiting for the answers before timing starts.
    for (int frame = 0; frame < 200; ++frame) {
        client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto _ : state) {
        client.Pump();
    }
    state.counters["in_flight"] = static_cast<double>(client.InFlight());
    handles.clear();
    client.Pump();
}
BENCHMARK(BM_HttpPumpTenInFlight);

} // namespace
} // namespace furnish::bench
