/*
 * Tests the manager from choosing its mediator to showing and closing ads, against the simulated
 * network. A typical test sets the saved level, calls Initialize, advances the clock so that ads
 * load, clears the recorded events, then makes a request and compares events, placements and the
 * next allowed time. The level and the cooldown gate interstitials, so tests that expect one
 * satisfy both first. Table-driven tests build a new context per case, because initialization
 * removes components for good.
 */
#include "tests/game/advertising/AdsTestContext.h"

#include "engine/core/Log.h"
#include "game/persistence/Saves.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace furnish::test {
namespace {

using Advertising::AdvertisingManager;
using ::testing::ElementsAre;

TEST(AdvertisingManagerTest, PicksTheMediatorNamedByTheSettingAndRemovesTheOthers) {
    struct Case {
        const char* mediatorType;
        bool ironSourceStays, mopubStays, applovinStays;
        bool hasMediator;
    };
    const Case cases[] = {
        {"Advertising.IronSourceMediator", true, false, false, true},
        {"Advertising.MopubMediator", false, true, false, true},
        {"Advertising.ApplovinMediator", false, false, true, true},
        // The comparison is exact: nothing matches, so nothing is removed or started.
        {"advertising.ironsourcemediator", true, true, true, false},
        {"Advertising.UnityAdsMediator", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mediatorType);
        AdsTestContext ads(InstantFill(), DefaultRemotes(c.mediatorType));
        // The capture must exist before Initialize, which logs the warning when no mediator
        // matches.
        ScopedLogCapture log;
        ads.Initialize();
        EXPECT_EQ(ads.object->GetComponent<Advertising::IronSourceMediator>() != nullptr, c.ironSourceStays);
        EXPECT_EQ(ads.object->GetComponent<Advertising::MopubMediator>() != nullptr, c.mopubStays);
        EXPECT_EQ(ads.object->GetComponent<Advertising::ApplovinMediator>() != nullptr, c.applovinStays);
        EXPECT_EQ(ads.manager->Mediator() != nullptr, c.hasMediator);
        // Only the IronSource mediator starts the network. With an unmatched name that component
        // stays as well, so hasMediator is needed to tell the two situations apart.
        EXPECT_EQ(ads.network.IsInitialized(), c.hasMediator && c.ironSourceStays);
        EXPECT_EQ(log->Contains(LogLevel::Warning, "no ad mediator is named"), !c.hasMediator);
    }
}

TEST(AdvertisingManagerTest, AnUnresolvedMediatorTypeLeavesTheManagerWithoutAdsAndShowsDoNothing) {
    RemoteValues remotes = DefaultRemotes();
    // Leaving the name out of the map keeps its asset unresolved, which differs from a resolved
    // name that matches nothing.
    remotes.erase("AdMediatorType");
    AdsTestContext ads(InstantFill(), remotes);
    ads.Initialize();
    EXPECT_EQ(ads.manager->Mediator(), nullptr);
    bool started = false;
    ads.manager->ShowInterstitial("Result_screen");
    ads.manager->ShowRewarded("revive", nullptr, [&started] { started = true; });
    EXPECT_FALSE(started);
    EXPECT_TRUE(ads.events.empty());
    // Without a mediator not even the placement is stored, unlike a request that the level or
    // cooldown refuses.
    EXPECT_EQ(ads.manager->InterstitialPlacement(), "");
}

TEST(AdvertisingManagerTest, TwoMediatorsOfTheChosenTypeBothStayAndTheFirstIsUsed) {
    AdsTestContext ads;
    // Added before Initialize, so it takes part in the choice. It comes second because components
    // are listed in the order they were added.
    auto* second = ads.object->AddComponent<Advertising::IronSourceMediator>();
    ads.Initialize();
    std::vector<Advertising::IronSourceMediator*> left;
    ads.object->GetComponents(left);
    EXPECT_THAT(left, ElementsAre(ads.ironSource, second));
    EXPECT_EQ(ads.manager->Mediator(), ads.ironSource);
}

TEST(AdvertisingManagerTest, AnInterstitialIsShownRelayedWithItsPlacementAndClosedIntoTheCooldown) {
    AdsTestContext ads;
    // Equal to StartInterstitialLevel, the lowest level at which interstitials are allowed.
    Saves::CurrentLevel().SetValue(3);
    ads.Initialize();
    ads.AdvanceTo(100.0);
    // Drops what initialization and loading raised, so the list below holds only this request.
    ads.events.clear();

    ads.manager->ShowInterstitial("Result_screen");
    EXPECT_EQ(ads.network.ScreenAd(), ads::ScreenAdKind::Interstitial);
    EXPECT_TRUE(ads.manager->IsInterstitialShowing());
    EXPECT_FALSE(ads.manager->IsInterstitialAvailable());
    // Unlike a rewarded ad, an interstitial has no countdown and closes at once, with the clock
    // still at 100.
    ads.network.CloseScreenAd();

    // The impression arrives while the ad is open, so it still carries the placement that the
    // close then clears.
    EXPECT_THAT(ads.events,
                ElementsAre("TryShowInterstitial(Result_screen)", "ShowInterstitial(Result_screen)",
                            "Impression(Result_screen,Furnish Test Network,interstitial,0.002000)",
                            "CloseInterstitial(Result_screen)"));
    // The close at 100 plus the InterstitialCooldown of 30.
    EXPECT_FLOAT_EQ(ads.manager->NextAvailableInterstitialTime(), 130.0f);
    EXPECT_FALSE(ads.manager->IsInterstitialShowing());
    EXPECT_EQ(ads.manager->InterstitialPlacement(), "");

    // The close asked for the next interstitial; the gate alone holds it back until past 130.
    ads.AdvanceTo(130.0);
    EXPECT_TRUE(ads.network.IsInterstitialReady());
    EXPECT_FALSE(ads.manager->IsInterstitialAvailable());
    ads.AdvanceTo(130.01);
    EXPECT_TRUE(ads.manager->IsInterstitialAvailable());
}

TEST(AdvertisingManagerTest, TheGateTestsTheLevelThresholdAndARefusalStillStoresThePlacement) {
    struct Case {
        std::int32_t level;
        bool startLevelResolved;
        bool available;
    };
    // Level 3 equals the threshold and passes, level 2 fails. Level 50 with an unresolved
    // threshold also fails: a missing setting blocks interstitials and does not count as 0.
    const Case cases[] = {{3, true, true}, {4, true, true}, {2, true, false}, {50, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        RemoteValues remotes = DefaultRemotes();
        if (!c.startLevelResolved) {
            remotes.erase("StartInterstitialLevel");
        }
        AdsTestContext ads(InstantFill(), remotes);
        Saves::CurrentLevel().SetValue(c.level);
        ads.Initialize();
        // The clock has to be past the next allowed time, not merely equal to it, so it is moved
        // beyond the initial 0.
        ads.AdvanceTo(1.0);
        ads.events.clear();
        // Before any ad the next time is 0, so only the level and the showing flags decide.
        EXPECT_EQ(ads.manager->IsInterstitialAvailable(), c.available);
        ads.manager->ShowInterstitial("Interstitial_restart");
        EXPECT_EQ(ads.manager->InterstitialPlacement(), "Interstitial_restart");
        EXPECT_EQ(ads.network.ScreenAd() == ads::ScreenAdKind::Interstitial, c.available);
        // A refusal raises no event at all, not even TryShowInterstitial.
        EXPECT_EQ(ads.events.empty(), !c.available);
    }
}

TEST(AdvertisingManagerTest, AMissingInterstitialIsReportedWithTheReachabilityReason) {
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline);
        ads::AdNetworkSettings empty = InstantFill();
        // Nothing ever loads in either round, so reachability alone decides which reason is
        // reported.
        empty.fillRate = 0.0;
        AdsTestContext ads(empty);
        Saves::CurrentLevel().SetValue(5);
        ads.Initialize();
        ads.AdvanceTo(1.0);
        if (offline) {
            // Going offline after Initialize keeps the start-up the same in both rounds.
            ads.GoOffline();
        }
        ads.events.clear();
        ads.manager->ShowInterstitial("Result_screen");
        EXPECT_THAT(ads.events, ElementsAre("TryShowInterstitial(Result_screen)",
                                            offline ? "InterstitialFailed(Result_screen,NoInternet)"
                                                    : "InterstitialFailed(Result_screen,NoVideoAvailable)"));
        EXPECT_FALSE(ads.manager->IsInterstitialShowing());
    }
}

