#pragma once

// A mediator for a second ad network that this game does not drive: every
// operation does nothing, no event is raised and every readiness answer is
// false, so selecting it switches ads off. It keeps its network's unit ids and
// a table of unit states that its readiness queries consult.

#include "engine/scene/Component.h"
#include "game/advertising/IAdMediator.h"

#include <optional>
#include <string>
#include <vector>

namespace furnish {
template <typename T>
class ComponentType;
}

namespace furnish::Advertising {

// The unit ids of one platform, made in the editor; nothing reads them.
struct MopubSettings {
    std::string _interstitialUnitId;
    std::string _rewardedUnitId;
    std::string _bannerUnitId;
    const std::string& InterstitialUnitId() const { return _interstitialUnitId; }
    const std::string& RewardedUnitId() const { return _rewardedUnitId; }
    const std::string& BannerUnitId() const { return _bannerUnitId; }
};

class MopubMediator : public Component, public IAdMediator {
public:
    enum class AdsUnitStatus : std::int32_t { None = 0, Requesting = 1, Failed = 2, Ready = 3 };

    // One ad unit's loading state.
    struct AdsUnitInfo {
        std::optional<std::string> _unitId;
        AdsUnitStatus _status = AdsUnitStatus::None;
        float _startLoadTime = 0.0f;
    };

    void Initialize() override {}
    void ShowInterstitial() override {}
    void ShowRewarded(std::function<void(bool)>, std::function<void()>) override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void LoadBanner() override {}
    bool IsInterstitialReady() const override;
    bool IsRewardedReady() const override;
    bool IsBannerReady() const override { return false; }
    std::string MediatorTypeName() const override { return "Advertising.MopubMediator"; }

    // The entry for a unit id, made (status None) on the first query about it.
    AdsUnitInfo& GetAdUnit(const std::optional<std::string>& unitId) const;
    std::size_t AdsUnitCount() const { return _adsUnits.size(); }

    // Content fields: none.
    static void Describe(ComponentType<MopubMediator>& type);

protected:
    void OnBecameActive() override {}
    void OnBecameInactive() override {}

private:
    [[maybe_unused]] MopubSettings _mopubSettingsIos;
    [[maybe_unused]] MopubSettings _mopubSettingsAndroid;
    // Grows on readiness queries, which are const to their callers.
    mutable std::vector<AdsUnitInfo> _adsUnits;
    std::function<void(bool)> _onRewardedShown;
    [[maybe_unused]] bool _shouldRecieveReward = false;
    [[maybe_unused]] bool _isInitialized = false;
    std::optional<std::string> _interstitialUnitId;
    std::optional<std::string> _rewardedUnitId;
    [[maybe_unused]] std::optional<std::string> _bannerUnitId;
};

} // namespace furnish::Advertising
