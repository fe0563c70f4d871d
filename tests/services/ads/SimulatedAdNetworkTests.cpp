/*
 * Drives the simulated ad network through its public calls and checks the state and notifications
 * that follow. Time moves only when a test calls Tick with an absolute time in seconds, so
 * latencies and countdowns pass without real waiting. A load is asked for, ends as filled or
 * failed at a later tick, and a filled ad can then be shown and closed. A fixed seed makes the
 * random outcomes repeat from run to run.
 */
#include "services/ads/Reachability.h"
#include "services/ads/SimulatedAdNetwork.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace furnish::test {
namespace {

using ads::AdNetworkSettings;
using ads::ScreenAdKind;
using ads::SimulatedAdNetwork;
using ::testing::ElementsAre;

// Every notification of the network, as its name, in the order raised.
struct Notifications {
    // The handlers hold this object's address, so it must stay where it is for as long as the
    // network may still raise notifications.
    explicit Notifications(ads::IAdNetwork& network) {
        const HandlerKey key{this, {0, 0}};
        auto note = [this](const char* name) {
            // The name is copied into the inner function because the parameter is gone by the time
            // the notification arrives.
            return [this, name] {
                names.push_back(name);
            };
        };
        auto noteText = [this](const char* name) {
            return [this, name](std::string) {
                names.push_back(name);
            };
        };
        network.InterstitialShowSucceeded.Add(key, note("interstitial shown"));
        network.InterstitialShowFailed.Add(key, noteText("interstitial show failed"));
        network.InterstitialReady.Add(key, note("interstitial ready"));
        network.InterstitialClosed.Add(key, note("interstitial closed"));
        network.InterstitialLoadFailed.Add(key, noteText("interstitial load failed"));
        network.RewardedVideoRewarded.Add(key, noteText("rewarded"));
        network.RewardedVideoOpened.Add(key, note("rewarded opened"));
        network.RewardedVideoAvailabilityChanged.Add(
            key, [this](bool available) { names.push_back(available ? "available" : "unavailable"); });
        network.RewardedVideoClosed.Add(key, note("rewarded closed"));
        network.ImpressionSucceeded.Add(key, [this](const ads::ImpressionRecord* record) {
            // A missing record gets a name of its own, so the order checks also prove that a
            // record came along.
            names.push_back(record ? "impression" : "impression without record");
        });
        network.BannerLoaded.Add(key, note("banner loaded"));
        network.BannerLoadFailed.Add(key, noteText("banner load failed"));
    }
    std::vector<std::string> names;
};

AdNetworkSettings Seeded(double fillRate) {
    AdNetworkSettings settings;
    settings.fillRate = fillRate;
    // The longest latency of 2.0 is what the tests' time steps rely on: a tick 3 seconds after a
    // load is sure to end it. Raising it means widening those steps.
    settings.minLatencySeconds = 0.5;
    settings.maxLatencySeconds = 2.0;
    settings.seed = 42;
    return settings;
}

// Runs loads one after another; gives how many were filled and the longest and shortest wait.
struct LoadRun {
    int filled = 0;
    double shortest = 1e9, longest = 0;
    std::vector<bool> outcomes;
};
// Builds a new network on each call, so equal settings start from the same seed and should give
// equal outcomes.
LoadRun RunLoads(const AdNetworkSettings& settings, int count) {
    SimulatedAdNetwork network(settings);
    network.Initialize("key");
    LoadRun run;
    double now = 0.0;
    int ended = 0;
    bool filled = false;
    network.InterstitialReady.Add(HandlerKey{&run, {1, 0}}, [&] { ++ended, filled = true; });
    network.InterstitialLoadFailed.Add(HandlerKey{&run, {2, 0}},
                                       [&](std::string) { ++ended, filled = false; });
    for (int load = 0; load < count; ++load) {
        const double askedAt = now;
        network.LoadInterstitial();
        // Steps the clock until one of the two handlers has counted this load. The wait is seen in
        // steps of 0.01, so it may come out up to one step longer than the real latency. A load
        // that raised neither notification would keep the loop running for good.
        while (ended == load) {
            now += 0.01;
            network.Tick(now);
        }
        run.outcomes.push_back(filled);
        run.filled += filled ? 1 : 0;
        run.shortest = std::min(run.shortest, now - askedAt);
        run.longest = std::max(run.longest, now - askedAt);
        // A filled ad is used up here so that the next load starts without one ready.
        if (filled) {
            network.ShowInterstitial();
            network.CloseScreenAd();
        }
    }
    return run;
}

TEST(SimulatedAdNetworkTest, LoadsAreFilledAtTheFillRateAfterALatencyInItsRangeAndASeedRepeatsTheRun) {
    const LoadRun half = RunLoads(Seeded(0.5), 400);
    // The tolerance accepts from 172 to 228 filled loads out of 400.
    EXPECT_NEAR(half.filled / 400.0, 0.5, 0.07);
    EXPECT_GE(half.shortest, 0.5);
    // The extra 0.011 covers one clock step of 0.01 and a little rounding in the summed time.
    EXPECT_LE(half.longest, 2.0 + 0.011);
    EXPECT_EQ(RunLoads(Seeded(0.5), 400).outcomes, half.outcomes);
    EXPECT_EQ(RunLoads(Seeded(1.0), 20).filled, 20);
    EXPECT_EQ(RunLoads(Seeded(0.0), 20).filled, 0);
    // Without a network nothing loads, whatever the fill rate; with it back, loads fill again.
    ads::SetReachabilityProvider([] { return ads::NetworkReachability::NotReachable; });
    // RunLoads returning at all shows that each of the five loads ended with a failure
    // notification instead of staying open.
    EXPECT_EQ(RunLoads(Seeded(1.0), 5).filled, 0);
    // The provider is shared beyond a single network, so it has to be put back before the next run
    // and the tests that follow.
    ads::SetReachabilityProvider({});
    EXPECT_EQ(RunLoads(Seeded(1.0), 5).filled, 5);
}

TEST(SimulatedAdNetworkTest, AnInterstitialShowsOnceThenClosesAndAShowWithoutOneFails) {
    SimulatedAdNetwork network(Seeded(1.0));
    Notifications notifications(network);
    network.Initialize("key");
    network.ShowInterstitial();
    network.LoadInterstitial();
    network.Tick(3.0);
    // Drops the failure of the show that had nothing loaded, along with the notices of the loads
    // that ended at the tick.
    notifications.names.clear();
    network.ShowInterstitial();
    EXPECT_EQ(network.ScreenAd(), ScreenAdKind::Interstitial);
    EXPECT_FALSE(network.IsInterstitialReady());
    // A second show while the ad is open fails but leaves that ad in place, so the close below
    // still reports it as closed.
    network.ShowInterstitial();
    network.CloseScreenAd();
    EXPECT_EQ(network.ScreenAd(), ScreenAdKind::None);
    EXPECT_THAT(notifications.names, ElementsAre("interstitial shown", "impression",
                                                 "interstitial show failed", "interstitial closed"));
}

TEST(SimulatedAdNetworkTest, ARewardedAdCountsDownPaysAndOnlyThenClosesThenLoadsTheNextByItself) {
    AdNetworkSettings settings = Seeded(1.0);
    settings.rewardedCountdownSeconds = 5.0;
    SimulatedAdNetwork network(settings);
    Notifications notifications(network);
    network.Initialize("key");
    // Nothing asked for a rewarded video: initialising starts its first load, and this tick
    // completes it.
    network.Tick(3.0);
    ASSERT_TRUE(network.IsRewardedVideoAvailable());
    notifications.names.clear();

    network.ShowRewardedVideo();
    // The ad opened when the clock stood at 3.0 and runs for 5 seconds, so it ends at 8.0 and 3.0
    // seconds are left now. The reward is raised by the tick that reaches the end, not by the
    // close.
    network.Tick(5.0);
    EXPECT_DOUBLE_EQ(network.ScreenAdSecondsLeft(), 3.0);
    network.CloseScreenAd(); // too early: the ad stays
    EXPECT_EQ(network.ScreenAd(), ScreenAdKind::Rewarded);
    network.Tick(8.0);
    EXPECT_DOUBLE_EQ(network.ScreenAdSecondsLeft(), 0.0);
    network.CloseScreenAd();
    // Three seconds after the close, more than the longest latency, so the next video is available
    // without a call to load it.
    network.Tick(11.0);
    EXPECT_THAT(notifications.names, ElementsAre("rewarded opened", "unavailable", "impression", "rewarded",
                                                 "rewarded closed", "available"));
}

TEST(SimulatedAdNetworkTest, ImpressionRecordsLeaveFieldsOutAtTheMissingFieldRate) {
    AdNetworkSettings settings = Seeded(1.0);
    settings.missingFieldRate = 0.5;
    SimulatedAdNetwork network(settings);
    network.Initialize("key");
    int withRevenue = 0, withNetwork = 0, total = 0;
    network.ImpressionSucceeded.Add(HandlerKey{&total, {1, 0}}, [&](const ads::ImpressionRecord* record) {
        ++total;
        withRevenue += record->revenue ? 1 : 0;
        withNetwork += record->adNetwork ? 1 : 0;
    });
    for (int show = 0; show < 300; ++show) {
        network.LoadInterstitial();
        // Ticks fall at 5, 15, 25 and so on. Each gap exceeds the longest latency, and with a fill
        // rate of 1 an ad is ready for every show, which the total of 300 confirms.
        network.Tick(show * 10.0 + 5.0);
        network.ShowInterstitial();
        network.CloseScreenAd();
    }
    ASSERT_EQ(total, 300);
    EXPECT_NEAR(withRevenue / 300.0, 0.5, 0.1);
    EXPECT_NEAR(withNetwork / 300.0, 0.5, 0.1);
}

TEST(SimulatedAdNetworkTest, ABannerShowsOnlyOnceLoadedAndBeforeInitialisationNothingLoads) {
    SimulatedAdNetwork network(Seeded(1.0));
    Notifications notifications(network);
    network.LoadBanner(ads::BannerSize::Smart, ads::BannerPosition::Bottom);
    network.LoadInterstitial();
    network.Tick(3.0);
    network.DisplayBanner();
    EXPECT_FALSE(network.IsBannerShown());
    // The clock stands at 3.0 here, so the tick at 6.0 again leaves more than the longest latency.
    // The banner has to be asked for anew, as the earlier request ended in failure.
    network.Initialize("key");
    network.LoadBanner(ads::BannerSize::Smart, ads::BannerPosition::Bottom);
    network.Tick(6.0);
    network.DisplayBanner();
    EXPECT_TRUE(network.IsBannerShown());
    network.HideBanner();
    EXPECT_FALSE(network.IsBannerShown());
    // The failures do not follow the order of the requests: the banner was asked for first but is
    // reported second. The "available" entry belongs to the rewarded video that initialising loads
    // by itself.
    EXPECT_THAT(notifications.names,
                ElementsAre("interstitial load failed", "banner load failed", "available", "banner loaded"));
}

} // namespace
} // namespace furnish::test
