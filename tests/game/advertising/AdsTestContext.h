#pragma once

// A scene with the ad manager and its three mediators on one object, driven
// by a seeded simulated network. The real-time clock is moved by hand
// (AdvanceTo), and the network follows it, so a test can stand at exactly the
// second it is about.

#include "engine/core/Time.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "game/advertising/AdvertisingManager.h"
#include "game/advertising/ApplovinMediator.h"
#include "game/advertising/IronSourceMediator.h"
#include "game/advertising/MopubMediator.h"
#include "services/ads/Reachability.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "tests/support/FreshGameState.h"
#include "tests/support/SceneTestContext.h"

#include <string>
#include <vector>

namespace furnish::test {

inline ads::AdNetworkSettings InstantFill() {
    ads::AdNetworkSettings settings;
    settings.fillRate = 1.0;
    settings.minLatencySeconds = 0.0;
    settings.maxLatencySeconds = 0.0;
    settings.rewardedCountdownSeconds = 5.0;
    settings.missingFieldRate = 0.0;
    settings.seed = 7;
    return settings;
}

class AdsTestContext {
public:
    explicit AdsTestContext(ads::AdNetworkSettings settings = InstantFill(),
                            std::string mediatorType = "Advertising.IronSourceMediator")
        : network(settings) {
        ads::IAdNetwork::Install(&network);
        ads::SetReachabilityProvider({});
        Time::Reset();
        startLevel.Resolve(3);
        interstitialCooldown.Resolve(30);
        rewardedCooldown.Resolve(10);
        bannerAvailability.Resolve(true);
        bannerStartLevel.Resolve(1);
        mediatorTypeValue.Resolve(std::move(mediatorType));
        object = scene.Create("Ads");
        manager = object->AddComponent<Advertising::AdvertisingManager>();
        manager->SetTunables({&startLevel, &interstitialCooldown, &rewardedCooldown, &bannerAvailability,
                              &bannerStartLevel, &mediatorTypeValue});
        ironSource = object->AddComponent<Advertising::IronSourceMediator>();
        mopub = object->AddComponent<Advertising::MopubMediator>();
        applovin = object->AddComponent<Advertising::ApplovinMediator>();
        scene.engine.Phase(FramePhase::Tasks).Add(HandlerKey{this, {1, 0}}, [this] {
            network.Tick(Time::RealtimeSinceStartup());
        });
        Record();
    }
    ~AdsTestContext() {
        ads::IAdNetwork::Install(nullptr);
        ads::SetReachabilityProvider({});
    }

    // Runs the initialization task to its end (its wait ends in the next frame).
    void Initialize() {
        manager->Initialize();
        scene.RunFrames(2);
    }
    // Moves the real-time clock to the reading and lets the network catch up.
    void AdvanceTo(double seconds) {
        Time::BeginFrame(seconds - Time::RealtimeSinceStartup());
        network.Tick(Time::RealtimeSinceStartup());
    }
    // Makes the platform report no network.
    void GoOffline() {
        ads::SetReachabilityProvider([] { return ads::NetworkReachability::NotReachable; });
    }

    // The manager's class-level events, as "Event(payload)" in the order raised.
    std::vector<std::string> events;

    MemoryKeyValueStore store;
    FreshGameState state{store};
    ads::SimulatedAdNetwork network;
    RemoteConfigInt startLevel{"start_interstitial_level", 3};
    RemoteConfigInt interstitialCooldown{"interstitial_cooldown", 60};
    RemoteConfigInt rewardedCooldown{"rewarded_cooldown", 30};
    RemoteConfigBool bannerAvailability{"banner_available", false};
    RemoteConfigInt bannerStartLevel{"banner_start_level", 1};
    RemoteConfigString mediatorTypeValue{"mediator_type", "Advertising.IronSourceMediator"};
    SceneTestContext scene;
    SceneObject* object = nullptr;
    Advertising::AdvertisingManager* manager = nullptr;
    Advertising::IronSourceMediator* ironSource = nullptr;
    Advertising::MopubMediator* mopub = nullptr;
    Advertising::ApplovinMediator* applovin = nullptr;

private:
    void Record() {
        using Advertising::AdvertisingManager;
        using Advertising::RewardedFailedTypeName;
        auto placementOnly = [this](const char* name) {
            return [this, name](std::string placement) {
                events.push_back(std::string(name) + "(" + placement + ")");
            };
        };
        AdvertisingManager::OnImpressionDataRecieved.Add(
            HandlerKey{this, {1, 0}}, [this](std::string placement, Advertising::ImpressionData data) {
                events.push_back("Impression(" + placement + "," + data.NetworkName + "," +
                                 data.AdUnitFormat + "," +
                                 std::to_string(data.PublisherRevenue.value_or(-1.0)) + ")");
            });
        AdvertisingManager::OnRewardedShowFailed.Add(
            HandlerKey{this, {2, 0}}, [this](std::string placement, Advertising::RewardedFailedType type) {
                events.push_back("RewardedShowFailed(" + placement + "," + RewardedFailedTypeName(type) +
                                 ")");
            });
        AdvertisingManager::OnInterstitialFailed.Add(
            HandlerKey{this, {3, 0}}, [this](std::string placement, Advertising::RewardedFailedType type) {
                events.push_back("InterstitialFailed(" + placement + "," + RewardedFailedTypeName(type) +
                                 ")");
            });
        AdvertisingManager::OnTryShowInterstitial.Add(HandlerKey{this, {4, 0}},
                                                      placementOnly("TryShowInterstitial"));
        AdvertisingManager::OnShowInterstitial.Add(HandlerKey{this, {5, 0}},
                                                   placementOnly("ShowInterstitial"));
        AdvertisingManager::OnCloseInterstitial.Add(HandlerKey{this, {6, 0}},
                                                    placementOnly("CloseInterstitial"));
        AdvertisingManager::OnTryShowRewarded.Add(HandlerKey{this, {7, 0}}, placementOnly("TryShowRewarded"));
        AdvertisingManager::OnStartShowRewarded.Add(HandlerKey{this, {8, 0}},
                                                    placementOnly("StartShowRewarded"));
        AdvertisingManager::OnCloseRewarded.Add(HandlerKey{this, {9, 0}}, placementOnly("CloseRewarded"));
        AdvertisingManager::OnInterstitialPrepared.Add(
            HandlerKey{this, {10, 0}}, [this](float) { events.push_back("InterstitialPrepared"); });
        AdvertisingManager::OnRewardedPrepared.Add(HandlerKey{this, {11, 0}},
                                                   [this](float) { events.push_back("RewardedPrepared"); });
    }
};

} // namespace furnish::test