TEST(AdvertisingManagerTest, ARewardedAdPaysAtItsCloseAndItsCooldownReplacesALaterOne) {
    AdsTestContext ads;
    Saves::CurrentLevel().SetValue(3);
    ads.Initialize();
    ads.AdvanceTo(100.0);
    // An interstitial closed at 100 sets the next time to 130.
    ads.manager->ShowInterstitial("Result_screen");
    ads.network.CloseScreenAd();
    // At 160 the clock is past the 130 set by the interstitial, so that cooldown plays no part in
    // what follows.
    ads.AdvanceTo(200.0 - 40.0);
    ads.events.clear();

    std::vector<std::string> calls;
    ads.manager->ShowRewarded(
        "revive",
        [&calls](bool rewarded) { calls.push_back(rewarded ? "complete(true)" : "complete(false)"); },
        [&calls] { calls.push_back("start"); });
    // The start callback has run by the time ShowRewarded returns, while completion waits for the
    // close.
    EXPECT_THAT(calls, ElementsAre("start"));
    EXPECT_TRUE(ads.manager->IsRewardedShowing());
    // An interstitial asked for meanwhile is refused but replaces the stored placement.
    ads.manager->ShowInterstitial("Interstitial_restart");
    EXPECT_EQ(ads.manager->InterstitialPlacement(), "Interstitial_restart");
    // The close button does nothing before the countdown has run.
    ads.network.CloseScreenAd();
    EXPECT_EQ(ads.network.ScreenAd(), ads::ScreenAdKind::Rewarded);
    // The countdown began at 160 and ended at 165, so at 200 the close takes effect.
    ads.AdvanceTo(200.0);
    ads.network.CloseScreenAd();

    EXPECT_THAT(calls, ElementsAre("start", "complete(true)"));
    // The ad opens inside the request, so its start and impression come before TryShowRewarded,
    // the reverse of the interstitial's order. The interstitial refused meanwhile left no event.
    EXPECT_THAT(ads.events, ElementsAre("StartShowRewarded(revive)",
                                        "Impression(revive,Furnish Test Network,rewarded_video,0.002000)",
                                        "TryShowRewarded(revive)", "CloseRewarded(revive)"));
    // The close at 200 plus the RewardedCooldown of 10. Both kinds of ad write the same next time,
    // so a rewarded ad also holds back interstitials.
    EXPECT_FLOAT_EQ(ads.manager->NextAvailableInterstitialTime(), 210.0f);
    EXPECT_FALSE(ads.manager->IsRewardedShowing());
    EXPECT_EQ(ads.manager->RewardedPlacement(), "");
}

