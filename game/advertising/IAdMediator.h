#pragma once

// What the ad manager needs of an ad-network mediator: eleven events it
// relays and nine operations it calls. Mediators are components on the ad
// manager's scene object; each answers its type name ("Advertising." and the
// class name, its registered name), by which the manager picks one.

#include "engine/core/Event.h"
#include "game/advertising/ImpressionData.h"
#include "game/advertising/RewardedFailedType.h"

#include <functional>

namespace furnish::Advertising {

class IAdMediator {
public:
    virtual ~IAdMediator() = default;

    // Events, per mediator, in the contract's order.
    // The network reported a paid impression.
    Event<ImpressionData> OnImpressionDataRecieved;
    // A rewarded request failed because nothing was loaded.
    Event<RewardedFailedType> OnRewardedShowFailed;
    // An interstitial request failed because nothing was loaded.
    Event<RewardedFailedType> OnInterstitialFailed;
    // An interstitial show is attempted, before readiness is known.
    Event<> OnTryShowInterstitial;
    // An interstitial is on screen.
    Event<> OnShowInterstitial;
    // The interstitial on screen was closed.
    Event<> OnCloseInterstitial;
    // A rewarded request was handled, shown or failed.
    Event<> OnTryShowRewarded;
    // The rewarded ad opened on screen.
    Event<> OnStartShowRewarded;
    // The rewarded ad was closed, after its completion ran.
    Event<> OnClosedRewarded;
    // An interstitial finished loading: seconds since its load was asked for.
    Event<float> OnInterstitialPrepared;
    // A rewarded ad became available: seconds since the mediator's rewarded reference time.
    Event<float> OnRewardedPrepared;

    // Starts the network and begins loading ads.
    virtual void Initialize() = 0;
    // Shows an interstitial if one is loaded, else raises OnInterstitialFailed.
    virtual void ShowInterstitial() = 0;
    // Shows a rewarded ad if one is loaded: onStartShow right after the show was asked for,
    // onComplete once, at its close, with whether the reward was earned. On failure neither runs
    // and OnRewardedShowFailed is raised. Either may be empty.
    virtual void ShowRewarded(std::function<void(bool)> onComplete, std::function<void()> onStartShow) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void LoadBanner() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual bool IsRewardedReady() const = 0;
    virtual bool IsBannerReady() const = 0;

    // "Advertising." followed by the class name.
    virtual std::string MediatorTypeName() const = 0;
};

} // namespace furnish::Advertising
