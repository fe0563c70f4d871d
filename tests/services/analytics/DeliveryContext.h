#pragma once

// The analytics services of a run, speaking real HTTP through libcurl to the
// test collectors, with a clock the test moves by hand.

#include "engine/net/CurlHttpClient.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "services/analytics/AnalyticsServices.h"
#include "tests/services/analytics/TestCollectors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <rapidjson/document.h>
#include <thread>

namespace furnish::test {

enum class Services { Product = 1, Attribution = 2, Collector = 4, All = 7 };

class DeliveryContext {
public:
    explicit DeliveryContext(Services which = Services::All,
                             std::unique_ptr<analytics::EventQueueStorage> storage = nullptr) {
        const auto has = [which](Services one) {
            return (static_cast<int>(which) & static_cast<int>(one)) != 0;
        };
        if (has(Services::Product)) {
            settings.product = {collectors.Host(), "test-key"};
        }
        if (has(Services::Attribution)) {
            settings.attribution = {collectors.Host(), "com.furnish.test", "dev-key"};
        }
        if (has(Services::Collector)) {
            settings.collector = {collectors.Host(), "proj-1", "test"};
        }
        settings.timings.requestTimeoutSeconds = 0.5;
        Open(std::move(storage));
    }

    // (Re)makes the services, as a new run would.
    void Open(std::unique_ptr<analytics::EventQueueStorage> storage = nullptr) {
        services.reset();
        services = std::make_unique<analytics::AnalyticsServices>(settings, http, std::move(storage), store,
                                                                  "1.2.3");
        services->Product().Initialize("");
    }

    // Ticks at the current clock reading and pumps until no batch is in flight (or 5 s of real time).
    void Settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            services->Tick(now);
            http.Pump();
            services->Commit();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (AnySending() && std::chrono::steady_clock::now() < deadline);
    }
    // Moves the clock and settles; returns the collector's requests since the call.
    std::vector<ReceivedRequest> AdvanceTo(double seconds) {
        const std::size_t before = collectors.Received().size();
        now = seconds;
        // One answer can make the next batch due at once (a split, a partial drop).
        for (int round = 0; round < 20; ++round) {
            const std::size_t seen = collectors.Received().size();
            Settle();
            if (collectors.Received().size() == seen) {
                break;
            }
        }
        std::vector<ReceivedRequest> all = collectors.Received();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
    // Makes every queued event due now.
    void FlushAll() {
        for (const auto& uploader : services->Uploaders()) {
            uploader->RequestFlush();
        }
    }
    bool AnySending() const {
        for (const auto& uploader : services->Uploaders()) {
            if (uploader->IsSending()) {
                return true;
            }
        }
        return false;
    }
    const analytics::EventUploader& Uploader(std::size_t index = 0) const {
        return *services->Uploaders().at(index);
    }

    TestCollectors collectors;
    analytics::AnalyticsSettings settings;
    net::CurlHttpClient http;
    MemoryKeyValueStore store;
    std::unique_ptr<analytics::AnalyticsServices> services;
    double now = 0.0;
};

// Parses a body the test server received.
inline rapidjson::Document ParseBody(const std::string& body) {
    rapidjson::Document document;
    document.Parse(body.c_str());
    EXPECT_FALSE(document.HasParseError()) << body;
    return document;
}

} // namespace furnish::test
