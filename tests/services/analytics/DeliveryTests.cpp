/*
 * Drives events the whole way from a logging call to the outcome of their HTTP request. A delivery
 * test queues events through a service, scripts the collectors' answers, usually calls FlushAll to
 * make the events due, and moves the clock with AdvanceTo, which returns the requests that arrived
 * during the call. It then checks those requests, the events left in the queue and the uploader's
 * retry state. The wire tests use the same path to check what the bodies contain. Each test, or
 * each row of a table, builds its own DeliveryContext, so no queue, clock or script carries over.
 */
#include "tests/services/analytics/DeliveryContext.h"

#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace furnish::test {
namespace {

using analytics::EventParameters;
using Kind = CollectorAnswer::Kind;

// The event names of a product-analytics request body, in order.
std::vector<std::string> ProductEventNames(const std::string& body) {
    std::vector<std::string> names;
    // The body must be a JSON object with an "events" array: ParseBody records a parse failure but
    // does not end the test, and the lookups below rely on that shape.
    const rapidjson::Document document = ParseBody(body);
    for (const auto& event : document["events"].GetArray()) {
        names.push_back(event["event_type"].GetString());
    }
    return names;
}

// Names run from event_<first> to event_<first + count - 1>, so a later call can carry on from an
// earlier one: 2 events from 0 give event_0 and event_1, then 40 from 2 give event_2 to event_41.
// The numbers make order and gaps visible in a request body.
void LogNumbered(analytics::IProductAnalytics& product, int count, int first = 0) {
    for (int index = first; index < first + count; ++index) {
        product.LogEvent("event_" + std::to_string(index), nullptr);
    }
}

TEST(AnalyticsDeliveryTest, EachAnswerOfTheProductServiceLeadsToItsOutcome) {
    struct Case {
        const char* name;
        CollectorAnswer answer;
        // Of the three events logged for each row: 0 means the batch has left the queue, whether
        // accepted or given up, and 3 means it is kept for a retry.
        std::size_t eventsLeft;
        int failedAttempts;
        // These are clock readings, not delays, and are read only when failedAttempts is above 0.
        // A first failure at 100 waits one second give or take half, hence 100.5 to 101.5;
        // throttling waits exactly 30 seconds, so both bounds are 130.
        double earliestRetry, latestRetry; // window of the next attempt after the answer at clock 100
        bool stopped;
    };
    // Status alone does not decide: a 200 counts as delivered only with the service's receipt as
    // its body, so a portal page keeps the events. A 400 is final and empties the queue, and one
    // that names the key also stops the uploader.
    const Case cases[] = {
        {"receipt", {Kind::Reply, 200, R"({"code":200,"events_ingested":3})"}, 0, 0, 0, 0, false},
        {"200 that is not the receipt", {Kind::Reply, 200, "<html>portal</html>"}, 3, 1, 100.5, 101.5, false},
        {"server error", {Kind::Reply, 500, "oops"}, 3, 1, 100.5, 101.5, false},
        {"unavailable", {Kind::Reply, 503, ""}, 3, 1, 100.5, 101.5, false},
        {"throttled",
         {Kind::Reply, 429, R"({"error":"Too many requests","throttled_devices":{}})"},
         3,
         1,
         130,
         130,
         false},
        {"refusal naming no event", {Kind::Reply, 400, R"({"error":"bad"})"}, 0, 0, 0, 0, false},
        {"garbage 400", {Kind::Reply, 400, "\x01\x02"}, 0, 0, 0, 0, false},
        {"bad key", {Kind::Reply, 400, R"({"code":400,"error":"Invalid API key: x"})"}, 0, 0, 0, 0, true},
        {"connection closed", {Kind::CloseConnection, 0, ""}, 3, 1, 100.5, 101.5, false},
        {"hang past the time-out", {Kind::Hang, 0, ""}, 3, 1, 100.5, 101.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeliveryContext delivery(Services::Product);
        ScopedLogCapture log;
        LogNumbered(delivery.services->Product(), 3);
        // Only the first request meets this answer. The retry further down gets the collector's
        // unscripted reply, which has to be an acceptance for the queue to end empty.
        delivery.collectors.Script({c.answer});
        delivery.FlushAll();
        // The test clock stands at 100 for the whole exchange, even while the hanging row waits
        // out its half-second time-out in real time, so the retry window can be written as fixed
        // numbers.
        delivery.AdvanceTo(100.0);
        EXPECT_EQ(delivery.services->Queue().Count(), c.eventsLeft);
        EXPECT_EQ(delivery.Uploader().FailedAttempts(), c.failedAttempts);
        EXPECT_EQ(delivery.Uploader().IsStopped(), c.stopped);
        if (c.failedAttempts > 0) {
            EXPECT_GE(delivery.Uploader().NextAttemptTime(), c.earliestRetry);
            EXPECT_LE(delivery.Uploader().NextAttemptTime(), c.latestRetry);
            // Nothing leaves before the wait is over; then the same events go again and arrive.
            EXPECT_TRUE(delivery.AdvanceTo(delivery.Uploader().NextAttemptTime() - 0.01).empty());
            const auto retried = delivery.AdvanceTo(delivery.Uploader().NextAttemptTime());
            // Stops the test here if nothing or too much arrived, because the next check reads the
            // first element.
            ASSERT_EQ(retried.size(), 1u);
            EXPECT_THAT(ProductEventNames(retried[0].body),
                        ::testing::ElementsAre("event_0", "event_1", "event_2"));
            EXPECT_EQ(delivery.services->Queue().Count(), 0u);
        }
    }
}

TEST(AnalyticsDeliveryTest, ARefusedKeyStopsTheServiceForTheRunAndSaysSoOnce) {
    DeliveryContext delivery(Services::Product);
    ScopedLogCapture log;
    LogNumbered(delivery.services->Product(), 2);
    // Unlike the "bad key" row above, this body has no "code" member, so the status and the error
    // text have to be enough to recognise a refused key.
    delivery.collectors.Script({{Kind::Reply, 400, R"({"error":"Invalid API key"})"}});
    delivery.FlushAll();
    delivery.AdvanceTo(1.0);
    // Forty events are more than the thirty that make a batch due, and clock 500 is far beyond the
    // thirty-second interval. Silence can therefore only come from the stop.
    LogNumbered(delivery.services->Product(), 40, 2);
    EXPECT_TRUE(delivery.AdvanceTo(500.0).empty());
    // The two refused events are gone, while the forty logged after the stop are still accepted
    // into the queue.
    EXPECT_EQ(delivery.services->Queue().Count(), 40u);
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
}

TEST(AnalyticsDeliveryTest, InvalidEventsAreDroppedAndTheRestOfTheBatchIsSentAgainAtOnce) {
    DeliveryContext delivery(Services::Product);
    LogNumbered(delivery.services->Product(), 4);
    // The numbers are positions in the batch that was sent: 1 under "time" is event_1 and the
    // silenced 3 is event_3, which leaves event_0 and event_2 for the second request.
    delivery.collectors.Script({{Kind::Reply, 400,
                                 R"({"code":400,"error":"Request missing required field",)"
                                 R"("events_with_invalid_fields":{"time":[1]},"silenced_events":[3]})"}});
    delivery.FlushAll();
    const auto requests = delivery.AdvanceTo(1.0);
    // Both requests come from one AdvanceTo at one clock reading, so the remainder went out
    // without a back-off wait. AdvanceTo settles again as long as a round brought new requests.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(ProductEventNames(requests[1].body), ::testing::ElementsAre("event_0", "event_2"));
    EXPECT_EQ(delivery.services->Queue().Count(), 0u);
}

TEST(AnalyticsDeliveryTest, ATooLargeBatchIsSplitInHalvesAndASingleTooLargeEventIsDropped) {
    DeliveryContext delivery(Services::Product);
    LogNumbered(delivery.services->Product(), 4);
    // Three refusals take a batch of four down to a single event: 4, 2, 1. From the fourth request
    // on the collector answers unscripted.
    delivery.collectors.Script({{Kind::Reply, 413, ""}, {Kind::Reply, 413, ""}, {Kind::Reply, 413, ""}});
    delivery.FlushAll();
    const auto requests = delivery.AdvanceTo(1.0);
    std::vector<std::vector<std::string>> batches;
    for (const ReceivedRequest& request : requests) {
        batches.push_back(ProductEventNames(request.body));
    }
    using V = std::vector<std::string>;
    // 4 -> 413; 2 -> 413; 1 -> 413, dropped; then the rest in order, the batch growing back.
    EXPECT_THAT(batches,
                ::testing::ElementsAre(V{"event_0", "event_1", "event_2", "event_3"}, V{"event_0", "event_1"},
                                       V{"event_0"}, V{"event_1"}, V{"event_2", "event_3"}));
    EXPECT_EQ(delivery.services->Queue().Count(), 0u);
}

TEST(AnalyticsDeliveryTest, BatchesLeaveOneAtATimeInRecordedOrderOnceThirtyWaitOrThirtySecondsPass) {
    DeliveryContext delivery(Services::Product);
    // One event short of the count, and no FlushAll in this test, so the uploader's own two rules
    // decide when something leaves.
    LogNumbered(delivery.services->Product(), 29);
    EXPECT_TRUE(delivery.AdvanceTo(1.0).empty());
    LogNumbered(delivery.services->Product(), 1, 29);
    auto requests = delivery.AdvanceTo(2.0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(ProductEventNames(requests[0].body).size(), 30u);
    // Below the count, the interval since the last delivery decides.
    LogNumbered(delivery.services->Product(), 5, 30);
    // The last delivery was at clock 2, so the interval ends at 2 + 30 = 32; at 31.9 the five
    // events still have to wait.
    EXPECT_TRUE(delivery.AdvanceTo(31.9).empty());
    requests = delivery.AdvanceTo(32.0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(ProductEventNames(requests[0].body).front(), "event_30");
    EXPECT_EQ(delivery.collectors.MaxConcurrent(), 1);
}

TEST(AnalyticsDeliveryTest, RepeatedFailuresBackOffWithJitterUpToFiveMinutes) {
    DeliveryContext delivery(Services::Collector);
    delivery.services->EngineAnalytics().CustomEvent("Level_start", nullptr);
    // Seven answers for seven attempts: one for the flush at clock 10 and one for each of the six
    // steps in the loop.
    delivery.collectors.Script(std::vector<CollectorAnswer>(7, {Kind::Reply, 502, ""}));
    delivery.FlushAll();
    delivery.AdvanceTo(10.0);
    // Nominal waits in seconds after each failure in turn. Jitter may move each by half either
    // way, so 8 accepts 4 to 12 and 300 accepts 150 to 450; the repeated 300 shows that growth has
    // ended.
    const double steps[] = {1, 8, 32, 128, 300, 300};
    for (double step : steps) {
        // The failed answer came while the clock stood at now, so the difference is the whole
        // wait.
        const double waited = delivery.Uploader().NextAttemptTime() - delivery.now;
        EXPECT_GE(waited, step * 0.5);
        EXPECT_LE(waited, step * 1.5);
        // Moving exactly to the due time must release one request. Its 502 sets the next wait,
        // which the following step measures.
        ASSERT_EQ(delivery.AdvanceTo(delivery.Uploader().NextAttemptTime()).size(), 1u);
    }
    EXPECT_EQ(delivery.Uploader().FailedAttempts(), 7);
}

TEST(AnalyticsDeliveryTest, AttributionAndCollectorTakeOnlyTheirOwnReceipt) {
    struct Case {
        Services service;
        CollectorAnswer answer;
        // Each row sends one event, so 1 means it is kept for a retry and 0 that it is finished
        // with, delivered or refused.
        std::size_t eventsLeft;
    };
    // The two receipts differ: attribution wants the text "OK" with its 200, while the collector's
    // is an empty 204, and a 200 with another body leaves the event queued in both cases.
    const Case cases[] = {
        {Services::Attribution, {Kind::Reply, 200, "OK"}, 0},
        {Services::Attribution, {Kind::Reply, 200, "{\"status\":\"maybe\"}"}, 1},
        // Refusals are final for attribution.
        {Services::Attribution, {Kind::Reply, 400, "Failed to Authenticate"}, 0},
        {Services::Attribution, {Kind::Reply, 401, ""}, 0},
        {Services::Attribution, {Kind::Reply, 500, ""}, 1},
        {Services::Collector, {Kind::Reply, 204, ""}, 0},
        {Services::Collector, {Kind::Reply, 200, "garbage"}, 1},
        {Services::Collector, {Kind::Reply, 400, ""}, 0},
        {Services::Collector, {Kind::Reply, 503, ""}, 1},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the trace is built from their values: the first one reads "2
        // 200 OK", 2 being the number of Services::Attribution.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.service)) + " " + std::to_string(c.answer.status) +
                     " " + c.answer.body);
        DeliveryContext delivery(c.service);
        if (c.service == Services::Attribution) {
            delivery.services->Attribution().SendEvent("Level_start", nullptr);
        } else {
            delivery.services->EngineAnalytics().CustomEvent("Level_start", nullptr);
        }
        delivery.collectors.Script({c.answer});
        delivery.FlushAll();
        // One request is expected even for the rows that keep their event, as its retry is not due
        // while the clock stays at 1.
        EXPECT_EQ(delivery.AdvanceTo(1.0).size(), 1u);
        EXPECT_EQ(delivery.services->Queue().Count(), c.eventsLeft);
    }
}

TEST(AnalyticsDeliveryTest, AnUnreachableServiceKeepsEveryEventForLater) {
    DeliveryContext delivery(Services::Attribution);
    // Nothing is expected to listen on this loopback port, so connecting fails. The services were
    // already built with the old host; Open rebuilds them with this one, and the event is sent
    // only afterwards because the queue is replaced too.
    delivery.settings.attribution.host = "http://127.0.0.1:1";
    delivery.Open();
    delivery.services->Attribution().SendEvent("Level_start", nullptr);
    delivery.FlushAll();
    delivery.AdvanceTo(1.0);
    EXPECT_EQ(delivery.services->Queue().Count(), 1u);
    EXPECT_EQ(delivery.Uploader().FailedAttempts(), 1);
}

TEST(AnalyticsWireTest, ProductEventsCarryIdentityContextAndTheirProperties) {
    DeliveryContext delivery(Services::Product);
    analytics::IProductAnalytics& product = delivery.services->Product();
    // One value of each kind: integer, text and float. 0.25 has an exact binary form, so the
    // double read back below can be compared without a tolerance.
    const EventParameters parameters{
        {"count", 2}, {"placement", std::string("Result_screen")}, {"latency", 0.25f}};
    product.LogEvent("Interstitial_show", &parameters);
    product.SetUserProperty("Group_iD", std::string("B"));
    product.LogRevenue("coins", 1, 0.99);
    product.LogEvent("Level_start", nullptr);
    delivery.FlushAll();
    const auto requests = delivery.AdvanceTo(1.0);
    ASSERT_EQ(requests.size(), 1u);
    const rapidjson::Document body = ParseBody(requests[0].body);
    EXPECT_STREQ(body["api_key"].GetString(), "test-key");
    const auto& events = body["events"];
    // The user property and the revenue each become an event of their own between the two logged
    // ones, which makes four, in call order.
    ASSERT_EQ(events.Size(), 4u);
    // The shape of a random (version 4) UUID in lower case: the third group begins with 4 and the
    // fourth with 8, 9, a or b.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const auto& event : events.GetArray()) {
        EXPECT_GE(std::string(event["device_id"].GetString()).size(), 5u);
        EXPECT_TRUE(std::regex_match(event["insert_id"].GetString(), uuid));
        // Milliseconds since 1970, from the real clock: the test clock reads only 1.0 here. The
        // bound lies in 2020, so a value in seconds would fail.
        EXPECT_GT(event["time"].GetInt64(), 1'600'000'000'000);
        EXPECT_GT(event["session_id"].GetInt64(), 1'600'000'000'000);
        EXPECT_STREQ(event["app_version"].GetString(), "1.2.3");
        EXPECT_TRUE(event.HasMember("platform") && event.HasMember("os_name") && event.HasMember("language"));
    }
    std::vector<std::string> keys;
    for (const auto& member : events[0]["event_properties"].GetObject()) {
        keys.push_back(member.name.GetString());
    }
    // Properties keep the order in which the caller listed them.
    EXPECT_THAT(keys, ::testing::ElementsAre("count", "placement", "latency"));
    EXPECT_EQ(events[0]["event_properties"]["count"].GetInt(), 2);
    EXPECT_DOUBLE_EQ(events[0]["event_properties"]["latency"].GetDouble(), 0.25);
    EXPECT_STREQ(events[1]["event_type"].GetString(), "$identify");
    EXPECT_STREQ(events[1]["user_properties"]["$set"]["Group_iD"].GetString(), "B");
    EXPECT_STREQ(events[2]["event_type"].GetString(), "revenue_amount");
    EXPECT_STREQ(events[2]["event_properties"]["$productId"].GetString(), "coins");
    EXPECT_EQ(events[2]["event_properties"]["$quantity"].GetInt(), 1);
    EXPECT_DOUBLE_EQ(events[2]["event_properties"]["$price"].GetDouble(), 0.99);
    // A null parameter pointer leaves the member out instead of sending an empty object.
    EXPECT_FALSE(events[3].HasMember("event_properties"));
}

TEST(AnalyticsWireTest, AttributionEventsAreOneARequestWithEveryValueAText) {
    DeliveryContext delivery(Services::Attribution);
    const EventParameters parameters{
        {"count", 3}, {"placement", std::string("Result_screen")}, {"latency", 1.5f}};
    // Quotes, backslashes, control characters and UTF-8 survive the map's trip inside a string.
    const std::string awkward = "a \"quoted\" \\ line\nand\ttab\x01 caf\xc3\xa9";
    const EventParameters awkwardParameters{{"note", awkward}};
    delivery.services->Attribution().SendEvent("Interstitial_show", &parameters);
    delivery.services->Attribution().SendEvent("Note", &awkwardParameters);
    delivery.services->Attribution().SendEvent("Level_start", nullptr);
    delivery.FlushAll();
    const auto requests = delivery.AdvanceTo(1.0);
    // Three events give three requests, all within one AdvanceTo: this service takes no batches,
    // yet the next event does not wait for a later tick of the clock.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, TestCollectors::ATTRIBUTION_PATH);
    EXPECT_EQ(requests[0].authentication, "dev-key");
    const rapidjson::Document first = ParseBody(requests[0].body);
    EXPECT_TRUE(std::regex_match(first["appsflyer_id"].GetString(), std::regex("[0-9]{13}-[0-9]+")));
    EXPECT_EQ(std::string(first["appsflyer_id"].GetString()), delivery.services->Attribution().InstallId());
    EXPECT_STREQ(first["eventName"].GetString(), "Interstitial_show");
    // The value is itself JSON packed into a string, with numbers turned into text: 3 becomes "3"
    // and 1.5 becomes "1.5".
    EXPECT_STREQ(first["eventValue"].GetString(),
                 R"({"count":"3","placement":"Result_screen","latency":"1.5"})");
    EXPECT_TRUE(std::regex_match(first["eventTime"].GetString(),
                                 std::regex("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}")));
    // Two parses undo the two layers: the request body first, then the string inside it. The outer
    // document lives only to the end of this statement, but the inner parse copies its text.
    const rapidjson::Document note = ParseBody(ParseBody(requests[1].body)["eventValue"].GetString());
    EXPECT_EQ(std::string(note["note"].GetString()), awkward);
    // Without parameters the field is still sent, as an empty string; the other two services leave
    // theirs out.
    EXPECT_STREQ(ParseBody(requests[2].body)["eventValue"].GetString(), "");
    EXPECT_LE(requests[0].body.size(), 1024u);
}

TEST(AnalyticsWireTest, TheInstallIdIsMadeOnceAndKeptAcrossRuns) {
    DeliveryContext delivery(Services::Attribution);
    const std::string first = delivery.services->Attribution().InstallId();
    // Builds new services over the same key-value store, so an equal id can only have been read
    // back from there.
    delivery.Open();
    EXPECT_EQ(delivery.services->Attribution().InstallId(), first);
    EXPECT_EQ(delivery.store.GetString(analytics::DeviceContext::INSTALL_ID_KEY), first);
}

TEST(AnalyticsWireTest, CollectorEventsTravelAsOneEventListAndEventsWithoutParametersCarryNone) {
    DeliveryContext delivery(Services::Collector);
    const EventParameters parameters{{"num", 1}};
    delivery.services->EngineAnalytics().CustomEvent("Level_finish", &parameters);
    delivery.services->EngineAnalytics().CustomEvent("Groupid_B", nullptr);
    delivery.FlushAll();
    const auto requests = delivery.AdvanceTo(1.0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, TestCollectors::COLLECTOR_PATH);
    const rapidjson::Document body = ParseBody(requests[0].body);
    const auto& list = body["eventList"];
    // Unlike attribution, the collector gets both events in one request, in the order they were
    // recorded.
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_STREQ(list[0]["eventName"].GetString(), "Level_finish");
    EXPECT_EQ(list[0]["eventParams"]["num"].GetInt(), 1);
    EXPECT_FALSE(list[1].HasMember("eventParams"));
    for (const auto& event : list.GetArray()) {
        EXPECT_TRUE(event.HasMember("userID") && event.HasMember("sessionID") &&
                    event.HasMember("eventUUID") && event.HasMember("eventTimestamp"));
    }
}

} // namespace
} // namespace furnish::test
