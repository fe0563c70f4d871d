/*
 * Checks what an ad mediator makes of its network's notifications: how long it waits between
 * failed loads, which outcome a rewarded show reports, what latency and impression data it passes
 * on, and that it falls silent once removed. The tests move game time with frames or AdvanceTo,
 * and either let the network answer or raise its events by hand. Listeners are added before the
 * step that should trigger them, because a notification raised earlier would be missed.
 */
#include "tests/game/advertising/AdsTestContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace furnish::test {
namespace {

using ::testing::ElementsAre;

// Game time of each interstitial load the mediator asks for, measured through the network's
// failure notifications (loads end at once, unfilled).
struct LoadClock {
    // Both handlers capture this object's address, so a clock must stay where it was built while
    // the network can still raise events. The differing second halves of the keys keep the two
    // subscriptions apart.
    explicit LoadClock(ads::IAdNetwork& network) {
        network.InterstitialLoadFailed.Add(HandlerKey{this, {1, 0}},
                                           [this](std::string) { failures.push_back(Time::GameTime()); });
        network.InterstitialReady.Add(HandlerKey{this, {2, 0}},
                                      [this] { readies.push_back(Time::GameTime()); });
    }
    std::vector<double> failures;
    std::vector<double> readies;
};

// Rounding to whole seconds absorbs the frame step: loads that fail at 1.0 and 3.25 count as a gap
// of 2. Fewer than two times give no gaps.
std::vector<long> Gaps(const std::vector<double>& times) {
    std::vector<long> gaps;
    for (std::size_t index = 1; index < times.size(); ++index) {
        gaps.push_back(std::lround(times[index] - times[index - 1]));
    }
    return gaps;
}

TEST(IronSourceMediatorTest, FailedInterstitialLoadsBackOffUpTo64SecondsAndAReadyResetsTheCount) {
    ads::AdNetworkSettings empty = InstantFill();
    empty.fillRate = 0.0;
    AdsTestContext ads(empty);
    // The clock must listen before Initialize, or the first failure could go unrecorded and the
    // gaps would start at the wrong delay.
    LoadClock clock(ads.network);
    ads.Initialize();
    // Seven failures in a row.
    while (clock.failures.size() < 8) {
        // Quarter-second frames keep the error of a measured gap small against the shortest delay
        // of 2 seconds. Eight recorded failures are needed for the seven gaps compared below.
        ads.scene.engine.Frame(0.25);
    }
    // The delay doubles from 2 to 64; the second 64 is what shows the cap, since doubling on would
    // give 128.
    EXPECT_THAT(Gaps(clock.failures), ElementsAre(2, 4, 8, 16, 32, 64, 64));
    // The count itself is not capped along with the delay.
    EXPECT_EQ(ads.ironSource->InterstitialRetryAttempt(), 8);

    // A filled load resets the count, so the next failure waits 2 seconds again.
    ads.network.SetFillRate(1.0);
    // The new fill rate matters only once the pending retry fires. That wait is 64 seconds, about
    // 256 of these frames.
    while (clock.readies.empty()) {
        ads.scene.engine.Frame(0.25);
    }
    EXPECT_EQ(ads.ironSource->InterstitialRetryAttempt(), 0);
}

TEST(IronSourceMediatorTest, ARewardedAdCompletesWithWhetherTheRewardCameBeforeItsClose) {
    AdsTestContext ads;
    ads.Initialize();
    ads.AdvanceTo(1.0);
    std::vector<bool> outcomes;
    auto record = [&outcomes](bool rewarded) {
        outcomes.push_back(rewarded);
    };

    // Earned: the countdown runs out before the close.
    ads.ironSource->ShowRewarded(record, nullptr);
    ads.AdvanceTo(7.0);
    ads.network.CloseScreenAd();
    // Not earned: a reward notification that comes only after the close reaches nothing, and the next
    // show clears the flag again.
    ads.AdvanceTo(10.0);
    ads.ironSource->ShowRewarded(record, nullptr);
    ads.network.RewardedVideoClosed.Raise();
    ads.network.RewardedVideoRewarded.Raise("late");
    // Had the late reward left its flag set, this show would close as rewarded and the third
    // outcome would be true.
    ads.ironSource->ShowRewarded(record, nullptr);
    ads.network.RewardedVideoClosed.Raise();
    EXPECT_THAT(outcomes, ElementsAre(true, false, false));
}

TEST(IronSourceMediatorTest, RewardedLatenciesAreMeasuredFromInitializationUntilAClose) {
    AdsTestContext ads;
    std::vector<float> latencies;
    ads.ironSource->OnRewardedPrepared.Add(HandlerKey{&latencies, {1, 0}},
                                           [&latencies](float latency) { latencies.push_back(latency); });
    // Starting at 5 rather than 0 tells the two possible origins apart: the notification at 6 must
    // give 1 second since Initialize, not 6 since the start of time.
    ads.AdvanceTo(5.0);
    ads.ironSource->Initialize();
    ads.AdvanceTo(6.0);
    ads.network.RewardedVideoAvailabilityChanged.Raise(true);
    // Losing availability is reported as well, and again as 1 second, so the first report did not
    // move the starting mark.
    ads.network.RewardedVideoAvailabilityChanged.Raise(false);
    ASSERT_EQ(latencies.size(), 2u);
    EXPECT_NEAR(latencies[0], 1.0f, 1e-4f);
    EXPECT_NEAR(latencies[1], 1.0f, 1e-4f);
}

TEST(IronSourceMediatorTest, AnImpressionWithoutARecordIsIgnoredAndAMissingRevenueBecomesZero) {
    AdsTestContext ads;
    std::vector<Advertising::ImpressionData> impressions;
    ads.ironSource->OnImpressionDataRecieved.Add(
        HandlerKey{&impressions, {1, 0}},
        [&impressions](Advertising::ImpressionData data) { impressions.push_back(data); });
    ads.network.ImpressionSucceeded.Raise(nullptr);
    ads::ImpressionRecord record;
    record.adUnit = "rewarded_video";
    ads.network.ImpressionSucceeded.Raise(&record);
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(impressions[0].AdUnitFormat, "rewarded_video");
    EXPECT_EQ(impressions[0].NetworkName, "");
    // Compared as an optional, so a revenue that is merely absent would fail here.
    EXPECT_EQ(impressions[0].PublisherRevenue, std::optional<double>(0.0));
}

TEST(IronSourceMediatorTest, AMediatorThatWasRemovedNoLongerHearsTheNetwork) {
    // The remote values select a different mediator, which makes Initialize drop this one from the
    // object.
    AdsTestContext ads(InstantFill(), DefaultRemotes("Advertising.MopubMediator"));
    bool heard = false;
    ads.ironSource->OnShowInterstitial.Add(HandlerKey{&heard, {1, 0}}, [&heard] { heard = true; });
    ads.Initialize();
    EXPECT_EQ(ads.object->GetComponent<Advertising::IronSourceMediator>(), nullptr);
    ads.network.InterstitialShowSucceeded.Raise();
    EXPECT_FALSE(heard);
}

} // namespace
} // namespace furnish::test