TEST(AdvertisingManagerTest, ARewardedRequestWithNothingLoadedFailsAndRunsNeitherCallback) {
    ads::AdNetworkSettings empty = InstantFill();
    empty.fillRate = 0.0;
    AdsTestContext ads(empty);
    ads.Initialize();
    ads.AdvanceTo(10.0);
    ads.events.clear();
    bool ran = false;
    ads.manager->ShowRewarded(
        "revive", [&ran](bool) { ran = true; }, [&ran] { ran = true; });
    EXPECT_FALSE(ran);
    // The failure is raised before TryShowRewarded. The completion callback is not run with false
    // either, so a caller learns of the failure only through the event.
    EXPECT_THAT(ads.events,
                ElementsAre("RewardedShowFailed(revive,NoVideoAvailable)", "TryShowRewarded(revive)"));
    // The failed request leaves its placement stored for later impressions.
    EXPECT_EQ(ads.manager->RewardedPlacement(), "revive");
}

TEST(AdvertisingManagerTest, ImpressionsTakeTheRewardedPlacementFirstAndMissingFieldsBecomeEmpty) {
    ads::AdNetworkSettings bare = InstantFill();
    // A rate of 1 makes the network leave out the optional impression fields every time.
    bare.missingFieldRate = 1.0;
    AdsTestContext ads(bare);
    Saves::CurrentLevel().SetValue(3);
    ads.Initialize();
    ads.AdvanceTo(10.0);
    // A rewarded request that found the ad leaves "revive" stored while it plays...
    ads.manager->ShowRewarded("revive", nullptr, nullptr);
    // The countdown ends at 15, so the close at 20 counts. It sets the next time to 20 + 10 = 30,
    // which the later move to 60 is well past.
    ads.AdvanceTo(20.0);
    ads.network.CloseScreenAd();
    ads.AdvanceTo(60.0);
    ads.events.clear();
    // ...and with both placements cleared the interstitial's own placement is used.
    ads.manager->ShowInterstitial("Result_screen");
    // The missing name and format arrive as empty strings and the missing revenue as 0. An absent
    // revenue would have been recorded as -1.000000.
    EXPECT_THAT(ads.events,
                ElementsAre("TryShowInterstitial(Result_screen)", "ShowInterstitial(Result_screen)",
                            "Impression(Result_screen,,,0.000000)"));
}

