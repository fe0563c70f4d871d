#pragma once

// The working mediator, over the ad network's SDK. It loads interstitials
// itself (after starting, after every close and every failed show) and
// retries a failed load with a back-off capped at 64 seconds; it leaves
// rewarded ads to the network, which keeps one available; it delivers a
// rewarded ad's outcome once, at its close; it turns impression records into
// ImpressionData and reports how long each kind of ad took to load.

#include "engine/scene/Component.h"
#include "game/advertising/IAdMediator.h"
#include "services/ads/AdNetwork.h"

#include <cstdint>
#include <functional>
#include <string>

namespace furnish {
template <typename T>
class ComponentType;
}

namespace furnish::Advertising {

class IronSourceMediator : public Component, public IAdMediator {
public:
    void Initialize() override;
    void ShowInterstitial() override;
    void ShowRewarded(std::function<void(bool)> onComplete, std::function<void()> onStartShow) override;
    void ShowBanner() override;
    void HideBanner() override;
    void LoadBanner() override;
    bool IsInterstitialReady() const override;
    bool IsRewardedReady() const override;
    bool IsBannerReady() const override { return _isBannerReady; }
    std::string MediatorTypeName() const override { return "Advertising.IronSourceMediator"; }

    // Asks the network for an interstitial; the back-off calls it later.
    void LoadInterstitial();

    // Failed interstitial loads in a row since the last one that succeeded.
    std::int32_t InterstitialRetryAttempt() const { return _interstitialRetryAttempt; }

    // Content fields: "_apiKeyAndroid", "_apiKeyIos".
    static void Describe(ComponentType<IronSourceMediator>& type);

protected:
    // Subscribes the twelve notification handlers, in the SDK's order.
    void OnBecameActive() override;
    // Unsubscribes them in the same order.
    void OnBecameInactive() override;

private:
    static float Now();
    static RewardedFailedType ReasonForMissingAd();

    // Handlers of the SDK's notifications.
    void InterstitialOnAdShowSucceededEvent();
    void InterstitialOnAdShowFailedEvent(std::string error);
    void InterstitialOnAdReadyEvent();
    void InterstitialOnAdClosedEvent();
    void InterstitialOnAdLoadFailed(std::string error);
    void RewardedVideoOnAdRewardedEvent(std::string placement);
    void RewardedVideoOnAdOpenedEvent();
    void RewardedVideoOnAdAvailable(bool available);
    void RewardedVideoOnAdClosedEvent();
    void ImpressionSuccessEvent(const ads::ImpressionRecord* record);
    void BannerOnAdLoadedEvent();
    void BannerOnAdLoadFailedEvent(std::string error);

    // Subscribes (or, with false, unsubscribes) the handlers.
    void SubscribeNetwork(bool subscribe);

    std::string _apiKeyAndroid;
    std::string _apiKeyIos;
    std::int32_t _interstitialRetryAttempt = 0;
    float _startLoadInterstitialTime = 0.0f;
    float _startLoadRewardedTime = 0.0f;
    bool _isBannerReady = false;
    std::function<void(bool)> _onRewardedShown;
    bool _shouldRecieveReward = false;
    // The network the handlers were subscribed to, so they come off the same one.
    ads::IAdNetwork* _subscribedNetwork = nullptr;
};

} // namespace furnish::Advertising
