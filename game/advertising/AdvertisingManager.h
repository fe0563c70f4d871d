#pragma once

// The game's one ad service. It decides when an interstitial may be shown (a
// level threshold, a cooldown on the real-time clock, no other ad on screen),
// forwards every request to the one mediator that the mediator-type setting
// names, and republishes the mediator's notifications as class-level events
// that carry the placement that asked for the ad. Screens ask it for ads and
// never talk to a mediator.

#include "engine/content/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/scene/SingletonComponent.h"
#include "game/advertising/IAdMediator.h"
#include "game/remotes/RemoteConfigAssets.h"

#include <functional>
#include <string>

namespace furnish {
template <typename T>
class ComponentType;
}

namespace furnish::Advertising {

class AdvertisingManager : public SingletonComponent<AdvertisingManager> {
public:
    // Class-level events: one list each for the whole process, raised in subscription order.
    static inline Event<std::string, ImpressionData> OnImpressionDataRecieved;
    static inline Event<std::string, RewardedFailedType> OnRewardedShowFailed;
    static inline Event<std::string, RewardedFailedType> OnInterstitialFailed;
    static inline Event<std::string> OnTryShowInterstitial;
    static inline Event<std::string> OnShowInterstitial;
    static inline Event<std::string> OnCloseInterstitial;
    static inline Event<std::string> OnTryShowRewarded;
    static inline Event<std::string> OnStartShowRewarded;
    static inline Event<std::string> OnCloseRewarded;
    static inline Event<float> OnInterstitialPrepared;
    static inline Event<float> OnRewardedPrepared;

    // The interstitial gate: the level threshold is met, the cooldown is over and no ad is on screen.
    bool IsInterstitialAvailable() const;
    // The mediator has an interstitial loaded; false without a mediator.
    bool IsRewardedInterstitialAvailable() const;

    // Shows an interstitial if the gate allows; the placement is stored either way.
    void ShowInterstitial(const std::string& placement);
    // Shows an interstitial as a reward, with no level or cooldown gate; onComplete runs at its close.
    void ShowRewardedInterstitial(const std::string& placement, std::function<void()> onComplete);
    // Shows a rewarded ad, without any gate; either callback may be empty.
    void ShowRewarded(const std::string& placement, std::function<void(bool)> onComplete,
                      std::function<void()> onStartShow);
    void ShowBanner();
    void HideBanner();
    // Starts the initialization task on this manager.
    void Initialize();
    // The initialization task: picks the mediator, removes the others, starts it and relays its events.
    Task InitializationTask();

    // The chosen mediator; null before the initialization task chose one, or when none matched.
    IAdMediator* Mediator() const { return _mediator; }
    // The clock reading before which no interstitial is shown.
    float NextAvailableInterstitialTime() const { return _nextAvailableInterstitialTime; }
    const std::string& InterstitialPlacement() const { return _interstitialPlacement; }
    const std::string& RewardedPlacement() const { return _rewardedPlacement; }
    bool IsInterstitialShowing() const { return _isInterstitialShowing; }
    bool IsRewardedShowing() const { return _isRewardedShowing; }

    // The real-time clock the gate and the cooldowns read: seconds since start-up.
    static float Clock();

    // Drops every handler of the class-level events (tests start from clean lists).
    static void ClearEventsForTesting();

    // Content fields: "_startInterstitialLevel", "_afterInterstitialCooldown", "_afterRewardedCooldown",
    // "_bannerAvailabilityConfig", "_bannerStartLevelConfig", "_mediatorType" (remote values).
    static void Describe(ComponentType<AdvertisingManager>& type);

protected:
    // Unsubscribes the relays from the mediator.
    void OnBecameInactive() override;

private:
    // The manager's reward step, the last part of a rewarded completion.
    void RewardStep(bool rewarded);
    // Subscribes (or, with false, unsubscribes) the relays, in the contract's order.
    void SubscribeRelays(bool subscribe);
    // The value of a cooldown setting at an ad's close, in seconds.
    float CooldownSeconds(const AssetRef<RemoteConfigIntAsset>& setting, const char* name) const;

    // Relays of the mediator's events.
    void Mediator_OnImpressionDataRecieved(ImpressionData data);
    void Mediator_OnRewardedShowFailed(RewardedFailedType errorType);
    void Mediator_OnInterstitialFailed(RewardedFailedType errorType);
    void Mediator_OnTryShowInterstitial();
    void Mediator_OnShowInterstitial();
    void Mediator_OnTryShowRewarded();
    void Mediator_OnStartShowRewarded();
    void Mediator_OnInterstitialPrepared(float latency);
    void Mediator_OnRewardedPrepared(float latency);
    void Mediator_OnCloseInterstitial();
    void Mediator_OnClosedRewarded();

    AssetRef<RemoteConfigIntAsset> _startInterstitialLevel;
    AssetRef<RemoteConfigIntAsset> _afterInterstitialCooldown;
    AssetRef<RemoteConfigIntAsset> _afterRewardedCooldown;
    AssetRef<RemoteConfigBoolAsset> _bannerAvailabilityConfig;
    AssetRef<RemoteConfigIntAsset> _bannerStartLevelConfig;
    AssetRef<RemoteConfigStringAsset> _mediatorType;
    std::function<void()> _onRewardedInterstitialCallback;
    std::string _interstitialPlacement;
    std::string _rewardedPlacement;
    float _nextAvailableInterstitialTime = 0.0f;
    bool _isInterstitialShowing = false;
    bool _isRewardedShowing = false;
    IAdMediator* _mediator = nullptr;
    // The mediator as a component, so that its destruction makes _mediator absent.
    Ref<Component> _mediatorComponent;
};

} // namespace furnish::Advertising
