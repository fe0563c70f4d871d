/*
 * Checks how game and ad events become analytics events, by reading the payloads queued for the
 * product, attribution and collector services. The context builds the ads fixture first, installs
 * analytics services on top of its store, and looks up the two controllers in the scene. A test
 * then sets saved values, calls the controller's Initialize so that it listens and decides whether
 * the product sink starts, raises events, and parses the queues. Saved values that Initialize
 * reads have to be set before that call.
 */
#include "tests/game/advertising/AdsTestContext.h"

#include "engine/core/Log.h"
#include "engine/net/NullHttpClient.h"
#include "game/analytics/AmplitudeController.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/gameplay/GameEvents.h"
#include "game/persistence/Saves.h"
#include "services/analytics/AnalyticsServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <rapidjson/document.h>

namespace furnish::test {
namespace {

using Advertising::AdvertisingManager;
using Advertising::RewardedFailedType;
using ::testing::ElementsAre;

// The "General" services of the fixture scene with the real analytics clients recording into an
// in-memory queue (the hosts are set, so none is a null service; nothing is sent).
class AnalyticsTestContext {
public:
    explicit AnalyticsTestContext(RemoteValues remotes = DefaultRemotes())
        : ads(InstantFill(), std::move(remotes)), services(Settings(), http, nullptr, ads.store, "1.0.0") {
        analytics::AnalyticsServices::Install(&services);
        controller = ads.scene.engine.Scenes().FindComponent<GameAnalyticsController>();
        amplitude = ads.scene.engine.Scenes().FindComponent<AmplitudeController>();
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while the
    // services it names still exist.
    ~AnalyticsTestContext() { analytics::AnalyticsServices::Install(nullptr); }

    // Static, because the constructor calls it while the services member is still being built.
    static analytics::AnalyticsSettings Settings() {
        analytics::AnalyticsSettings settings;
        settings.product.host = settings.attribution.host = settings.collector.host = "http://127.0.0.1:1";
        return settings;
    }
    // The payloads queued for a service, parsed.
    std::vector<rapidjson::Document> Queued(std::string_view service) const {
        // Events come back in the order they were queued, so the tests read back() as the latest
        // one. Each document is parsed in place inside the vector, as rapidjson documents can be
        // moved but not copied, and Parse copies the text, so the result does not depend on the
        // queue's payloads.
        std::vector<rapidjson::Document> events;
        for (const analytics::QueuedEvent& event : services.Queue().Oldest(service, 1000, 1u << 30)) {
            events.emplace_back().Parse(event.payload.c_str());
        }
        return events;
    }
    // "name(k=v,...)" of the queued product events.
    std::vector<std::string> ProductEvents() const {
        std::vector<std::string> names;
        for (const rapidjson::Document& event : Queued("product")) {
            std::string line = event["event_type"].GetString();
            // The member is looked for first because rapidjson's operator[] asserts on a missing
            // name. Only the names under "$set" are added, each in its own parentheses and without
            // its value, so an identify event that sets Group_iD reads "$identify(Group_iD)".
            if (event.HasMember("user_properties")) {
                for (const auto& member : event["user_properties"]["$set"].GetObject()) {
                    line += std::string("(") + member.name.GetString() + ")";
                }
            }
            names.push_back(line);
        }
        return names;
    }

    // The declaration order matters: the services are constructed from http and the store inside
    // ads, so both must be built before them and destroyed after them.
    AdsTestContext ads;
    net::NullHttpClient http;
    analytics::AnalyticsServices services;
    GameAnalyticsController* controller = nullptr;
    AmplitudeController* amplitude = nullptr;
};

TEST(GameAnalyticsControllerTest, AnInterstitialShowCarriesItsFiveParametersInOrderToAllThreeServices) {
    AnalyticsTestContext context;
    context.controller->Initialize();
    Saves::CurrentLevel().SetValue(3);
    context.ads.Initialize();
    context.ads.AdvanceTo(2.0);
    // Two shows that found no ad and one without a connection since the last show.
    AdvertisingManager::OnInterstitialFailed.Raise("Result_screen", RewardedFailedType::NoVideoAvailable);
    AdvertisingManager::OnInterstitialFailed.Raise("Result_screen", RewardedFailedType::NoVideoAvailable);
    AdvertisingManager::OnInterstitialFailed.Raise("Result_screen", RewardedFailedType::NoInternet);
    // A failure of type None belongs to neither counter, so four failures still give 2 and 1
    // below.
    AdvertisingManager::OnInterstitialFailed.Raise("Result_screen", RewardedFailedType::None);
    ScopedLogCapture log;
    context.ads.manager->ShowInterstitial("Result_screen");

    // Kept in a named variable because params refers into its last document.
    const auto collector = context.Queued("collector");
    ASSERT_FALSE(collector.empty());
    const auto& params = collector.back()["eventParams"];
    // rapidjson keeps members in the order they were written, so this list also checks the order
    // of the parameters.
    std::vector<std::string> keys;
    for (const auto& member : params.GetObject()) {
        keys.push_back(member.name.GetString());
    }
    EXPECT_STREQ(collector.back()["eventName"].GetString(), "Interstitial_show");
    EXPECT_THAT(keys, ElementsAre("count", "placement", "no_ads_fail", "no_inet_fail", "latency"));
    EXPECT_EQ(params["count"].GetInt(), 1);
    EXPECT_STREQ(params["placement"].GetString(), "Result_screen");
    EXPECT_EQ(params["no_ads_fail"].GetInt(), 2);
    EXPECT_EQ(params["no_inet_fail"].GetInt(), 1);
    EXPECT_NEAR(params["latency"].GetDouble(), context.controller->LatencyInterstitial(), 1e-6);

    const auto attribution = context.Queued("attribution");
    rapidjson::Document values;
    // The attribution payload carries its parameters as JSON text inside a string, which needs a
    // second parse. Its numbers are strings too: the 2 that the collector receives as a number is
    // "2" here.
    values.Parse(attribution.back()["eventValue"].GetString());
    for (const auto& member : values.GetObject()) {
        EXPECT_TRUE(member.value.IsString()) << member.name.GetString();
    }
    EXPECT_STREQ(values["no_ads_fail"].GetString(), "2");
    // The product service gets a second entry after the event, which updates the running count as
    // a user property.
    EXPECT_THAT(context.ProductEvents(), ElementsAre("Interstitial_show", "$identify(Interstitial_count)"));

    EXPECT_EQ(Saves::InterstitialShowCount().Value(), 1);
    EXPECT_EQ(Saves::InterstitialTotalCount().Value(), 1);
    // The show has reported both failure counts, so they start again from zero, while the show
    // counts keep their 1.
    EXPECT_EQ(Saves::InterstitialNoAdsFailCount().Value(), 0);
    EXPECT_EQ(Saves::InterstitialNoInternetFailCount().Value(), 0);
    // One log message of six lines.
    const auto message = std::find_if(log->Entries().begin(), log->Entries().end(), [](const auto& entry) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        return entry.message.rfind("Log Event: Interstitial_show", 0) == 0;
    });
    ASSERT_NE(message, log->Entries().end());
    EXPECT_EQ(std::count(message->message.begin(), message->message.end(), '\n'), 6);
    // The newlines on both sides pin the whole line, including the space before its end.
    EXPECT_NE(message->message.find("\nno_ads_fail : 2 \n"), std::string::npos);
}

TEST(GameAnalyticsControllerTest, LevelEventsNumberTheLevelPlayedAndEventsWithoutParametersCarryNone) {
    AnalyticsTestContext context;
    context.controller->Initialize();
    Saves::CurrentLevel().SetValue(2);
    GameEvents::OnNextLevel.Raise();
    GameEvents::OnLevelStarted.Raise();
    GameEvents::OnConfigGroupRecieved.Raise("");
    const auto collector = context.Queued("collector");
    ASSERT_EQ(collector.size(), 3u);
    EXPECT_STREQ(collector[0]["eventName"].GetString(), "Level_finish");
    // The saved level is already the next one when OnNextLevel is raised, so with 2 saved the
    // finished level is 1, while the start that follows reports 2 itself.
    EXPECT_EQ(collector[0]["eventParams"]["num"].GetInt(), 1);
    EXPECT_STREQ(collector[1]["eventName"].GetString(), "Level_start");
    EXPECT_EQ(collector[1]["eventParams"]["num"].GetInt(), 2);
    EXPECT_STREQ(collector[2]["eventName"].GetString(), "GroupidConfig_");
    // Without parameters the member is left out altogether, not sent as an empty object.
    EXPECT_FALSE(collector[2].HasMember("eventParams"));
    EXPECT_STREQ(context.Queued("attribution")[2]["eventValue"].GetString(), "");
}

TEST(GameAnalyticsControllerTest, TheGroupIsReportedAsAnEventAndAUserPropertyAndDatesTheFirstLaunch) {
    AnalyticsTestContext context;
    context.controller->Initialize();
    GameEvents::OnGroupRecieved.Raise("B");
    EXPECT_THAT(context.ProductEvents(), ElementsAre("Groupid_B", "$identify(Group_iD)"));
    // The event is still the collector's last entry, so the user property that follows it in the
    // product queue was not queued here.
    EXPECT_STREQ(context.Queued("collector").back()["eventName"].GetString(), "Groupid_B");
    // Ticks are compared with a ten-second allowance, since the clock runs on between the event
    // and this check.
    EXPECT_LE(std::abs(Saves::FirstLaunchDate().Value().Ticks() - DateTime::Now().Ticks()),
              10 * DateTime::TICKS_PER_SECOND);
}

TEST(GameAnalyticsControllerTest, TheSinkStartsOnlyWhenSampledOrAfterAPurchaseAndKeepsItsFirstDecision) {
    struct Case {
        const char* name;
        // An empty optional stands for a remote value that is not there at all, which is a
        // different case from false.
        std::optional<bool> master, available, inapp;
        std::optional<int> storedDecision;
        int purchased;
        bool started;
        std::optional<int> decisionAfter;
    };
    // The master switch comes first: off or missing, nothing starts and no decision is stored.
    // Otherwise a first start stores AmplitudeAvailable as 1 or 0, and later starts go by the
    // stored number. A purchase can start the sink despite a stored 0, but only with
    // AmplitudeInappPurchase on, and it leaves the 0 in place. In "purchase overrides" the values
    // are available false, stored 0, inapp true and purchased 1: the sink starts and the key still
    // reads 0.
    const Case cases[] = {
        {"master off", false, true, true, std::nullopt, 0, false, std::nullopt},
        {"master unresolved", std::nullopt, true, true, std::nullopt, 0, false, std::nullopt},
        {"first start sampled", true, true, false, std::nullopt, 0, true, 1},
        {"first start not sampled", true, false, true, std::nullopt, 0, false, 0},
        {"not sampled stays so", true, true, true, 0, 0, false, 0},
        {"purchase overrides", true, false, true, 0, 1, true, 0},
        {"purchase without the switch", true, false, false, 0, 1, false, 0},
        {"sampled regardless of purchase", true, false, false, 1, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteValues remotes = DefaultRemotes();
        const auto set = [&remotes](const char* name, std::optional<bool> value) {
            if (value) {
                remotes[name] = *value;
            } else {
                remotes.erase(name);
            }
        };
        set("AmplitudeMasterAvailable", c.master);
        set("AmplitudeAvailable", c.available);
        set("AmplitudeInappPurchase", c.inapp);
        // Built anew for each case after the remote values are final, so queued events and the
        // stored decision do not carry over.
        AnalyticsTestContext context(remotes);
        if (c.storedDecision) {
            // Both this and the purchase flag must be written before Initialize, which takes the
            // decision from them.
            context.ads.store.SetInt(AmplitudeController::PREFS_KEY, *c.storedDecision);
        }
        Saves::IsPurchaseCompleted().SetValue(c.purchased);
        context.controller->Initialize();
        EXPECT_EQ(context.amplitude->IsStarted(), c.started);
        // Checked apart from the value, because an undecided start must leave no key, whereas a
        // refused one leaves 0.
        EXPECT_EQ(context.ads.store.HasKey(AmplitudeController::PREFS_KEY), c.decisionAfter.has_value());
        if (c.decisionAfter) {
            // The fallback of -1 cannot be mistaken for either decision.
            EXPECT_EQ(context.ads.store.GetInt(AmplitudeController::PREFS_KEY, -1), *c.decisionAfter);
        }
        GameEvents::OnLevelStarted.Raise();
        EXPECT_EQ(context.Queued("product").size(), c.started ? 1u : 0u);
        // The other services hear every event, started sink or not.
        EXPECT_EQ(context.Queued("collector").size(), 1u);
    }
}

TEST(GameAnalyticsControllerTest, WithoutASinkUserPropertiesAreNeitherSentNorLogged) {
    AnalyticsTestContext context;
    Destroy(context.amplitude); // as if the editor had left it out
    // Lets a frame pass after Destroy, so the checks run against a scene without the sink. The
    // amplitude pointer must not be used from here on.
    context.ads.scene.RunFrames(1);
    ScopedLogCapture log;
    context.controller->SetUserProperty("Video_count", 3);
    // Sent without parameters and without a prior Initialize; the event must still be logged and
    // reach the collector.
    context.controller->SendEvent("Level_start", nullptr, true);
    EXPECT_FALSE(log->Contains("Log User Property"));
    EXPECT_TRUE(log->Contains("Log Event: Level_start"));
    EXPECT_TRUE(context.Queued("product").empty());
    EXPECT_EQ(context.Queued("collector").size(), 1u);
}

TEST(GameAnalyticsControllerTest, TheRetentionTaskReportsTheFirstRunThenOnlyDaysThatGrew) {
    AnalyticsTestContext context;
    Saves::IsFirstRun().SetValue(1);
    context.controller->Initialize();
    // The report comes from a task that advances with the frames, so nothing can be expected right
    // after Initialize.
    context.ads.scene.RunFrames(70);
    EXPECT_EQ(Saves::IsFirstRun().Value(), 0);
    EXPECT_STREQ(context.Queued("collector").back()["eventName"].GetString(), "Retentionsd_0_day");

    // Three days later by the calendar: day 3 or 2, by whether the first run came before noon.
    const DateTime now = DateTime::Now();
    // Moving the saved date back stands in for waiting. The first-run flag is already 0, so the
    // next Initialize has to work out the day from this date.
    Saves::FirstRunDate().SetValue(DateTime(now.Ticks() - 3 * DateTime::TICKS_PER_DAY, DateTimeKind::Local));
    context.controller->Initialize();
    context.ads.scene.RunFrames(70);
    // Copied into a string because the queue is a temporary and its text goes at the end of this
    // statement.
    const std::string name = context.Queued("collector").back()["eventName"].GetString();
    EXPECT_TRUE(name == "Retentionsd_3_day" || name == "Retentionsd_2_day") << name;
    const std::size_t sent = context.Queued("collector").size();
    // A later start on the same day sends nothing.
    context.controller->Initialize();
    context.ads.scene.RunFrames(70);
    // The day worked out now equals the one already reported, so it has not grown and the queue
    // stays as long as it was.
    EXPECT_EQ(context.Queued("collector").size(), sent);
}

} // namespace
} // namespace furnish::test
