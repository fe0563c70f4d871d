#pragma once

// The ad network's SDK as the game's mediator drives it: operations to start
// it, load and show ads, and notifications of what happened, all on the main
// thread. The simulated network implements it with test ads the game draws
// itself; the null network never has an ad.

#include "engine/core/Event.h"
#include "services/ads/ImpressionRecord.h"

#include <string>
#include <string_view>

namespace furnish::ads {

enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { Top, Bottom };

// What a full-screen ad on screen looks like to the game that draws it.
enum class ScreenAdKind { None, Interstitial, Rewarded };

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;

    // Operations, in the order a mediator calls them.
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void Initialize(std::string_view appKey) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;

    // Notifications. Errors are texts; the placement of a reward is its name.
    Event<> InterstitialShowSucceeded;
    Event<std::string> InterstitialShowFailed;
    Event<> InterstitialReady;
    Event<> InterstitialClosed;
    Event<std::string> InterstitialLoadFailed;
    Event<std::string> RewardedVideoRewarded;
    Event<> RewardedVideoOpened;
    Event<bool> RewardedVideoAvailabilityChanged;
    Event<> RewardedVideoClosed;
    // The record may be null: a network can report an impression without one.
    Event<const ImpressionRecord*> ImpressionSucceeded;
    Event<> BannerLoaded;
    Event<std::string> BannerLoadFailed;

    // What the game must draw: the full-screen ad on screen, if any...
    virtual ScreenAdKind ScreenAd() const { return ScreenAdKind::None; }
    // ...the seconds until a rewarded ad pays and may be closed (0 once it may)...
    virtual double ScreenAdSecondsLeft() const { return 0.0; }
    // ...and whether the banner strip is up.
    virtual bool IsBannerShown() const { return false; }
    // The player closed the full-screen ad (its close button); ignored while it may not close.
    virtual void CloseScreenAd() {}

    // The run's network; the null network until one is installed. Not owned.
    static IAdNetwork& Current();
    static void Install(IAdNetwork* network);
};

// No ads at all: nothing loads, nothing shows, no notification is raised.
class NullAdNetwork final : public IAdNetwork {
public:
    void SetUserId(std::string_view) override {}
    void Initialize(std::string_view) override {}
    void LoadInterstitial() override {}
    bool IsInterstitialReady() const override { return false; }
    void ShowInterstitial() override {}
    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo() override {}
    void LoadBanner(BannerSize, BannerPosition) override {}
    void DisplayBanner() override {}
    void HideBanner() override {}
};

} // namespace furnish::ads