TEST(AdvertisingManagerTest, BannersNeedBothSettingsAndLoadBeforeTheyShow) {
    struct Case {
        std::optional<bool> availability;
        bool startLevelResolved;
        bool shown;
    };
    // nullopt leaves the availability unresolved, which must hide the banner just as an explicit
    // false does.
    const Case cases[] = {
        {true, true, true}, {false, true, false}, {std::nullopt, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        RemoteValues remotes = DefaultRemotes();
        if (c.availability) {
            remotes["BannersAvailable"] = *c.availability;
        } else {
            remotes.erase("BannersAvailable");
        }
        if (!c.startLevelResolved) {
            remotes.erase("BannerStartLevel");
        }
        AdsTestContext ads(InstantFill(), remotes);
        ads.Initialize();
        ads.AdvanceTo(1.0);
        ads.manager->ShowBanner(); // no banner loaded yet: this asks for one
        // Gives the requested banner time to load. Loading alone does not show it, so a second
        // ShowBanner is needed.
        ads.AdvanceTo(2.0);
        EXPECT_FALSE(ads.network.IsBannerShown());
        ads.manager->ShowBanner();
        EXPECT_EQ(ads.network.IsBannerShown(), c.shown);
        // Every forwarded show hides the banner first.
        ads.manager->ShowRewarded("revive", nullptr, nullptr);
        // Only the first case has a visible banner at this point, so it is the one that proves the
        // hiding.
        EXPECT_FALSE(ads.network.IsBannerShown());
    }
}

TEST(AdvertisingManagerTest, ACooldownWithoutAValueAtTheCloseFallsBackToItsDefault) {
    RemoteValues remotes = DefaultRemotes();
    // The other settings stay resolved, so the interstitial is allowed and only its closing
    // cooldown lacks a value.
    remotes.erase("InterstitialCooldown");
    AdsTestContext ads(InstantFill(), remotes);
    Saves::CurrentLevel().SetValue(3);
    ads.Initialize();
    ads.AdvanceTo(100.0);
    // Started before the close, because the missing value is noticed and logged when the cooldown
    // is applied.
    ScopedLogCapture log;
    ads.manager->ShowInterstitial("Result_screen");
    ads.network.CloseScreenAd();
    // The fallback is 60 seconds: 100 + 60 = 160, where the configured 30 would have given 130.
    EXPECT_FLOAT_EQ(ads.manager->NextAvailableInterstitialTime(), 160.0f);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "_afterInterstitialCooldown has no value"));
}

TEST(AdvertisingManagerTest, WithAnInertMediatorNoAdEventIsEverRaised) {
    for (const char* inert : {"Advertising.MopubMediator", "Advertising.ApplovinMediator"}) {
        SCOPED_TRACE(inert);
        AdsTestContext ads(InstantFill(), DefaultRemotes(inert));
        // Level 10 is above the threshold of 3 and the clock at 50 is past 0, so the gate cannot
        // be what keeps the requests silent.
        Saves::CurrentLevel().SetValue(10);
        ads.Initialize();
        ads.AdvanceTo(50.0);
        bool ran = false;
        ads.manager->ShowInterstitial("Result_screen");
        ads.manager->ShowRewarded(
            "revive", [&ran](bool) { ran = true; }, [&ran] { ran = true; });
        ads.manager->ShowRewardedInterstitial("revive", [&ran] { ran = true; });
        ads.manager->ShowBanner();
        // Time passes before the checks, so an ad that arrived late would show up as well.
        ads.AdvanceTo(100.0);
        EXPECT_TRUE(ads.events.empty());
        EXPECT_FALSE(ran);
        EXPECT_FALSE(ads.manager->IsInterstitialShowing());
        EXPECT_FALSE(ads.manager->IsRewardedInterstitialAvailable());
    }
}

TEST(MopubMediatorTest, ReadinessQueriesShareOneUnitEntryAndAnswerFalse) {
    AdsTestContext ads;
    // Asked before Initialize, which would remove this mediator because the default setting names
    // another one. The first query creates the unit entry and the second finds it, so the count
    // stays at 1.
    EXPECT_FALSE(ads.mopub->IsInterstitialReady());
    EXPECT_FALSE(ads.mopub->IsRewardedReady());
    EXPECT_EQ(ads.mopub->AdsUnitCount(), 1u);
}

} // namespace
} // namespace furnish::test
