/*
 * Sets up a complete ads scene for one test and records what the manager reports as plain strings.
 * The constructor installs the network and settings services, loads the scene, resolves the chosen
 * remote values and subscribes to the events. A test then calls Initialize, moves time with
 * AdvanceTo, requests ads on `manager` and compares `events`. The services are installed globally,
 * so only one context should exist at a time; its destructor takes them out again.
 */
#pragma once

// A scene with the ad manager and its three mediators on one object, driven
// by a seeded simulated network. The real-time clock is moved by hand
// (AdvanceTo), and the network follows it, so a test can stand at exactly the
// second it is about.

#include "engine/content/AssetDatabase.h"
#include "engine/core/Time.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "game/advertising/AdvertisingManager.h"
#include "game/advertising/ApplovinMediator.h"
#include "game/advertising/IronSourceMediator.h"
#include "game/advertising/MopubMediator.h"
#include "game/app/GameContent.h"
#include "game/remotes/RemoteConfigAssets.h"
#include "services/ads/Reachability.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "services/remote/RemoteSettings.h"
#include "tests/support/FreshGameState.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace furnish::test {

// Removes chance and delay: requests always fill and are loaded by the next AdvanceTo. The
// rewarded countdown of 5 seconds stays, so a rewarded ad shown at 160 cannot be closed before
// 165.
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

// The remote values a test resolves, by asset name; an asset left out stays unresolved.
using RemoteValues = std::map<std::string, RemoteValue>;

// Integers are spelled std::int32_t because the settings service matches the stored type exactly.
// The tests' arithmetic rests on these values: an interstitial closed at 100 blocks the next until
// 130, and a rewarded ad closed at 200 until 210.
inline RemoteValues DefaultRemotes(std::string mediatorType = "Advertising.IronSourceMediator") {
    return {{"StartInterstitialLevel", std::int32_t{3}},
            {"InterstitialCooldown", std::int32_t{30}},
            {"RewardedCooldown", std::int32_t{10}},
            {"BannersAvailable", true},
            {"BannerStartLevel", std::int32_t{1}},
            {"AdMediatorType", std::move(mediatorType)},
            {"AmplitudeAvailable", true},
            {"AmplitudeMasterAvailable", true},
            {"AmplitudeInappPurchase", true}};
}

// The remote-settings service holding exactly the test's values.
class HeldRemoteSettings final : public IRemoteSettings {
public:
    // Nothing to fetch, as the context writes `values` directly.
    void Start() override {}
    bool HasKey(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    bool HasServerValues() const override { return true; }
    bool GetBool(std::string_view key, bool fallback) const override { return Get(key, fallback); }
    std::int32_t GetInt(std::string_view key, std::int32_t fallback) const override {
        return Get(key, fallback);
    }
    float GetFloat(std::string_view key, float fallback) const override { return Get(key, fallback); }
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        return Get(key, std::string(fallback));
    }
    // The transparent comparator lets Get look up a string_view without building a string.
    std::map<std::string, RemoteValue, std::less<>> values;

private:
    // Returns the fallback for a missing key and also for a value of another type. Nothing is
    // converted: a key holding the integer 30 gives GetFloat its fallback, not 30.0.
    template <typename T>
    T Get(std::string_view key, T fallback) const {
        auto found = values.find(key);
        return found != values.end() && std::holds_alternative<T>(found->second) ? std::get<T>(found->second)
                                                                                 : fallback;
    }
};

