#pragma once

// A mediator for a third ad network that this game does not drive: every
// operation does nothing, no event is raised and every readiness answer is
// false, so selecting it switches ads off. Its network settings are content
// fields that nothing reads.

#include "engine/scene/Component.h"
#include "game/advertising/IAdMediator.h"

#include <string>

namespace furnish {
template <typename T>
class ComponentType;
}

namespace furnish::Advertising {

class ApplovinMediator : public Component, public IAdMediator {
public:
    void Initialize() override {}
    void ShowInterstitial() override {}
    void ShowRewarded(std::function<void(bool)>, std::function<void()>) override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void LoadBanner() override {}
    bool IsInterstitialReady() const override { return false; }
    bool IsRewardedReady() const override { return false; }
    bool IsBannerReady() const override { return _isBannerReady; }
    std::string MediatorTypeName() const override { return "Advertising.ApplovinMediator"; }

    // Content fields: "_sdkKey", "_bannerUnitId" and the four platform unit ids.
    static void Describe(ComponentType<ApplovinMediator>& type);

private:
    std::string _sdkKey;
    [[maybe_unused]] std::string _interstitialUnitId;
    [[maybe_unused]] std::string _rewardedUnitId;
    std::string _bannerUnitId;
    std::string _interstitialIosUnitId;
    std::string _rewardedIosUnitId;
    std::string _interstitialAndroidUnitId;
    std::string _rewardedAndroidUnitId;
    bool _isBannerReady = false;
    [[maybe_unused]] std::int32_t rewardedRetryAttempt = 0;
    [[maybe_unused]] std::int32_t interstitialRetryAttempt = 0;
    [[maybe_unused]] bool _shouldReciceveReward = false;
    [[maybe_unused]] float _startLoadRewardedTime = 0.0f;
    [[maybe_unused]] float _startLoadInterstitialTime = 0.0f;
    std::function<void(bool)> _onRewardedShown;
};

} // namespace furnish::Advertising