class AdsTestContext {
public:
    // Both arguments must be settled here, since the network is built from the settings and the
    // remote values are resolved before the constructor ends.
    explicit AdsTestContext(ads::AdNetworkSettings settings = InstantFill(),
                            RemoteValues remotes = DefaultRemotes())
        : network(settings) {
        ads::IAdNetwork::Install(&network);
        ads::SetReachabilityProvider({});
        IRemoteSettings::Install(&service);
        content.InstallSceneSource(scene.engine.Scenes());
        scene.engine.Scenes().LoadSceneAsync("Ads", LoadSceneMode::Single);
        // The load is asynchronous, and this frame completes it, so the assets and components can
        // be looked up below.
        scene.RunFrames(1);
        // Resetting after the load frame keeps that frame's time out of the readings the tests
        // rely on.
        Time::Reset();
        AssetDatabase& assets = content.GetResources().Assets();
        for (const auto& [name, value] : remotes) {
            auto asset = assets.Find<RemoteConfigAsset>(name);
            // A fatal assertion cannot be used in a constructor, so an unknown name is reported
            // here and skipped by the check below.
            EXPECT_TRUE(asset) << name;
            if (asset) {
                // The service is keyed by the asset's own key, not by its name, and it holds the
                // value before the asset is initialized.
                service.values[(*asset)->Key()] = value;
                (*asset)->Initialize(true);
            }
        }
        manager = scene.engine.Scenes().FindComponent<Advertising::AdvertisingManager>();
        EXPECT_NE(manager, nullptr);
        object = &manager->Owner();
        // These pointers are taken before Initialize, which removes the mediators that were not
        // chosen. After it, ask `object` again instead of using the pointer of a removed one.
        ironSource = object->GetComponent<Advertising::IronSourceMediator>();
        mopub = object->GetComponent<Advertising::MopubMediator>();
        applovin = object->GetComponent<Advertising::ApplovinMediator>();
        // Frames run by the scene tick the network too, so requests made during Initialize
        // progress without AdvanceTo.
        scene.engine.Phase(FramePhase::Tasks).Add(HandlerKey{this, {1, 0}}, [this] {
            network.Tick(Time::RealtimeSinceStartup());
        });
        // Subscribing last keeps anything raised while the scene loads out of `events`.
        Record();
    }
    // The members are destroyed after this body, so the global pointers are cleared while the
    // network and the service still exist.
    ~AdsTestContext() {
        ads::IAdNetwork::Install(nullptr);
        ads::SetReachabilityProvider({});
        IRemoteSettings::Install(nullptr);
    }

    // Runs the initialization task to its end (its wait ends in the next frame).
    void Initialize() {
        manager->Initialize();
        scene.RunFrames(2);
    }
    // Moves the real-time clock to the reading and lets the network catch up.
    void AdvanceTo(double seconds) {
        // BeginFrame takes a length, not a reading: from 100, AdvanceTo(130) begins a frame of 30
        // seconds. The target must not lie behind the clock. No scene frame runs here; only the
        // clock and the network move.
        Time::BeginFrame(seconds - Time::RealtimeSinceStartup());
        network.Tick(Time::RealtimeSinceStartup());
    }
    // Makes the platform report no network.
    void GoOffline() {
        ads::SetReachabilityProvider([] { return ads::NetworkReachability::NotReachable; });
    }

    // The manager's class-level events, as "Event(payload)" in the order raised.
    std::vector<std::string> events;

    // The order of these members matters. `state` is built on `store`, and `scene` comes after
    // `content`, so it is destroyed before the source it loads from.
    MemoryKeyValueStore store;
    FreshGameState state{store};
    ads::SimulatedAdNetwork network;
    HeldRemoteSettings service;
    GameContent content{ADS_FIXTURES};
    SceneTestContext scene;
    SceneObject* object = nullptr;
    Advertising::AdvertisingManager* manager = nullptr;
    Advertising::IronSourceMediator* ironSource = nullptr;
    Advertising::MopubMediator* mopub = nullptr;
    Advertising::ApplovinMediator* applovin = nullptr;

private:
    // Each handler is keyed by this context and a number of its own and captures `this`, so the
    // context must stay at one address.
    void Record() {
        using Advertising::AdvertisingManager;
        using Advertising::RewardedFailedTypeName;
        // Makes a handler for events that carry only a placement. The returned lambda keeps the
        // name as a pointer, which is fine for the string literals passed below.
        auto placementOnly = [this](const char* name) {
            return [this, name](std::string placement) {
                events.push_back(std::string(name) + "(" + placement + ")");
            };
        };
        AdvertisingManager::OnImpressionDataRecieved.Add(
            HandlerKey{this, {1, 0}}, [this](std::string placement, Advertising::ImpressionData data) {
                // to_string writes six decimals, so a revenue of 0.002 reads 0.002000. An absent
                // revenue would read -1.000000, which keeps it apart from a reported zero.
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
        // The float is dropped, so tests can compare these events without depending on its value.
        AdvertisingManager::OnInterstitialPrepared.Add(
            HandlerKey{this, {10, 0}}, [this](float) { events.push_back("InterstitialPrepared"); });
        AdvertisingManager::OnRewardedPrepared.Add(HandlerKey{this, {11, 0}},
                                                   [this](float) { events.push_back("RewardedPrepared"); });
    }
};

} // namespace furnish::test
